// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/automation/script_runner.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

// ---- Running a script -----------------------------------------------------------

ScriptRunner::ScriptRunner(std::unique_ptr<std::istream> source, ScriptDevices devices, Hooks hooks)
    : source_(std::move(source)), devices_(devices), hooks_(std::move(hooks)) {
    interactive_ = source_ && source_->rdbuf() == std::cin.rdbuf();
    while (FetchCommands() && pending_.front().IsHeader()) {
        const ScriptCommand& header = pending_.front();
        if (header.kind == ScriptCommand::Seed) {
            hasSeed_ = true;
            seed_ = header.seconds;
        } else {
            hasClock_ = true;
            clockStart_ = header.seconds;
            clockDate_ = header.path;
        }
        pending_.pop_front();
    }
}

bool ScriptRunner::PreviousInputTaken(PollKind kind, double now) {
    switch (awaiting_) {
        case Awaiting::Nothing: return true;
        case Awaiting::KeyTaken:
            // An input given a time names its own read: taking the key is enough.
            if (NextIsTimedInput()) return devices_.keyboard.Empty() || mouseReadsWithoutKeyboard_ >= UntakenReadLimit;
            return KeySettled(kind);
        case Awaiting::MouseRead: return MouseSettled(kind);
        case Awaiting::WaitOver: return now >= waitEnd_;
    }
    return true;
}

bool ScriptRunner::NextIsTimedInput() {
    if (pending_.empty() && (interactive_ || !FetchCommands())) return false;
    return pending_.front().hasAt && pending_.front().IsInput() && pending_.front().kind != ScriptCommand::Wait;
}

// A key is taken by ReadKey, and the game acts on it before it reads the
// keyboard again; a mouse read in between belongs to the same pass. So a
// taken key counts as seen at the next keyboard read, or, for a loop that
// reads only the mouse from then on, after two mouse reads. A key the game
// does not take because it reads only the mouse stays in the type-ahead
// buffer and lets the script go on.
bool ScriptRunner::KeySettled(PollKind kind) {
    if (kind == PollKind::Clock) return devices_.keyboard.Empty();
    if (!devices_.keyboard.Empty()) return mouseReadsWithoutKeyboard_ >= UntakenReadLimit;
    if (kind == PollKind::Keyboard) return true;
    return ++mouseReadsSinceKeyTaken_ > 2;
}

bool ScriptRunner::MouseSettled(PollKind kind) {
    if (devices_.mouseReads > mouseReadsAtDelivery_) return true;
    return kind != PollKind::Clock && keyboardReadsWithoutMouse_ >= UntakenReadLimit;
}

// An input given a time goes to the device it belongs to, at its first read
// from that moment (a recording names the read that took it); a loop that
// never reads that device lets it through after a few reads of the other.
bool ScriptRunner::Due(const ScriptCommand& command, PollKind kind, double now) {
    if (command.hasAt && now < command.at - origin_) return false;
    if (command.kind == ScriptCommand::Sync) return kind == PollKind::Clock;
    if (kind == PollKind::Clock) return !command.IsInput() && command.hasAt;
    if (!command.hasAt || !command.IsInput() || command.kind == ScriptCommand::Wait) return true;
    const PollKind device = command.kind == ScriptCommand::Key ? PollKind::Keyboard : PollKind::Mouse;
    if (kind == device || ++mismatchedReads_ >= UntakenReadLimit) return true;
    return false;
}

void ScriptRunner::Refuse(int line, const std::string& text) {
    std::fprintf(stderr, "drmvl: script line %d not understood: %s\n", line, text.c_str());
    std::fflush(stderr);
    hooks_.exit(2);
    std::abort();  // exit never returns
}

bool ScriptRunner::FetchCommands() {
    std::string line;
    while (pending_.empty()) {
        if (!source_ || !std::getline(*source_, line)) return false;
        ++lineNumber_;
        const std::size_t before = pending_.size();
        if (!ParseScriptLine(line, lineNumber_, pending_)) Refuse(lineNumber_, line);
        // Seed and clock describe the machine at its start: only before any other command.
        if (pending_.size() > before && pending_.back().IsHeader() && fetchedCommand_) Refuse(lineNumber_, line);
        if (pending_.size() > before && !pending_.back().IsHeader()) fetchedCommand_ = true;
    }
    return true;
}

void ScriptRunner::End() {
    if (hooks_.ended) {
        ended_ = true;
        hooks_.ended();
        return;
    }
    hooks_.exit(0);
    std::abort();
}

void ScriptRunner::OnPoll(PollKind kind, double now) {
    if (ended_) return;
    if (kind == PollKind::Keyboard) {
        ++keyboardReadsWithoutMouse_;
        mouseReadsWithoutKeyboard_ = 0;
    } else if (kind == PollKind::Mouse) {
        ++mouseReadsWithoutKeyboard_;
        keyboardReadsWithoutMouse_ = 0;
    }
    if (kind == PollKind::Clock) {
        RunTimedCommands(now, true);
        return;
    }
    while (PreviousInputTaken(kind, now)) {
        awaiting_ = Awaiting::Nothing;
        if (pending_.empty() && !FetchCommands()) {
            End();
            return;
        }
        if (!Due(pending_.front(), kind, now)) return;
        const ScriptCommand command = pending_.front();
        pending_.pop_front();
        CarryOut(command, now);
        if (command.IsInput()) return;
    }
}

// At a clock read, only output commands given a time and syncs, once the
// input before them is in; each sync is for one read, so a read takes at most
// one. Between reads (a virtual clock stopping on an output's moment) no sync.
void ScriptRunner::RunTimedCommands(double now, bool clockRead) {
    if (!PreviousInputTaken(PollKind::Clock, now)) return;
    while ((!pending_.empty() || (interactive_ ? false : FetchCommands())) &&
           Due(pending_.front(), PollKind::Clock, now)) {
        const ScriptCommand command = pending_.front();
        if (command.kind == ScriptCommand::Sync && !clockRead) return;
        pending_.pop_front();
        CarryOut(command, now);
        if (command.kind == ScriptCommand::Sync) return;
    }
}

void ScriptRunner::OnOutputMoment(double now) {
    if (!ended_) RunTimedCommands(now, false);
}

double ScriptRunner::NextMoment() {
    if (ended_ || (pending_.empty() && (interactive_ || !FetchCommands()))) return -1;
    const ScriptCommand& next = pending_.front();
    if (next.hasAt) return next.at - origin_;
    if (next.kind == ScriptCommand::Sync) return next.seconds - origin_;
    return -1;
}

double ScriptRunner::NextTimedOutput() {
    if (ended_ || (pending_.empty() && (interactive_ || !FetchCommands()))) return -1;
    if (pending_.front().IsInput() || !pending_.front().hasAt) return -1;
    return pending_.front().at - origin_;
}

double ScriptRunner::QuietUntil() const {
    if (ended_) return -1;
    if (awaiting_ == Awaiting::WaitOver) return waitEnd_;
    if (awaiting_ == Awaiting::Nothing && !pending_.empty() && pending_.front().hasAt)
        return pending_.front().at - origin_;
    return -1;
}

// Standard input is read unbuffered (see OpenScriptSource), so a line that
// has arrived is one the descriptor still holds.
static bool InputHasArrived() {
#ifndef _WIN32
    pollfd in{STDIN_FILENO, POLLIN, 0};
    return poll(&in, 1, 0) > 0;
#else
    // A pipe tells what it holds; a broken one has its end to read. A file
    // or a console is read as before.
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD held = 0;
    if (GetFileType(in) != FILE_TYPE_PIPE) return true;
    return !PeekNamedPipe(in, nullptr, 0, nullptr, &held, nullptr) || held > 0;
#endif
}

void ScriptRunner::OnTextScreenHeld(double now) {
    if (ended_) return;
    // The program is ending: what a driver on standard input has not sent yet
    // is not waited for.
    while (!pending_.empty() || ((!interactive_ || InputHasArrived()) && FetchCommands())) {
        const ScriptCommand command = pending_.front();
        // The program is ending anyway: a quit would only change its status.
        if ((command.IsInput() && command.kind != ScriptCommand::Wait) || command.kind == ScriptCommand::Quit) return;
        pending_.pop_front();
        if (command.kind != ScriptCommand::Wait) CarryOut(command, now);
    }
}

void ScriptRunner::CarryOut(const ScriptCommand& command, double now) {
    MouseDriver& mouse = devices_.mouse;
    mismatchedReads_ = 0;
    int released = 0;
    switch (command.kind) {
        case ScriptCommand::Key:
            if (command.extended)
                devices_.keyboard.PushScan(command.code);
            else
                devices_.keyboard.PushChar(static_cast<char>(command.code));
            awaiting_ = Awaiting::KeyTaken;
            mouseReadsSinceKeyTaken_ = 0;
            mouseReadsWithoutKeyboard_ = 0;
            break;
        case ScriptCommand::Mouse:
            mouse.PlaceByHost(command.x, command.y);
            if (command.setsButtons) {
                released = heldButtons_ & ~command.button;
                released |= mouse.HostButtons() & ~command.button;
                heldButtons_ = command.button;
            }
            break;
        case ScriptCommand::Move:
            mouse.MoveByMickeys(command.dx, command.dy);
            break;
        case ScriptCommand::Press:
            heldButtons_ |= command.button;
            break;
        case ScriptCommand::Release:
            heldButtons_ &= ~command.button;
            released = command.button;
            break;
        case ScriptCommand::Wait:
            awaiting_ = Awaiting::WaitOver;
            waitEnd_ = now + command.seconds;
            break;
        case ScriptCommand::Screenshot:
        case ScriptCommand::State:
        case ScriptCommand::Sound:
        case ScriptCommand::Frames:
            if (hooks_.output) hooks_.output(command);
            break;
        case ScriptCommand::Quit:
            hooks_.exit(0);
            std::abort();
        case ScriptCommand::Sync:
            if (hooks_.sync) hooks_.sync(command.seconds - origin_);
            break;
        case ScriptCommand::Seed:
        case ScriptCommand::Clock:
            break;  // taken when the script was opened
    }
    if (command.IsMouseInput()) {
        awaiting_ = Awaiting::MouseRead;
        mouseReadsAtDelivery_ = devices_.mouseReads;
        keyboardReadsWithoutMouse_ = 0;
        if (hooks_.mouseInput) hooks_.mouseInput(heldButtons_, released);
    }
}

std::unique_ptr<std::istream> OpenScriptSource(const std::string& path) {
    if (path == "-") {
        // No read-ahead in stdio's buffer: the end of the program asks the
        // descriptor what has arrived.
        std::setvbuf(stdin, nullptr, _IONBF, 0);
        return std::make_unique<std::istream>(std::cin.rdbuf());
    }
    const auto refuse = [&path](const std::string& why) {
        std::fprintf(stderr, "drmvl: cannot read the script %s: %s\n", path.c_str(), why.c_str());
        std::fflush(stderr);
        std::exit(2);
    };
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) refuse("it is a folder");
    errno = 0;
    auto file = std::make_unique<std::ifstream>(path);
    if (!*file) refuse(errno != 0 ? std::strerror(errno) : "it cannot be opened");
    file->peek();
    if (file->bad()) refuse("it cannot be read");
    file->clear();
    return file;
}
