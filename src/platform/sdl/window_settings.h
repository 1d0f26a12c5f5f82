// The window's settings that last between runs: scale, window size,
// fullscreen, volume and mouse speed, in a small text file of the user's
// configuration folder. The game's own settings are never kept. No SDL here.
#pragma once

#include <string>

#include "platform/pc/options.h"

struct WindowSettings {
    int scale = 0;                 // 0: none kept
    int windowWidth = 0, windowHeight = 0;  // 0: none kept
    bool fullscreen = false;
    int volume = 40;
    int mouseSpeedX = 100, mouseSpeedY = 100;
    bool operator==(const WindowSettings&) const = default;
};

// $XDG_CONFIG_HOME/drumvallor/window.conf, else ~/.config/drumvallor/window.conf;
// "" when neither folder can be named.
std::string WindowSettingsPath();

// The file's text into settings. False, with the line and what is wrong in
// `problem`, when any line is not a known setting with a good value; the
// settings are then left as they were.
bool ParseWindowSettings(const std::string& text, WindowSettings& settings, std::string& problem);
std::string FormatWindowSettings(const WindowSettings& settings);

// The kept settings, or the defaults when there is no file; a damaged file
// is ignored with one warning on standard error.
WindowSettings LoadWindowSettings(const std::string& path);
// Writes the file (and its folder) whole, through a temporary file; false on failure.
bool SaveWindowSettings(const std::string& path, const WindowSettings& settings);

// What this run uses: the kept settings with the command line's options over them.
WindowSettings WithOptions(WindowSettings settings, const Options& options);
