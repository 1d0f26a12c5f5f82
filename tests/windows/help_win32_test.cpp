// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows program's --help names where it keeps its files there.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc/options.h"

namespace {

TEST(WindowsHelp, NamesTheWindowsPlacesAndNoneOfLinux) {
    const std::string help = UsageText();
    for (const char* place : {"drmvl.exe", "%APPDATA%\\drmvl)", "%APPDATA%\\drmvl\\window.conf;"})
        EXPECT_NE(help.find(place), std::string::npos) << place;
    for (const char* place : {"XDG", "~/", ".local", ".config", "/share/"})
        EXPECT_EQ(help.find(place), std::string::npos) << place;
}

}  // namespace
