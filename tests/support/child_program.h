// SPDX-License-Identifier: GPL-2.0-or-later
// Starts a program as a child process with pipes to its standard streams:
// its arguments, changes to its environment and the folder it runs in; the
// test writes to its input, reads its output and error, and waits for its
// end with a time limit. The system's half is child_program_posix.cpp or
// child_program_win32.cpp.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Variables set, or removed (no value), for the child alone.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct ProgramStart {
    std::vector<std::string> arguments;  // the program first
    std::string folder;                  // where it runs; empty for the test's own
    EnvironmentChanges environment;
    bool readErrors = true;  // false: its standard error is the test's
};

enum class StreamRead { Data, Nothing, Ended };

class ChildProgram {
public:
    ChildProgram();
    ~ChildProgram();  // a child still running is killed
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool Start(const ProgramStart& start);
    bool Started() const;

    // False once the child no longer reads.
    bool Write(const std::string& text);
    void CloseInput();

    // Appends what the stream (1 output, 2 error) holds, waiting up to
    // `waitMilliseconds` for something to come.
    StreamRead Read(int stream, std::string& into, int waitMilliseconds);

    // True once the child has ended; a child still running is left alone.
    bool Wait(double timeoutSeconds);
    // The exit status of an ended child; -1 if it was killed or never ran.
    int ExitStatus() const;
    void Kill();

private:
    struct Native;
    std::unique_ptr<Native> native_;
};

struct ProgramRun {
    int status = -1;  // -1 too when it ran past the time limit
    std::string output, errors;
};

// Runs the program to its end with `input` as its standard input; one still
// running after the time limit is killed.
inline ProgramRun RunProgram(const ProgramStart& start, const std::string& input = "", double timeoutSeconds = 60) {
    ProgramRun run;
    ChildProgram child;
    if (!child.Start(start)) return run;
    child.Write(input);
    child.CloseInput();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    bool outputOpen = true, errorsOpen = start.readErrors;
    while ((outputOpen || errorsOpen) && std::chrono::steady_clock::now() < deadline) {
        if (outputOpen) outputOpen = child.Read(1, run.output, errorsOpen ? 5 : 50) != StreamRead::Ended;
        if (errorsOpen) errorsOpen = child.Read(2, run.errors, outputOpen ? 5 : 50) != StreamRead::Ended;
    }
    const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (!child.Wait(left > 0 ? left : 0)) {
        child.Kill();
        return run;
    }
    run.status = child.ExitStatus();
    return run;
}
