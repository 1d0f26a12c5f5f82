// SPDX-License-Identifier: GPL-2.0-or-later
// Runs a piece of a test in a child process: to stop it with a resource
// limit, to kill it part-way, or to run it as an unprivileged user (tests run
// as root here, where permission bits do not stop reads and writes). Windows
// has no fork, users to switch to or resource limits: there is only the
// watchdog.
#pragma once

#ifndef _WIN32
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

struct ChildEnd {
    bool exited = false;  // by _exit, with `status`
    int status = -1;
    int signal = 0;  // the signal that ended it, when it did not exit
};

// Starts `body` in a child process at once; its return value is the child's
// exit status.
template <class Body>
pid_t StartChild(Body body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int status = body();
        std::fflush(nullptr);
        _exit(status);
    }
    return pid;
}

// Waits for a child started by StartChild. One still running after the
// timeout is killed, so a test that should not hang cannot.
inline ChildEnd WaitForChild(pid_t pid, double timeoutSeconds = 30.0) {
    ChildEnd end;
    if (pid < 0) return end;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int raw = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &raw, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    end.exited = WIFEXITED(raw);
    end.status = end.exited ? WEXITSTATUS(raw) : -1;
    end.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    return end;
}

template <class Body>
ChildEnd RunInChild(Body body, double timeoutSeconds = 30.0) {
    return WaitForChild(StartChild(body), timeoutSeconds);
}

constexpr uid_t NobodyId = 65534;

// Whether this process can become an unprivileged user, so that permission
// bits bind it: true when it is not root, or when it is root that may change.
inline bool CanRunUnprivileged() {
    if (geteuid() != 0) return true;
    const ChildEnd end = RunInChild([] { return setgroups(0, nullptr) == 0 && setgid(NobodyId) == 0 && setuid(NobodyId) == 0 ? 0 : 1; });
    return end.exited && end.status == 0;
}

// In a child: give up root if it is root. False when that failed.
inline bool DropPrivileges() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setgid(NobodyId) == 0 && setuid(NobodyId) == 0;
}

// The user that DropPrivileges leaves, so that a test can give it a file.
inline uid_t UnprivilegedUser() { return geteuid() == 0 ? NobodyId : geteuid(); }

// Kills the process after `seconds` unless it is destroyed first: a call
// that would block for ever ends the test instead of hanging it.
class Watchdog {
public:
    explicit Watchdog(unsigned seconds) { alarm(seconds); }
    ~Watchdog() { alarm(0); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};
#else
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// Ends the process after `seconds` unless it is destroyed first: a call
// that would block for ever ends the test instead of hanging it.
class Watchdog {
public:
    explicit Watchdog(unsigned seconds)
        : watcher_([this, seconds] {
              std::unique_lock<std::mutex> hold(lock_);
              if (!over_.wait_for(hold, std::chrono::seconds(seconds), [this] { return done_; })) {
                  std::fputs("The watchdog ended a call that did not return\n", stderr);
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          }) {}
    ~Watchdog() {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            done_ = true;
        }
        over_.notify_one();
        watcher_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex lock_;
    std::condition_variable over_;
    bool done_ = false;
    std::thread watcher_;
};
#endif
