// SPDX-License-Identifier: GPL-2.0-or-later
// The child program on POSIX systems: posix_spawnp (a name without a slash
// is looked for on the PATH) with three pipes.
#include "support/child_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

// Starts a program with posix_spawnp, its input and output joined to the test by pipes, its error
// too if asked, and keeps the pipe ends, process id and exit state in one Native. Start fills
// these in once; Write, Read and CloseInput then work on the descriptors, where -1 means closed.
// Wait and Kill both collect the ended process and set the same flag, which ExitStatus relies on,
// so a status is there only after one of them has run.
extern char** environ;

struct ChildProgram::Native {
    pid_t pid = -1;
    int in = -1, out = -1, err = -1;
    // Once set, the pid must not be waited for or signalled again, since the system may give it to
    // another process.
    bool reaped = false;
    int status = -1;
};

namespace {

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

ChildProgram::ChildProgram() : native_(std::make_unique<Native>()) {}

ChildProgram::~ChildProgram() {
    // Closing the input first lets a child that reads to the end of its input finish by itself
    // within the wait below.
    CloseInput();
    if (native_->pid > 0 && !Wait(5.0)) Kill();
    CloseFd(native_->out);
    CloseFd(native_->err);
}

bool ChildProgram::Start(const ProgramStart& start) {
    if (native_->pid > 0 || start.arguments.empty()) return false;
    // Without readErrors the error pair stays -1, so nothing is closed for it and Read(2) reports
    // Ended at once.
    int toChild[2], fromChild[2], errorsFromChild[2] = {-1, -1};
    if (pipe2(toChild, O_CLOEXEC) != 0) return false;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]), close(toChild[1]);
        return false;
    }
    if (start.readErrors && pipe2(errorsFromChild, O_CLOEXEC) != 0) {
        close(toChild[0]), close(toChild[1]), close(fromChild[0]), close(fromChild[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!start.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, start.folder.c_str());
    // All pipe descriptors are close-on-exec; the copies made by dup2 are not, so the child keeps
    // just these.
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    if (start.readErrors) posix_spawn_file_actions_adddup2(&actions, errorsFromChild[1], 2);

    std::vector<char*> argv;
    for (const std::string& a : start.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The test's environment with the changes, in its order.
    std::vector<std::string> variables;
    for (char** v = environ; *v; ++v) variables.emplace_back(*v);
    for (const auto& change : start.environment) {
        const std::string named = change.first + "=";
        // The name is matched with its "=": a change to A drops "A=1" but keeps "AB=1".
        std::erase_if(variables, [&named](const std::string& v) { return v.starts_with(named); });
        if (change.second) variables.push_back(named + *change.second);
    }
    std::vector<char*> envp;
    // These pointers lead into the strings themselves, so the list must not change before the
    // spawn.
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    if (posix_spawnp(&native_->pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) native_->pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The test must give up the child's ends: while it held the writing end of the output, Read
    // would never see the end of the stream.
    close(toChild[0]);
    close(fromChild[1]);
    if (errorsFromChild[1] >= 0) close(errorsFromChild[1]);
    native_->in = toChild[1];
    native_->out = fromChild[0];
    native_->err = errorsFromChild[0];
    // A child that has ended must not kill the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    if (native_->pid <= 0) {
        CloseInput();
        CloseFd(native_->out);
        CloseFd(native_->err);
        return false;
    }
    return true;
}

bool ChildProgram::Started() const { return native_->pid > 0; }

bool ChildProgram::Write(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        if (native_->in < 0) return false;
        const ssize_t n = write(native_->in, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        // A write may take only part: of 10 bytes with 4 taken, the next round sends 6 from offset
        // 4.
        done += static_cast<std::size_t>(n);
    }
    return native_->in >= 0;
}

void ChildProgram::CloseInput() { CloseFd(native_->in); }

StreamRead ChildProgram::Read(int stream, std::string& into, int waitMilliseconds) {
    // A reference, so closing it below marks the stream itself as ended for later calls.
    int& fd = stream == 2 ? native_->err : native_->out;
    if (fd < 0) return StreamRead::Ended;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, waitMilliseconds);
    if (ready == 0 || (ready < 0 && errno == EINTR)) return StreamRead::Nothing;
    char chunk[65536];
    const ssize_t n = ready < 0 ? -1 : read(fd, chunk, sizeof chunk);
    if (n <= 0) {
        CloseFd(fd);
        return StreamRead::Ended;
    }
    into.append(chunk, static_cast<std::size_t>(n));
    return StreamRead::Data;
}

bool ChildProgram::Wait(double timeoutSeconds) {
    if (native_->reaped) return true;
    if (native_->pid <= 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        int raw = 0;
        if (waitpid(native_->pid, &raw, WNOHANG) == native_->pid) {
            native_->reaped = true;
            native_->status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            return true;
        }
        // Checked after waitpid, so even a timeout of 0 notices a child that has already ended.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

int ChildProgram::ExitStatus() const { return native_->reaped ? native_->status : -1; }

void ChildProgram::Kill() {
    if (native_->pid <= 0 || native_->reaped) return;
    kill(native_->pid, SIGKILL);
    waitpid(native_->pid, nullptr, 0);
    native_->reaped = true;
    native_->status = -1;
}
