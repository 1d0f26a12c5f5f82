// SPDX-License-Identifier: GPL-2.0-or-later
// Where the window's F12 screenshots go.
#pragma once

#include <string>

// The user's pictures folder: XDG_PICTURES_DIR of user-dirs.dirs in the
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), else ~/Pictures;
// "" when no home folder is known.
std::string PicturesFolder();

// `given` (--screenshots, else the settings file's screenshots line) when not
// empty; else, for a game that took its data from its installed folder,
// DRUMVALLOR in the pictures folder, made when missing; else "", the current
// directory, as for a game run from its build tree.
std::string ScreenshotFolder(const std::string& given);
