// SPDX-License-Identifier: GPL-2.0-or-later
// The game's folder among the user's application data on Windows.
#pragma once

#include <filesystem>

// %APPDATA%\drmvl (the roaming application data, else the profile's
// AppData\Roaming); empty when neither is known. Not made here.
std::filesystem::path GameAppDataFolder();
