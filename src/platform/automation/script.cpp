/*
 * Parses script lines into queued commands and feeds them to the emulated keyboard and mouse at
 * the pace the game reads them. ParseScriptLine turns one line into zero or more commands;
 * ScriptRunner fetches lines only when its queue is empty, and its constructor takes the leading
 * seed and clock lines off first. At each poll the runner checks that the game has seen the
 * previous input, then that the next command is due, and only then carries it out. The awaiting_
 * state and the read counters that tie these steps together are set in CarryOut and advanced by
 * later polls.
 */
#include "platform/automation/script.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/pc/devices.h"
#include "platform/pc/mouse_reads.h"

namespace {

// The same code can mean a character or an extended key, so a key is identified by extended and
// code together.
struct KeyName {
    const char* name;
    bool extended;
    int code;
};

// Read in both directions: KeyByName looks up names without regard to case, and KeyWord writes the
// name as spelled here. Renaming an entry makes scripts that use the old name fail to parse.
constexpr KeyName KeyNames[] = {
    {"Enter", false, 13},       {"Esc", false, 27},         {"Backspace", false, 8},
    {"Tab", false, 9},          {"Space", false, ' '},      {"Up", true, Scan::Up},
    {"Down", true, Scan::Down}, {"Left", true, Scan::Left}, {"Right", true, Scan::Right},
    {"Home", true, Scan::Home}, {"End", true, Scan::End},   {"PgUp", true, Scan::PageUp},
    {"PgDn", true, Scan::PageDown}, {"Del", true, Scan::Delete}, {"CtrlEnd", true, Scan::CtrlEnd},
};

constexpr const char* Blanks = " \t";
// Script clock values an `at` may name: from midnight to well past a year.
constexpr double LatestMoment = 1e9;

std::string Lower(std::string text) {
    // tolower is defined only for unsigned char values and EOF, so a plain char that may be
    // negative has to be cast first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string::npos) return "";
    const std::size_t last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

// Reads exactly the given numbers from the text, nothing else after them.
template <typename... T>
bool ReadNumbers(const std::string& text, T&... values) {
    std::istringstream in(text);
    (in >> ... >> values);
    // A failed number ends it here. After that only blanks may follow: "5 " passes, while "5 x"
    // stops at x before the end of the text and is refused.
    if (!in) return false;
    in >> std::ws;
    return in.eof();
}

// Splits off the first word of the text (blanks are spaces or tabs).
std::string FirstWord(const std::string& text, std::string& rest) {
    const std::string trimmed = Trim(text);
    const std::size_t blank = trimmed.find_first_of(Blanks);
    // "at  5 key a" gives the word "at" and the rest "5 key a"; a lone word leaves the rest empty,
    // which callers use to detect a missing argument.
    rest = blank == std::string::npos ? "" : Trim(trimmed.substr(blank));
    return trimmed.substr(0, blank);
}

// The bits 1, 2 and 4 can be combined, and ButtonsWord maps the same bits back to names.
bool ButtonByName(const std::string& name, int& bit) {
    const std::string lower = Lower(name);
    if (lower == "left") bit = 1;
    else if (lower == "right") bit = 2;
    else if (lower == "middle") bit = 4;
    else return false;
    return true;
}

// "left", "left+right", ...: each button once.
bool ButtonsByNames(const std::string& names, int& bits) {
    bits = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = names.find('+', start);
        int bit = 0;
        // An empty piece, as in "left+" or an empty argument, matches no button name and fails,
        // and so does a button whose bit is already set, as in "left+left".
        if (!ButtonByName(names.substr(start, plus == std::string::npos ? std::string::npos : plus - start), bit) ||
            (bits & bit) != 0)
            return false;
        bits |= bit;
        if (plus == std::string::npos) return true;
        start = plus + 1;
    }
}

// Strips a last word (" pointer", " timed") from an output command's file name.
bool TakeSuffix(std::string& argument, const std::string& word) {
    // Something must be left to serve as the file name, so "screenshot pointer" saves to a file
    // called pointer. In "shot.png pointer" the word starts at 9 and the blank at 8 sets it apart,
    // leaving "shot.png".
    if (argument.size() <= word.size() + 1) return false;
    const std::size_t at = argument.size() - word.size();
    if (Lower(argument.substr(at)) != word || std::strchr(Blanks, argument[at - 1]) == nullptr) return false;
    argument = Trim(argument.substr(0, at));
    return true;
}

ScriptCommand Make(ScriptCommand::Kind kind, int line) {
    ScriptCommand command;
    command.kind = kind;
    command.line = line;
    return command;
}

bool Finite(double value) { return std::isfinite(value); }

}  // namespace

bool KeyByName(const std::string& name, bool& extended, int& code) {
    // Tested ahead of the table and before lowering, so a single character keeps its case, and "5"
    // is the digit key rather than code 5.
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
    // Any other key by number: "char N" (a character code), "scan N" (an extended key).
    std::string number;
    const std::string word = FirstWord(lower, number);
    int value = -1;
    // "char 13" yields the same key as "Enter", while "scan 13" is an extended key with the same
    // number. The range keeps the code within one byte.
    if ((word == "char" || word == "scan") && ReadNumbers(number, value) && value >= 0 && value <= 255) {
        extended = word == "scan";
        code = value;
        return true;
    }
    return false;
}

std::string KeyWord(const std::string& key) {
    if (key.empty()) return "";
    // The driver's string for an extended key is a zero byte followed by the scan code, so the
    // code sits in the second byte; a plain key has it in the first.
    const bool extended = key.size() == 2 && key[0] == '\0';
    const int code = static_cast<unsigned char>(key[extended ? 1 : 0]);
    // The table comes before the printable test, so a space is written "Space"; as a bare blank it
    // would be trimmed away when the line is parsed again. Codes that are neither named nor
    // printable ASCII become "char N" or "scan N", which KeyByName also reads.
    for (const KeyName& known : KeyNames)
        if (known.extended == extended && known.code == code) return known.name;
    if (!extended && code > ' ' && code < 127) return std::string(1, static_cast<char>(code));
    return (extended ? "scan " : "char ") + std::to_string(code);
}

// Bits 5 give "left+middle". No buttons gives "none", the word the mouse command accepts for an
// empty set.
std::string ButtonsWord(int bits) {
    std::string word;
    for (const auto& [bit, name] : {std::pair{1, "left"}, std::pair{2, "right"}, std::pair{4, "middle"}}) {
        if ((bits & bit) == 0) continue;
        if (!word.empty()) word += '+';
        word += name;
    }
    return word.empty() ? "none" : word;
}

// Returns true without adding anything for blank lines and comments, so callers must look at the
// queue to learn whether a command came out. On false, commands from the start of the line may
// already be in out.
bool ParseScriptLine(const std::string& raw, int lineNumber, std::deque<ScriptCommand>& out) {
    std::string text = raw;
    // getline leaves the carriage return of a CRLF line ending in place, and it would otherwise
    // become part of the last argument.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const std::string trimmed = Trim(text);
    if (trimmed.empty() || trimmed[0] == '#') return true;

    std::string argument;
    const std::string word = Lower(FirstWord(text, argument));

    if (word == "at") {
        // "at T COMMAND": the command, held until the script clock reads T.
        std::string command;
        const std::string moment = FirstWord(argument, command);
        double at = 0;
        if (!ReadNumbers(moment, at) || !Finite(at) || at < 0 || at > LatestMoment || command.empty()) return false;
        std::deque<ScriptCommand> held;
        // The rest of the line is parsed as a line of its own into a separate queue, so nothing
        // reaches out until it is known to be valid. One line may give several commands: "at 5
        // type ab" holds two keys, both for moment 5.
        if (!ParseScriptLine(command, lineNumber, held) || held.empty()) return false;
        for (ScriptCommand& c : held) {
            // Refuses an at within an at, and seed or clock with a time, since those describe the
            // start of the run.
            if (c.hasAt || c.IsHeader()) return false;
            c.hasAt = true;
            c.at = at;
            out.push_back(c);
        }
        return true;
    }
    if (word == "key") {
        ScriptCommand command = Make(ScriptCommand::Key, lineNumber);
        if (!KeyByName(argument, command.extended, command.code)) return false;
        out.push_back(command);
    } else if (word == "type") {
        // The rest of the line exactly as written: type keeps its blanks.
        const std::size_t start = text.find_first_not_of(Blanks);
        const std::size_t blank = text.find_first_of(Blanks, start);
        // Exactly one blank separates the word from its text, so "type  a" with two blanks types a
        // space and then a.
        if (blank == std::string::npos || blank + 1 >= text.size()) return false;
        for (char c : text.substr(blank + 1)) {
            if (!std::isprint(static_cast<unsigned char>(c))) return false;
            ScriptCommand command = Make(ScriptCommand::Key, lineNumber);
            command.code = static_cast<unsigned char>(c);
            out.push_back(command);
        }
    } else if (word == "mouse") {
        ScriptCommand command = Make(ScriptCommand::Mouse, lineNumber);
        std::istringstream in(argument);
        std::string buttons;
        if (!(in >> command.x >> command.y)) return false;
        if (in >> buttons) {
            std::string more;
            if (in >> more) return false;
            // Marks that a button word was given, so CarryOut replaces the whole held set; "none"
            // is therefore different from leaving the word out.
            command.setsButtons = true;
            if (Lower(buttons) != "none" && !ButtonsByNames(buttons, command.button)) return false;
        } else if (!in.eof()) {
            return false;
        }
        out.push_back(command);
    } else if (word == "move") {
        ScriptCommand command = Make(ScriptCommand::Move, lineNumber);
        if (!ReadNumbers(argument, command.dx, command.dy)) return false;
        for (const double d : {command.dx, command.dy})
            if (!Finite(d) || std::abs(d) > LargestMove) return false;
        out.push_back(command);
    } else if (word == "press" || word == "release" || word == "click") {
        int bits = 0;
        if (!ButtonsByNames(argument, bits)) return false;
        ScriptCommand press = Make(ScriptCommand::Press, lineNumber);
        press.button = bits;
        ScriptCommand release = press;
        release.kind = ScriptCommand::Release;
        // A click queues both halves as separate commands. The release then waits until the game
        // has read the mouse with the button down, so the press cannot be lost between two reads.
        if (word != "release") out.push_back(press);
        if (word != "press") out.push_back(release);
    } else if (word == "wait") {
        ScriptCommand command = Make(ScriptCommand::Wait, lineNumber);
        if (!ReadNumbers(argument, command.seconds) || !Finite(command.seconds) || command.seconds < 0 ||
            command.seconds > LongestWait)
            return false;
        out.push_back(command);
    } else if (word == "screenshot" || word == "state" || word == "sound") {
        ScriptCommand command = Make(word == "screenshot" ? ScriptCommand::Screenshot
                                     : word == "state"    ? ScriptCommand::State
                                                          : ScriptCommand::Sound,
                                     lineNumber);
        // The suffix has to come off before the path is stored, or it would end up in the file
        // name.
        if (command.kind == ScriptCommand::Screenshot) command.withPointer = TakeSuffix(argument, "pointer");
        if (command.kind == ScriptCommand::Sound) command.timed = TakeSuffix(argument, "timed");
        if (argument.empty()) return false;
        command.path = argument;
        out.push_back(command);
    } else if (word == "frames") {
        ScriptCommand command = Make(ScriptCommand::Frames, lineNumber);
        if (argument.empty()) return false;
        // "off" travels as an empty path, which no other frames line can produce because an empty
        // argument is refused above.
        command.path = Lower(argument) == "off" ? "" : argument;
        out.push_back(command);
    } else if (word == "sync") {
        // "sync T": the game's next clock read comes no earlier than T on the
        // script clock (a recording's mark of where the clock read fell).
        ScriptCommand command = Make(ScriptCommand::Sync, lineNumber);
        if (!ReadNumbers(argument, command.seconds) || !Finite(command.seconds) || command.seconds < 0 ||
            command.seconds > LatestMoment)
            return false;
        out.push_back(command);
    } else if (word == "seed") {
        ScriptCommand command = Make(ScriptCommand::Seed, lineNumber);
        if (!ReadNumbers(argument, command.seconds) || !Finite(command.seconds)) return false;
        out.push_back(command);
    } else if (word == "clock") {
        // "clock SECONDS DATE": the machine's clock at its start, seconds since
        // midnight and MM-DD-YYYY.
        ScriptCommand command = Make(ScriptCommand::Clock, lineNumber);
        std::string date;
        const std::string seconds = FirstWord(argument, date);
        int month = 0, day = 0, year = 0;
        char tail = 0;
        if (!ReadNumbers(seconds, command.seconds) || !Finite(command.seconds) || command.seconds < 0 ||
            command.seconds >= LongestWait ||
            std::sscanf(date.c_str(), "%2d-%2d-%4d%c", &month, &day, &year, &tail) != 3 || month < 1 ||
            month > 12 || day < 1 || day > 31 || year < 1980 || year > 9999)
            return false;
        // The date text rides in the path field, and the runner's constructor takes it out again
        // as clockDate_.
        command.path = date;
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
    : source_(std::move(source)), hooks_(std::move(hooks)) {
    // Sharing the buffer of std::cin marks the script as typed or piped live. Several methods then
    // avoid fetching ahead, because getline could block until the next line arrives.
    interactive_ = source_ && source_->rdbuf() == std::cin.rdbuf();
    // Consumes headers up to the first other command, which stays at the front of the queue for
    // the first poll. Should a header appear twice, the later one wins.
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

// Tells whether the game has had its chance to see the last command carried out. Until it has,
// OnPoll delivers nothing more.
bool ScriptRunner::PreviousInputTaken(PollKind kind, double now) {
    switch (awaiting_) {
        case Awaiting::Nothing: return true;
        case Awaiting::KeyTaken:
            // An input given a time names its own read: taking the key is enough.
            if (NextIsTimedInput()) return TheKeyboard().Empty() || mouseReadsWithoutKeyboard_ >= UntakenReadLimit;
            return KeySettled(kind);
        case Awaiting::MouseRead: return MouseSettled(kind);
        case Awaiting::WaitOver: return now >= waitEnd_;
    }
    return true;
}

bool ScriptRunner::NextIsTimedInput() {
    // Fetches ahead only from a script that is not live; with a live one and an empty queue, the
    // next command counts as untimed.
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
    // A clock read cannot show that the game has acted on the key, so an empty buffer is enough
    // here, and no counter moves.
    if (kind == PollKind::Clock) return TheKeyboard().Empty();
    if (!TheKeyboard().Empty()) return mouseReadsWithoutKeyboard_ >= UntakenReadLimit;
    if (kind == PollKind::Keyboard) return true;
    // Counts 1, 2, 3: the third mouse poll seen here after the key has left the buffer lets the
    // script go on.
    return ++mouseReadsSinceKeyTaken_ > 2;
}

bool ScriptRunner::MouseSettled(PollKind kind) {
    // The count was noted when the input was delivered, so only a mouse read made since then can
    // exceed it.
    if (MouseReadCount() > mouseReadsAtDelivery_) return true;
    // Keeps a loop that reads only the keyboard from stalling the script for good.
    return kind != PollKind::Clock && keyboardReadsWithoutMouse_ >= UntakenReadLimit;
}

// An input given a time goes to the device it belongs to, at its first read
// from that moment (a recording names the read that took it); a loop that
// never reads that device lets it through after a few reads of the other.
bool ScriptRunner::Due(const ScriptCommand& command, PollKind kind, double now) {
    // Script times are on the script's clock and now is not; origin_ is the difference. With an
    // origin of 100, a command at 105 becomes due when now reaches 5.
    if (command.hasAt && now < command.at - origin_) return false;
    if (command.kind == ScriptCommand::Sync) return kind == PollKind::Clock;
    // Inputs are never handed over at a clock read, and an output without a time waits for a
    // keyboard or mouse poll.
    if (kind == PollKind::Clock) return !command.IsInput() && command.hasAt;
    // Without a time, any read will do; the same goes for outputs and waits, which belong to no
    // device.
    if (!command.hasAt || !command.IsInput() || command.kind == ScriptCommand::Wait) return true;
    const PollKind device = command.kind == ScriptCommand::Key ? PollKind::Keyboard : PollKind::Mouse;
    // The count grows only on reads of the wrong device, and CarryOut sets it back to zero, so
    // each command gets the full number of tries.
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
    // Comments and blank lines add nothing, so reading goes on until a line yields a command or
    // the source ends. False means the script is over.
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
        // Set before the hook runs, so that a poll made from within it already finds the script
        // finished. Without such a hook, the end of the script ends the program with status 0.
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
        // Each counter measures a run of reads of one device that the other has not interrupted; a
        // read of the other device starts it again from zero.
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
    // Outputs and other non-input commands can follow one another within a single poll, but an
    // input ends the loop. The game therefore gets at most one input per poll and can react before
    // the next.
    while (PreviousInputTaken(kind, now)) {
        awaiting_ = Awaiting::Nothing;
        if (pending_.empty() && !FetchCommands()) {
            End();
            return;
        }
        if (!Due(pending_.front(), kind, now)) return;
        // Copied because pop_front destroys the queued command while CarryOut still needs it.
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
        // Leaves the sync at the front of the queue, where the next real clock read will find it.
        if (command.kind == ScriptCommand::Sync && !clockRead) return;
        pending_.pop_front();
        CarryOut(command, now);
        if (command.kind == ScriptCommand::Sync) return;
    }
}

void ScriptRunner::OnOutputMoment(double now) {
    if (!ended_) RunTimedCommands(now, false);
}

// The moment, on the clock that polls use, which the next command names by its at or as a sync; -1
// when it names none or nothing is at hand. A time given with at goes before the sync's own.
double ScriptRunner::NextMoment() {
    if (ended_ || (pending_.empty() && (interactive_ || !FetchCommands()))) return -1;
    const ScriptCommand& next = pending_.front();
    if (next.hasAt) return next.at - origin_;
    if (next.kind == ScriptCommand::Sync) return next.seconds - origin_;
    return -1;
}

// Like NextMoment, but looks only at a command that is timed and not an input, so a caller can
// stop its clock on that moment and call OnOutputMoment.
double ScriptRunner::NextTimedOutput() {
    if (ended_ || (pending_.empty() && (interactive_ || !FetchCommands()))) return -1;
    if (pending_.front().IsInput() || !pending_.front().hasAt) return -1;
    return pending_.front().at - origin_;
}

// Being const, it does not fetch and judges only by what is already queued. An answer of -1 means
// no quiet stretch is known, as while a key or mouse input is still to be seen.
double ScriptRunner::QuietUntil() const {
    if (ended_) return -1;
    if (awaiting_ == Awaiting::WaitOver) return waitEnd_;
    if (awaiting_ == Awaiting::Nothing && !pending_.empty() && pending_.front().hasAt)
        return pending_.front().at - origin_;
    return -1;
}

// Carries out what stands before the next real input at once: waits are dropped, times given with
// at are not looked at, and a key or mouse command stays queued for a later poll. Running out of
// script here does not call End.
void ScriptRunner::OnTextScreenHeld(double now) {
    if (ended_) return;
    while (!pending_.empty() || FetchCommands()) {
        const ScriptCommand command = pending_.front();
        if (command.IsInput() && command.kind != ScriptCommand::Wait) return;
        pending_.pop_front();
        if (command.kind != ScriptCommand::Wait) CarryOut(command, now);
    }
}

void ScriptRunner::CarryOut(const ScriptCommand& command, double now) {
    MouseDriver& mouse = TheMouse();
    // The delivered command used up its tries at mismatched reads; the next one starts counting
    // afresh.
    mismatchedReads_ = 0;
    int released = 0;
    switch (command.kind) {
        case ScriptCommand::Key:
            if (command.extended)
                TheKeyboard().PushScan(command.code);
            else
                TheKeyboard().PushChar(static_cast<char>(command.code));
            awaiting_ = Awaiting::KeyTaken;
            mouseReadsSinceKeyTaken_ = 0;
            mouseReadsWithoutKeyboard_ = 0;
            break;
        case ScriptCommand::Mouse:
            mouse.SetPosition(command.x, command.y);
            if (command.setsButtons) {
                // Must be worked out before heldButtons_ is replaced. With left and right held (3)
                // and a new set of left (1), 3 & ~1 gives 2, so right is released; buttons from
                // HostButtons outside the new set are added to that.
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
            // Names the button even if the script was not holding it, so the hook is told of the
            // release in either case.
            released = command.button;
            break;
        case ScriptCommand::Wait:
            awaiting_ = Awaiting::WaitOver;
            // Counted from the poll that carries the wait out, not from the moment of the command
            // before it.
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
            // Passes the moment converted to the clock that polls use; holding the clock to it is
            // left to the hook.
            if (hooks_.sync) hooks_.sync(command.seconds - origin_);
            break;
        case ScriptCommand::Seed:
        case ScriptCommand::Clock:
            break;  // taken when the script was opened
    }
    if (command.IsMouseInput()) {
        if (hooks_.scriptButtons) hooks_.scriptButtons(heldButtons_, released);
        awaiting_ = Awaiting::MouseRead;
        // Noted after the new position and buttons are in place, so that a read made before them
        // cannot pass for the game having seen them.
        mouseReadsAtDelivery_ = MouseReadCount();
        keyboardReadsWithoutMouse_ = 0;
        PointerChanged();
    }
}

std::unique_ptr<std::istream> OpenScriptSource(const std::string& path) {
    // Wraps the buffer of std::cin instead of opening a file; the runner recognises a live script
    // by this same buffer.
    if (path == "-") return std::make_unique<std::istream>(std::cin.rdbuf());
    const auto refuse = [&path](const std::string& why) {
        std::fprintf(stderr, "drmvl: cannot read the script %s: %s\n", path.c_str(), why.c_str());
        std::fflush(stderr);
        std::exit(2);
    };
    std::error_code error;
    // Tested first because on some systems a folder opens like a file and fails only when read.
    if (std::filesystem::is_directory(path, error)) refuse("it is a folder");
    // Cleared so that a value left by an earlier call is not reported as the reason; a stream need
    // not set errno, hence the fallback text.
    errno = 0;
    auto file = std::make_unique<std::ifstream>(path);
    if (!*file) refuse(errno != 0 ? std::strerror(errno) : "it cannot be opened");
    // Forces a first read now, so that a file that opens but cannot be read is refused before the
    // run begins.
    file->peek();
    if (file->bad()) refuse("it cannot be read");
    // Peeking into an empty file sets the end flag; clearing it hands over a fresh stream, and the
    // first getline finds the end by itself.
    file->clear();
    return file;
}
