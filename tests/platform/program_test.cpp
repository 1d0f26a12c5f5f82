// SPDX-License-Identifier: GPL-2.0-or-later
// The built program as a user starts it: with no display to open, and
// headless with no script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_process.h"
#include "support/temp_folder.h"

namespace {

// Runs the program in a scratch folder with these changes to its environment.
ProgramRun RunInFolder(const TempFolder& folder, const EnvironmentChanges& environment, const std::string& arguments) {
    std::vector<std::string> words = {"--data", DRMVL_DATA_DIR};
    for (const std::string& word : Words(arguments)) words.push_back(word);
    return RunDrmvl(folder.Path(), words, "", 20, environment);
}

// No display server: SDL's invisible fallback drivers must not count as one.
const EnvironmentChanges NoDisplay = {{"DISPLAY", std::nullopt},
                               {"WAYLAND_DISPLAY", std::nullopt},
                               {"SDL_VIDEODRIVER", std::nullopt},
                               {"XDG_RUNTIME_DIR", "/nonexistent"},
                               {"SDL_AUDIODRIVER", "dummy"}};

TEST(Program, WithoutADisplayTheNoVgaMessageGoesToStandardErrorWithStatusOne) {
    TempFolder folder;
    const ProgramRun run = RunInFolder(folder, NoDisplay, "");
    EXPECT_EQ(run.status, 1) << run.errors;
    const std::string lines =
        "VGA video adaptor and monitor not detected.\n"
        "Sorry, DRUMVALLOR requires a VGA video adapter\n"
        "and moniter supporting 640 x 480 x 16.\n";
    EXPECT_NE(run.errors.find(lines), std::string::npos) << run.errors;
}

TEST(Program, HeadlessWithoutAScriptEndsAtTheFirstReadOfInput) {
    struct RunCase {
        const char* arguments;
        int status;
        const char* error;  // expected in standard error, "" for none
    };
    const std::vector<RunCase> cases = {
        {"--headless", 0, ""},
        {"--headless q", 0, ""},
        {"--headless --no-vga", 1, "VGA video adaptor"},
        {"--headless --no-mouse", 1, "No mouse driver"},
        {"--headless --script missing.txt", 2, "missing.txt"},
    };
    for (const RunCase& c : cases) {
        TempFolder folder;
        const ProgramRun run = RunInFolder(folder, {}, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.errors;
        if (*c.error == '\0')
            EXPECT_EQ(run.errors, "") << c.arguments;
        else
            EXPECT_NE(run.errors.find(c.error), std::string::npos) << c.arguments << ": " << run.errors;
    }
}

}  // namespace
