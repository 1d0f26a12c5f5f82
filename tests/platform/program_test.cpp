// SPDX-License-Identifier: GPL-2.0-or-later
// The built program as a user starts it: with no display to open, and
// headless with no script.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

struct Outcome {
    int status = -1;
    std::string out, errors;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program in a scratch folder under `environment` (words for env).
Outcome RunProgram(const TempFolder& folder, const std::string& environment, const std::string& arguments) {
    const std::string command = "cd '" + folder.Path() + "' && timeout 20 env " + environment + " '" DRMVL_BINARY
                                "' --data '" DRMVL_DATA_DIR "' " + arguments + " > out.txt 2> err.txt < /dev/null";
    const int raw = std::system(command.c_str());
    Outcome run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadAll(folder.File("out.txt"));
    run.errors = ReadAll(folder.File("err.txt"));
    return run;
}

// No display server: SDL's invisible fallback drivers must not count as one.
constexpr const char* NoDisplay =
    "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=/nonexistent SDL_AUDIODRIVER=dummy";

TEST(Program, WithoutADisplayTheNoVgaMessageGoesToStandardErrorWithStatusOne) {
    TempFolder folder;
    const Outcome run = RunProgram(folder, NoDisplay, "");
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
        const Outcome run = RunProgram(folder, "", c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.errors;
        if (*c.error == '\0')
            EXPECT_EQ(run.errors, "") << c.arguments;
        else
            EXPECT_NE(run.errors.find(c.error), std::string::npos) << c.arguments << ": " << run.errors;
    }
}

}  // namespace
