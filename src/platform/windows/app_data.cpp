// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/windows/app_data.h"

#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace {

// A relative value names no place the game could find again.
bool Absolute(const wchar_t* path) { return path && path[0] && fs::path(path).is_absolute(); }

}  // namespace

fs::path GameAppDataFolder() {
    if (const wchar_t* appData = _wgetenv(L"APPDATA"); Absolute(appData)) return fs::path(appData) / L"drmvl";
    if (const wchar_t* profile = _wgetenv(L"USERPROFILE"); Absolute(profile))
        return fs::path(profile) / L"AppData" / L"Roaming" / L"drmvl";
    return {};
}
