// SPDX-License-Identifier: GPL-2.0-or-later
// The window's settings on Windows sit beside the score table of an
// unpacked game, in %APPDATA%\drmvl.
#include "platform/sdl/window_settings.h"
#include "platform/windows/app_data.h"
#include "platform/utf8_path.h"

std::string WindowSettingsPath() {
    const std::filesystem::path folder = GameAppDataFolder();
    return folder.empty() ? std::string() : Utf8FromPath(folder / L"window.conf");
}
