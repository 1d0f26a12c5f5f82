// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the built game binary headless as a child process and talks to it
// through its script interface: script lines go to its standard input, the
// `state -` lines come back on its standard output.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/json_reader.h"

extern char** environ;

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
        CloseInput();
        if (pid_ > 0) {
            if (!WaitFor(5.0)) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
        if (out_ >= 0) close(out_);
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Started() const { return pid_ > 0; }

    // One script line; false once the game no longer reads.
    bool Send(const std::string& line) {
        if (in_ < 0) return false;
        const std::string text = line + "\n";
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(in_, text.data() + done, text.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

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
            if (left.count() <= 0 || out_ < 0) return false;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            char chunk[65536];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<std::size_t>(n));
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
    int EndedWithin(double timeoutSeconds) { return WaitFor(timeoutSeconds) ? exitStatus_ : -1; }

    // Ends the script and waits for the game: its exit status, or -1.
    int Finish(double timeoutSeconds = 30.0) {
        CloseInput();
        if (pid_ <= 0) return -1;
        if (!WaitFor(timeoutSeconds)) return -1;
        return exitStatus_;
    }

private:
    void Start(const std::vector<std::string>& args) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0) return;
        if (pipe(fromChild) != 0) return;
        // Each game runs in a folder of its own, so that the files it writes
        // (the high-score table) stay out of the way of other runs.
        char folder[] = "/tmp/drmvl-game-XXXXXX";
        if (mkdtemp(folder) != nullptr) folder_ = folder;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!folder_.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
        // A game that has ended must not kill the test with SIGPIPE.
        signal(SIGPIPE, SIG_IGN);
    }

    void CloseInput() {
        if (in_ >= 0) close(in_);
        in_ = -1;
    }

    bool WaitFor(double timeoutSeconds) {
        if (reaped_) return true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
        for (;;) {
            int status = 0;
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                reaped_ = true;
                exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return true;
            }
            if (std::chrono::steady_clock::now() > deadline) return false;
            usleep(2000);
        }
    }

    std::string folder_;
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    bool reaped_ = false;
    int exitStatus_ = -1;
};
