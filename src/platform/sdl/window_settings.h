// SPDX-License-Identifier: GPL-2.0-or-later
// The window's settings that last between runs: scale, window size,
// fullscreen, scaling, volume and mouse speed, in a small text file of the user's
// configuration folder. The game's own settings are never kept. No SDL here.
#pragma once

#include <string>

#include "platform/pc/options.h"

struct WindowSettings {
    int scale = 0;                 // 0: none kept
    int windowWidth = 0, windowHeight = 0;  // 0: none kept
    bool fullscreen = false;
    std::string scaling;  // "fit" or "integer"; "" none kept (fit)
    int volume = 40;
    int mouseSpeedX = 100, mouseSpeedY = 100;
    std::string screenshots;       // F12's folder; "": chosen by the game
    bool operator==(const WindowSettings&) const = default;
};

constexpr const char* SettingsFolderName = "drmvl";
constexpr const char* OldSettingsFolderName = "drumvallor";  // moved to the new name on first use

// $XDG_CONFIG_HOME/drmvl/window.conf, else ~/.config/drmvl/window.conf (the
// home folder from HOME, else the user database); "" when no home folder is known.
std::string WindowSettingsPath();

// The file's text into settings. False, with the line and what is wrong in
// `problem`, when any line is not a known setting with a good value; the
// settings are then left as they were.
bool ParseWindowSettings(const std::string& text, WindowSettings& settings, std::string& problem);
std::string FormatWindowSettings(const WindowSettings& settings);

// The kept settings, or the defaults when there is no file. A damaged file,
// anything but a regular file and an unreadable file are ignored with one
// warning on standard error. A folder of the old name is moved first.
WindowSettings LoadWindowSettings(const std::string& path);
// Writes the file (and its folder) whole, through a fresh temporary file.
// False, with a line to show in `why`, when no file can be named, the folder
// cannot be made, or the file is not ours to replace: not a regular file, a
// planted link, or one we could not read (it is kept).
bool SaveWindowSettings(const std::string& path, const WindowSettings& settings, std::string& why);

// What this run uses: the kept settings with the command line's options over them.
WindowSettings WithOptions(WindowSettings settings, const Options& options);
