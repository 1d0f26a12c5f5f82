// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the built game binary headless as a child process and talks to it
// through its script interface: script lines go to its standard input, the
// `state -` lines come back on its standard output. RunDrmvl runs it to its
// end instead.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/child_program.h"
#include "support/json_reader.h"

class GameProcess {
public:
    // Starts `drmvl --headless --seed N --data DIR --script -` plus extra words;
    // without the opening, the script is left empty for the test to give.
    explicit GameProcess(int seed, const std::vector<std::string>& extra = {}, bool opening = true) {
        std::vector<std::string> args = {DRMVL_BINARY, "--headless", "--seed", std::to_string(seed),
                                         "--data",     DRMVL_DATA_DIR, "--script", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        Start(args);
        if (!opening) return;
        // The first game opens on the title screen: give the admiral's name.
        Send("type Tester");
        Send("key Enter");
        // Placement's first read of the mouse takes the next input before its
        // loop runs; a short wait goes there so that later inputs reach the loop.
        Send("wait 0.01");
    }

    ~GameProcess() {
        child_.CloseInput();
        if (child_.Started() && !child_.Wait(5.0)) child_.Kill();
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Started() const { return child_.Started(); }

    // One script line; false once the game no longer reads.
    bool Send(const std::string& line) { return child_.Write(line + "\n"); }

    // The next line of the game's standard output; false at its end or when
    // nothing comes within the timeout.
    bool ReadLine(std::string& line, double timeoutSeconds = 60.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
        for (;;) {
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            if (child_.Read(1, buffer_, static_cast<int>(left.count())) == StreamRead::Ended) return false;
        }
    }

    // Asks for the state and reads it back; an empty object when none comes.
    Json State() {
        Json state;
        std::string line, error;
        if (Send("state -") && ReadLine(line)) ParseJson(line, state, error);
        return state;
    }

    // Lets the last input take its effect (a short wait is delivered only
    // after it was read, and the state follows the wait), then reads the state.
    Json StateAfterInput() {
        Send("wait 0.005");
        return State();
    }

    // The sounds since the previous call, one line each ("tone 80 0.3",
    // "bell", "beep"), after the last input has taken its effect.
    std::vector<std::string> SoundsAfterInput() {
        std::vector<std::string> sounds;
        Send("wait 0.005");
        if (!Send("sound -") || !Send("state -")) return sounds;
        std::string line;
        while (ReadLine(line) && (line.empty() || line[0] != '{')) sounds.push_back(line);
        return sounds;
    }

    // The game's exit status once it has ended by itself, with its input still
    // open; -1 if it is still running after the timeout.
    int EndedWithin(double timeoutSeconds) { return child_.Wait(timeoutSeconds) ? child_.ExitStatus() : -1; }

    // Ends the script and waits for the game: its exit status, or -1.
    int Finish(double timeoutSeconds = 30.0) {
        child_.CloseInput();
        return child_.Wait(timeoutSeconds) ? child_.ExitStatus() : -1;
    }

private:
    void Start(const std::vector<std::string>& args) {
        // Each game runs in a folder of its own, so that the files it writes
        // (the high-score table) stay out of the way of other runs.
        std::error_code error;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
        std::random_device seed;
        for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
            const std::filesystem::path folder = temp / ("drmvl-game-" + std::to_string(seed()));
            if (std::filesystem::create_directory(folder, error)) folder_ = folder.string();
        }
        child_.Start({args, folder_, {}, false});
    }

    std::string folder_;
    ChildProgram child_;
    std::string buffer_;
};

// Words split at spaces, for a command line written as one text.
inline std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// The game's program run to its end in `folder` with these words after its
// name, `input` on its standard input.
inline ProgramRun RunDrmvl(const std::string& folder, const std::vector<std::string>& words,
                           const std::string& input = "", double timeoutSeconds = 60,
                           const EnvironmentChanges& environment = {}) {
    ProgramStart start{{DRMVL_BINARY}, folder, environment, true};
    start.arguments.insert(start.arguments.end(), words.begin(), words.end());
    return RunProgram(start, input, timeoutSeconds);
}
