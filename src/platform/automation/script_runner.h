// SPDX-License-Identifier: GPL-2.0-or-later
// Running a script: its commands carried out as the game reads its input,
// so that each input is seen before the next arrives.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <string>

#include "platform/automation/script_language.h"
#include "platform/backend.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse_driver.h"

// What a script works: the keyboard it types into, the mouse driver it moves
// and presses, and the count of the game's reads of the mouse state.
struct ScriptDevices {
    Keyboard& keyboard;
    MouseDriver& mouse;
    const std::uint64_t& mouseReads;
};

// Reads after which an input the game cannot take where it stands (a key in
// a loop that reads only the mouse, a mouse input in one that reads only the
// keyboard) counts as delivered, so that the inputs behind it go on.
constexpr int UntakenReadLimit = 8;

class ScriptRunner {
public:
    struct Hooks {
        std::function<void(const ScriptCommand&)> output;  // screenshot, state and sound commands
        std::function<void(int)> exit;                     // ends the program; never returns
        // When set, the end of the script calls this instead of exit(0) and
        // the runner falls quiet (in a window the player takes over).
        std::function<void()> ended;
        // After each mouse input: the buttons the script holds down, and
        // those it has just let go (a release lets go of a button however it
        // came to be down).
        std::function<void(int held, int released)> mouseInput;
        // sync: the clock, brought forward to this machine time, for the read under way.
        std::function<void(double)> sync;
    };

    // Reads the header lines (seed, clock) at once, so that they are known
    // before the game seeds its generator.
    ScriptRunner(std::unique_ptr<std::istream> source, ScriptDevices devices, Hooks hooks);

    bool HasSeed() const { return hasSeed_; }
    double Seed() const { return seed_; }
    bool HasClock() const { return hasClock_; }
    double ClockStart() const { return clockStart_; }
    const std::string& ClockDate() const { return clockDate_; }

    // At every poll of the keyboard, the mouse or the clock (`now` on the
    // script clock): when the previous input has been taken (and a wait has
    // run out), carry out the output commands that follow it and deliver the
    // next input. Clock polls carry out only output commands given a time.
    void OnPoll(PollKind kind, double now);
    // The machine time of the next command held for a time, if it is an
    // output command that a long wait must stop for; else a negative number.
    double NextTimedOutput();
    // A virtual clock has stopped on NextTimedOutput's moment between two
    // reads of the game: carry out the output commands due.
    void OnOutputMoment(double now);
    // The machine time a virtual clock must not pass before the next command
    // is carried out: its `at` time, or the moment of a sync; else negative.
    // Replayed, the game then reads its clock in the same ticks as recorded.
    double NextMoment();
    // The program is about to end, on its text screen or at once: carry out
    // the output commands up to the next input (which would close it).
    void OnTextScreenHeld(double now);

    int LinesRead() const { return lineNumber_; }
    bool Ended() const { return ended_; }
    // The machine time before which the script delivers nothing, while it
    // waits (a wait, or a command held for its time); else a negative number.
    double QuietUntil() const;
    // The script clock at machine time 0: `at` times are on the script clock,
    // every `now` handed in is machine time.
    void SetClockOrigin(double origin) { origin_ = origin; }

private:
    bool PreviousInputTaken(PollKind kind, double now);
    bool KeySettled(PollKind kind);
    bool NextIsTimedInput();
    bool MouseSettled(PollKind kind);
    bool Due(const ScriptCommand& command, PollKind kind, double now);
    void RunTimedCommands(double now, bool clockRead);
    bool FetchCommands();  // false at the end of the script
    void Refuse(int line, const std::string& text);
    void CarryOut(const ScriptCommand& command, double now);
    void End();

    std::unique_ptr<std::istream> source_;
    ScriptDevices devices_;
    Hooks hooks_;
    std::deque<ScriptCommand> pending_;
    int lineNumber_ = 0;

    bool hasSeed_ = false, hasClock_ = false;
    double seed_ = 0, clockStart_ = 0;
    std::string clockDate_;

    enum class Awaiting { Nothing, KeyTaken, MouseRead, WaitOver };
    Awaiting awaiting_ = Awaiting::Nothing;
    std::uint64_t mouseReadsAtDelivery_ = 0;
    int mouseReadsSinceKeyTaken_ = 0;
    int mouseReadsWithoutKeyboard_ = 0;
    int keyboardReadsWithoutMouse_ = 0;
    int mismatchedReads_ = 0;  // reads of the other device while a timed input is due
    double waitEnd_ = 0;
    double origin_ = 0;
    bool ended_ = false;
    int heldButtons_ = 0;
    bool fetchedCommand_ = false;  // a command other than seed or clock has been read
    bool interactive_ = false;     // standard input: read only when an input is due
};

// The script's lines from a file, or standard input for "-". A folder, or a
// file that cannot be read, stops the program with a message and status 2.
std::unique_ptr<std::istream> OpenScriptSource(const std::string& path);
