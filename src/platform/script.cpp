/*
 * Plays a script of keys, mouse actions, waits and captures into the running game. ParseScriptLine
 * turns a line into zero or more commands, and ScriptRunner reads lines only when its queue is
 * empty. The game drives it: each keyboard or mouse poll calls OnInputPoll, which first checks
 * that the previous input was taken and then carries out the next commands. CarryOut records in
 * awaiting_ what must happen before the script may go on, so the script keeps pace with the game
 * and not with the clock, except for waits.
 */
#include "platform/script.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/pc/devices.h"
#include "platform/pc/mouse_reads.h"
#include "platform/screen_capture.h"

namespace {

// The flag chooses how the code is delivered: a scan code through PushScan when extended,
// otherwise a character through PushChar.
struct KeyName {
    const char* name;
    bool extended;
    int code;
};

constexpr KeyName KeyNames[] = {
    {"Enter", false, 13},       {"Esc", false, 27},         {"Backspace", false, 8},
    {"Tab", false, 9},          {"Space", false, ' '},      {"Up", true, Scan::Up},
    {"Down", true, Scan::Down}, {"Left", true, Scan::Left}, {"Right", true, Scan::Right},
    {"Home", true, Scan::Home}, {"End", true, Scan::End},   {"PgUp", true, Scan::PageUp},
    {"PgDn", true, Scan::PageDown}, {"Del", true, Scan::Delete}, {"CtrlEnd", true, Scan::CtrlEnd},
};

std::string Lower(std::string text) {
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 can
    // have.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Reads exactly the given numbers from the text, nothing else after them.
template <typename... T>
bool ReadNumbers(const std::string& text, T&... values) {
    std::istringstream in(text);
    (in >> ... >> values);
    // A missing or malformed number ends here. Skipping the blanks then has to reach the end of
    // the text, so for two integers "10 20" passes while "10 20 5" and "10 2.5" fail.
    if (!in) return false;
    in >> std::ws;
    return in.eof();
}

// Sets one bit of the button mask, so several held buttons can be combined with OR. The bit is
// left alone when the name is unknown.
bool ButtonByName(const std::string& name, int& bit) {
    const std::string lower = Lower(name);
    if (lower == "left") bit = 1;
    else if (lower == "right") bit = 2;
    else if (lower == "middle") bit = 4;
    else return false;
    return true;
}

ScriptCommand Make(ScriptCommand::Kind kind, int line) {
    ScriptCommand command;
    command.kind = kind;
    command.line = line;
    return command;
}

}  // namespace

bool KeyByName(const std::string& name, bool& extended, int& code) {
    // A single printable character stands for itself and keeps its case: "A" gives 65 and "a"
    // gives 97. Longer names are matched without regard to case.
    if (name.size() == 1 && std::isprint(static_cast<unsigned char>(name[0]))) {
        extended = false;
        code = static_cast<unsigned char>(name[0]);
        return true;
    }
    const std::string lower = Lower(name);
    for (const KeyName& key : KeyNames) {
        if (Lower(key.name) == lower) {
            extended = key.extended;
            code = key.code;
            return true;
        }
    }
    return false;
}

// Blank lines and # comments succeed without adding a command, so true does not mean that the
// queue grew. False means the line was not understood.
bool ParseScriptLine(const std::string& raw, int lineNumber, std::deque<ScriptCommand>& out) {
    std::string text = raw;
    // Reading a line removes only the newline, so a file with CR LF endings still has the CR here.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const std::string trimmed = Trim(text);
    if (trimmed.empty() || trimmed[0] == '#') return true;

    const std::size_t start = text.find_first_not_of(" \t");
    // Only a space ends the command word, and just that one space is dropped from the rest. "type
    // hi" with two spaces therefore types a space, then h and i, while the other commands use the
    // trimmed argument.
    const std::size_t space = text.find(' ', start);
    const std::string word = Lower(text.substr(start, space == std::string::npos ? std::string::npos : space - start));
    // The rest of the line exactly as written (type keeps its blanks).
    const std::string rest = space == std::string::npos ? "" : text.substr(space + 1);
    const std::string argument = Trim(rest);

    if (word == "key") {
        ScriptCommand command = Make(ScriptCommand::Key, lineNumber);
        if (!KeyByName(argument, command.extended, command.code)) return false;
        out.push_back(command);
    } else if (word == "type") {
        if (rest.empty()) return false;
        for (char c : rest) {
            // One unprintable character, a tab included, rejects the line. Each accepted one
            // becomes its own key command, so the game takes them one at a time.
            if (!std::isprint(static_cast<unsigned char>(c))) return false;
            ScriptCommand command = Make(ScriptCommand::Key, lineNumber);
            command.code = static_cast<unsigned char>(c);
            out.push_back(command);
        }
    } else if (word == "mouse") {
        ScriptCommand command = Make(ScriptCommand::Mouse, lineNumber);
        if (!ReadNumbers(argument, command.x, command.y)) return false;
        out.push_back(command);
    } else if (word == "move") {
        ScriptCommand command = Make(ScriptCommand::Move, lineNumber);
        if (!ReadNumbers(argument, command.dx, command.dy)) return false;
        out.push_back(command);
    } else if (word == "press" || word == "release" || word == "click") {
        int bit = 0;
        if (!ButtonByName(argument, bit)) return false;
        // A click is queued as two commands, press then release. Each waits for a mouse read, so
        // the game sees the button down before it comes up.
        ScriptCommand press = Make(ScriptCommand::Press, lineNumber);
        press.button = bit;
        ScriptCommand release = press;
        release.kind = ScriptCommand::Release;
        if (word != "release") out.push_back(press);
        if (word != "press") out.push_back(release);
    } else if (word == "wait") {
        ScriptCommand command = Make(ScriptCommand::Wait, lineNumber);
        if (!ReadNumbers(argument, command.seconds) || command.seconds < 0) return false;
        out.push_back(command);
    } else if (word == "screenshot" || word == "state" || word == "sound") {
        if (argument.empty()) return false;
        ScriptCommand command = Make(word == "screenshot" ? ScriptCommand::Screenshot
                                     : word == "state"    ? ScriptCommand::State
                                                          : ScriptCommand::Sound,
                                     lineNumber);
        command.path = argument;
        out.push_back(command);
    } else if (word == "quit") {
        if (!argument.empty()) return false;
        out.push_back(Make(ScriptCommand::Quit, lineNumber));
    } else {
        return false;
    }
    return true;
}

// ---- Running a script -----------------------------------------------------------

ScriptRunner::ScriptRunner(std::unique_ptr<std::istream> source, Hooks hooks)
    : source_(std::move(source)), hooks_(std::move(hooks)) {}

// Tells whether the script may go on at this poll. It can count the poll in KeySettled, so it
// should be asked once per poll for a key still awaited.
bool ScriptRunner::PreviousInputTaken(PollKind kind, double now) {
    switch (awaiting_) {
        case Awaiting::Nothing: return true;
        case Awaiting::KeyTaken: return KeySettled(kind);
        // The count must have passed the one noted at delivery; reads made before that do not show
        // that the game saw the change.
        case Awaiting::MouseRead: return MouseReadCount() > mouseReadsAtDelivery_;
        case Awaiting::WaitOver: return now >= waitEnd_;
    }
    return true;
}

// A key is taken by ReadKey, and the game acts on it before it reads the
// keyboard again; a mouse read in between belongs to the same pass. So a
// taken key counts as seen at the next keyboard read, or, for a loop that
// reads only the mouse from then on, after two mouse reads.
bool ScriptRunner::KeySettled(PollKind kind) {
    // While the key is still in the buffer nothing is counted, so the mouse reads that matter
    // start after it was taken.
    if (!TheKeyboard().Empty()) return false;
    if (kind == PollKind::Keyboard) return true;
    // With the buffer empty, the first and second such polls bring the count to 1 and 2 and hold
    // the script back; the third brings it to 3 and lets it go on.
    return ++mouseReadsSinceKeyTaken_ > 2;
}

bool ScriptRunner::FetchCommands() {
    std::string line;
    // Loops because a blank line or comment adds nothing. Lines are read only as needed, so a
    // script on standard input can be written while the game runs.
    while (pending_.empty()) {
        if (!source_ || !std::getline(*source_, line)) return false;
        ++lineNumber_;
        if (!ParseScriptLine(line, lineNumber_, pending_)) {
            std::fprintf(stderr, "drmvl: script line %d not understood: %s\n", lineNumber_, line.c_str());
            std::fflush(stderr);
            hooks_.exit(2);
            std::abort();  // exit never returns
        }
    }
    return true;
}

void ScriptRunner::OnInputPoll(PollKind kind, double now) {
    // Clock polls neither deliver input nor end a wait. After the end of the script, with the
    // ended hook set, later polls do nothing.
    if (kind == PollKind::Clock || ended_) return;
    // One poll can carry out several commands. The loop stops at an input command, so the game can
    // read it, or when a command leaves something to await.
    while (PreviousInputTaken(kind, now)) {
        awaiting_ = Awaiting::Nothing;
        if (pending_.empty() && !FetchCommands()) {
            if (hooks_.ended) {
                // Set before the hook is called, so a poll made from inside it returns at once and
                // the hook runs only once.
                ended_ = true;
                hooks_.ended();
                return;
            }
            hooks_.exit(0);
            std::abort();
        }
        const ScriptCommand command = pending_.front();
        pending_.pop_front();
        CarryOut(command, now);
        if (command.IsInput()) return;
    }
}

void ScriptRunner::CarryOut(const ScriptCommand& command, double now) {
    MouseDriver& mouse = TheMouse();
    switch (command.kind) {
        case ScriptCommand::Key:
            if (command.extended)
                TheKeyboard().PushScan(command.code);
            else
                TheKeyboard().PushChar(static_cast<char>(command.code));
            // The count of mouse reads restarts with each key, or reads left from the previous key
            // would release this one too early.
            awaiting_ = Awaiting::KeyTaken;
            mouseReadsSinceKeyTaken_ = 0;
            break;
        case ScriptCommand::Mouse:
            mouse.SetPosition(command.x, command.y);
            break;
        case ScriptCommand::Move:
            mouse.MoveByMickeys(command.dx, command.dy);
            break;
        case ScriptCommand::Press:
            heldButtons_ |= command.button;
            // The driver takes the whole mask, so the other buttons are kept: with left held (1),
            // pressing right gives 3, and releasing left then gives 2.
            mouse.SetButtons(mouse.Buttons() | command.button);
            break;
        case ScriptCommand::Release:
            heldButtons_ &= ~command.button;
            mouse.SetButtons(mouse.Buttons() & ~command.button);
            break;
        case ScriptCommand::Wait:
            awaiting_ = Awaiting::WaitOver;
            // Measured from the poll that reached the command: a wait of 0.5 at time 10.0 ends at
            // the first keyboard or mouse poll from 10.5 on.
            waitEnd_ = now + command.seconds;
            break;
        case ScriptCommand::Screenshot:
            // Runs only once the input before it has counted as taken. A failed write is reported
            // and the script goes on.
            if (!WriteScreenshot(command.path))
                std::fprintf(stderr, "drmvl: script line %d: cannot write %s\n", command.line, command.path.c_str());
            break;
        case ScriptCommand::State:
            WriteOutput(command.path, WriteState() + "\n");
            break;
        case ScriptCommand::Sound:
            WriteOutput(command.path, hooks_.soundReport ? hooks_.soundReport() : "");
            break;
        case ScriptCommand::Quit:
            hooks_.exit(0);
            std::abort();
    }
    if (command.kind == ScriptCommand::Mouse || command.kind == ScriptCommand::Move ||
        command.kind == ScriptCommand::Press || command.kind == ScriptCommand::Release) {
        awaiting_ = Awaiting::MouseRead;
        // Noted at delivery as the mark that PreviousInputTaken compares with.
        mouseReadsAtDelivery_ = MouseReadCount();
        PointerChanged();
    }
}

std::unique_ptr<std::istream> OpenScriptSource(const std::string& path) {
    // The new stream borrows the buffer of std::cin without owning it, so destroying the stream
    // leaves standard input open.
    if (path == "-") return std::make_unique<std::istream>(std::cin.rdbuf());
    auto file = std::make_unique<std::ifstream>(path);
    if (!*file) {
        std::fprintf(stderr, "drmvl: cannot read the script %s\n", path.c_str());
        std::fflush(stderr);
        std::exit(2);
    }
    return file;
}

void ScriptRunner::WriteOutput(const std::string& path, const std::string& text) const {
    if (path == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        // Flushed at once so that a program reading the output through a pipe gets the report
        // while the game is still running.
        std::fflush(stdout);
        return;
    }
    // Binary mode keeps the line ends as they are in the text, and an existing file is replaced.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "drmvl: cannot write %s\n", path.c_str());
        return;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}
