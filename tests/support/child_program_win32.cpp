// SPDX-License-Identifier: GPL-2.0-or-later
// The child program on Windows: CreateProcessW with three anonymous pipes.
// Texts are UTF-8 in the tests and UTF-16 at the system calls.
#include "support/child_program.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <mutex>
#include <thread>

#include "platform/windows/wide_text.h"

struct ChildProgram::Native {
    HANDLE process = nullptr;
    HANDLE in = nullptr, out = nullptr, err = nullptr;
    bool ended = false, killed = false;
    DWORD status = 0;
};

namespace {

void CloseIfOpen(HANDLE& handle) {
    if (handle) CloseHandle(handle);
    handle = nullptr;
}

// One argument as the C runtime's command-line parser reads it back: in
// quotes, a quote escaped, and the backslashes before a quote doubled.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
    if (!line.empty()) line += L' ';
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

bool SameName(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return std::towupper(x) == std::towupper(y); });
}

// The test's environment with the changes, as the block CreateProcessW takes.
std::wstring EnvironmentBlock(const ProgramStart& start) {
    std::vector<std::wstring> variables;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* v = block; *v; v += wcslen(v) + 1) variables.emplace_back(v);
        FreeEnvironmentStringsW(block);
    }
    for (const auto& change : start.environment) {
        const std::wstring wide = Widen(change.first);
        std::erase_if(variables, [&](const std::wstring& v) {
            // Names such as "=C:" start with the separator; theirs is the next one.
            const std::size_t equals = v.find(L'=', 1);
            return equals != std::wstring::npos && SameName(v.substr(0, equals), wide);
        });
        if (change.second) variables.push_back(wide + L"=" + Widen(*change.second));
    }
    std::wstring block;
    for (const std::wstring& v : variables) block += v + L'\0';
    block += L'\0';
    return block;
}

// A pipe whose one end the child inherits; the test's end is not inherited.
// It holds as much as a Linux pipe: a test that reads no output lets the
// child write a state or two without blocking, as there.
bool MakePipe(HANDLE& childEnd, HANDLE& ourEnd, bool childReads) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inherited, 65536)) return false;
    childEnd = childReads ? read : write;
    ourEnd = childReads ? write : read;
    SetHandleInformation(ourEnd, HANDLE_FLAG_INHERIT, 0);
    return true;
}

// Children started side by side must not inherit each other's pipe ends.
std::mutex& StartLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

ChildProgram::ChildProgram() : native_(std::make_unique<Native>()) {}

ChildProgram::~ChildProgram() {
    CloseInput();
    if (native_->process && !Wait(5.0)) Kill();
    CloseIfOpen(native_->out);
    CloseIfOpen(native_->err);
    CloseIfOpen(native_->process);
}

bool ChildProgram::Start(const ProgramStart& start) {
    if (native_->process || start.arguments.empty()) return false;
    std::wstring line;
    for (const std::string& a : start.arguments) AppendQuoted(line, Widen(a));
    std::wstring environment = EnvironmentBlock(start);
    const std::wstring program = Widen(start.arguments[0]), folder = Widen(start.folder);

    const std::lock_guard<std::mutex> hold(StartLock());
    HANDLE childIn = nullptr, childOut = nullptr, childErr = nullptr;
    bool piped = MakePipe(childIn, native_->in, true) && MakePipe(childOut, native_->out, false);
    if (piped && start.readErrors) piped = MakePipe(childErr, native_->err, false);
    if (!start.readErrors) childErr = GetStdHandle(STD_ERROR_HANDLE);

    PROCESS_INFORMATION info{};
    bool started = false;
    if (piped) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn;
        startup.hStdOutput = childOut;
        startup.hStdError = childErr;
        started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                 CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(),
                                 folder.empty() ? nullptr : folder.c_str(), &startup, &info);
    }
    CloseIfOpen(childIn);
    CloseIfOpen(childOut);
    if (start.readErrors) CloseIfOpen(childErr);
    if (!started) {
        CloseInput();
        CloseIfOpen(native_->out);
        CloseIfOpen(native_->err);
        return false;
    }
    CloseHandle(info.hThread);
    native_->process = info.hProcess;
    return true;
}

bool ChildProgram::Started() const { return native_->process != nullptr; }

bool ChildProgram::Write(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        if (!native_->in) return false;
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1 << 20));
        if (!WriteFile(native_->in, text.data() + done, chunk, &n, nullptr) || n == 0) return false;
        done += n;
    }
    return native_->in != nullptr;
}

void ChildProgram::CloseInput() { CloseIfOpen(native_->in); }

StreamRead ChildProgram::Read(int stream, std::string& into, int waitMilliseconds) {
    HANDLE& pipe = stream == 2 ? native_->err : native_->out;
    if (!pipe) return StreamRead::Ended;
    // Anonymous pipes cannot be waited on: look, and look again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
            CloseIfOpen(pipe);  // the child's end is closed
            return StreamRead::Ended;
        }
        if (available > 0) {
            std::string chunk(std::min<DWORD>(available, 65536), '\0');
            DWORD n = 0;
            if (!ReadFile(pipe, chunk.data(), static_cast<DWORD>(chunk.size()), &n, nullptr) || n == 0) {
                CloseIfOpen(pipe);
                return StreamRead::Ended;
            }
            into.append(chunk.data(), n);
            return StreamRead::Data;
        }
        if (std::chrono::steady_clock::now() >= deadline) return StreamRead::Nothing;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool ChildProgram::Wait(double timeoutSeconds) {
    if (native_->ended) return true;
    if (!native_->process) return false;
    const DWORD wait = static_cast<DWORD>(std::max(0.0, timeoutSeconds) * 1000);
    if (WaitForSingleObject(native_->process, wait) != WAIT_OBJECT_0) return false;
    native_->ended = true;
    GetExitCodeProcess(native_->process, &native_->status);
    return true;
}

int ChildProgram::ExitStatus() const {
    return native_->ended && !native_->killed ? static_cast<int>(native_->status) : -1;
}

void ChildProgram::Kill() {
    if (!native_->process || native_->ended) return;
    TerminateProcess(native_->process, 1);
    WaitForSingleObject(native_->process, INFINITE);
    native_->ended = native_->killed = true;
}
