// The headless input script: one command a line, carried out as the game
// reads its input, so that each input is seen before the next arrives.
#pragma once

#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <string>

#include "platform/backend.h"

struct ScriptCommand {
    enum Kind { Key, Mouse, Move, Press, Release, Wait, Screenshot, State, Sound, Quit };
    Kind kind = Key;
    int line = 0;
    bool extended = false;  // Key: a scan code rather than a character
    int code = 0;           // Key: character or scan code
    int x = 0, y = 0;       // Mouse
    double dx = 0, dy = 0;  // Move, in mickeys
    int button = 0;         // Press, Release: 1 left, 2 right, 4 middle
    double seconds = 0;     // Wait
    std::string path;       // Screenshot, State, Sound; "-" is standard output

    bool IsInput() const { return kind <= Wait; }
};

// Parses one line into its commands (none for a blank or # line; type gives
// one Key a character, click a Press and a Release). False when the line
// cannot be understood.
bool ParseScriptLine(const std::string& text, int lineNumber, std::deque<ScriptCommand>& out);

// Key names of the key command: the character or scan code for a name
// (case ignored), false when it is none.
bool KeyByName(const std::string& name, bool& extended, int& code);

class ScriptRunner {
public:
    struct Hooks {
        std::function<std::string()> soundReport;  // the sound command's text
        std::function<void(int)> exit;             // ends the program; never returns
        // When set, the end of the script calls this instead of exit(0) and
        // the runner falls quiet (in a window the player takes over).
        std::function<void()> ended;
    };

    ScriptRunner(std::unique_ptr<std::istream> source, Hooks hooks);

    // At every poll of the keyboard or the mouse: when the previous input has
    // been taken (and a wait has run out), carry out the output commands that
    // follow it and deliver the next input.
    void OnInputPoll(PollKind kind, double now);

    int LinesRead() const { return lineNumber_; }
    bool Ended() const { return ended_; }
    // Buttons the script holds down (pressed and not yet released), which a
    // window adds to those of the host's mouse.
    int HeldButtons() const { return heldButtons_; }

private:
    bool PreviousInputTaken(PollKind kind, double now);
    bool KeySettled(PollKind kind);
    bool FetchCommands();  // false at the end of the script
    void CarryOut(const ScriptCommand& command, double now);
    void WriteOutput(const std::string& path, const std::string& text) const;

    std::unique_ptr<std::istream> source_;
    Hooks hooks_;
    std::deque<ScriptCommand> pending_;
    int lineNumber_ = 0;

    enum class Awaiting { Nothing, KeyTaken, MouseRead, WaitOver };
    Awaiting awaiting_ = Awaiting::Nothing;
    std::uint64_t mouseReadsAtDelivery_ = 0;
    int mouseReadsSinceKeyTaken_ = 0;
    double waitEnd_ = 0;
    bool ended_ = false;
    int heldButtons_ = 0;
};

// The script's lines from a file, or standard input for "-". A file that
// cannot be read stops the program with status 2.
std::unique_ptr<std::istream> OpenScriptSource(const std::string& path);
