// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/automation/script_language.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/pc/keyboard.h"

namespace {

// Turns lines of script text into commands, and key and button names into codes and back.
// ParseScriptLine splits off the first word, picks a branch by it and has the small helpers check
// the rest; a number out of range or followed by stray text refuses the line. KeyWord and
// ButtonsWord go the other way, giving words that KeyByName and the mouse command read again.
// Nothing is remembered between calls: commands are appended to the caller's queue, and type or
// click can add several for one line.
struct KeyName {
    const char* name;
    bool extended;
    int code;
};

// Searched from the top in both directions. KeyWord writes these names into recordings, so
// renaming an entry makes recordings that hold the old name unreadable.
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
    // tolower is undefined for negative values other than EOF, hence the step through unsigned
    // char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(Blanks);
    // Text of nothing but blanks has no first position to cut from.
    if (first == std::string::npos) return "";
    const std::size_t last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

// Reads exactly the given numbers from the text, nothing else after them.
template <typename... T>
bool ReadNumbers(const std::string& text, T&... values) {
    std::istringstream in(text);
    (in >> ... >> values);
    if (!in) return false;
    in >> std::ws;
    // True when only blanks followed the last number. For "1 2 x" read as two numbers, the stream
    // stops at the x and the text is refused.
    return in.eof();
}

// Splits off the first word of the text (blanks are spaces or tabs).
std::string FirstWord(const std::string& text, std::string& rest) {
    const std::string trimmed = Trim(text);
    const std::size_t blank = trimmed.find_first_of(Blanks);
    // "  mouse 3 4 " gives "mouse" with "3 4" as the rest; a lone word leaves the rest empty.
    rest = blank == std::string::npos ? "" : Trim(trimmed.substr(blank));
    return trimmed.substr(0, blank);
}

bool ButtonByName(const std::string& name, int& bit) {
    const std::string lower = Lower(name);
    // One bit for each button, so that several can be held in one int.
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
        // Refuses an unknown name and a repeated one: for "left+left" the bit is already set.
        // "left+" fails too, because the name after the plus is empty. "left+right" gives 1 + 2 =
        // 3.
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
    // Something must stand before the suffix and its blank, so "pointer" alone remains a file
    // name.
    if (argument.size() <= word.size() + 1) return false;
    const std::size_t at = argument.size() - word.size();
    // For "shot.png pointer" the word starts at 9 and the character at 8 is the blank, so the
    // argument becomes "shot.png". "mypointer" has no blank there and stays whole.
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
    // Tested before the name is lowered, so "a" and "A" stay different characters. A digit is its
    // character as well: "5" gives code 53, not 5.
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
    // Without a number, or with one past 255, the name is refused and the outputs stay untouched.
    if ((word == "char" || word == "scan") && ReadNumbers(number, value) && value >= 0 && value <= 255) {
        extended = word == "scan";
        code = value;
        return true;
    }
    return false;
}

std::string KeyWord(const std::string& key) {
    if (key.empty()) return "";
    // The same two-byte form that recording items use: a zero, then the scan code. A single zero
    // byte is character 0.
    const bool extended = key.size() == 2 && key[0] == '\0';
    // Through unsigned char, so that codes above 127 do not turn negative.
    const int code = static_cast<unsigned char>(key[extended ? 1 : 0]);
    // The table goes first so that a space is written as "Space"; a bare blank would vanish when
    // the line is split into words.
    for (const KeyName& known : KeyNames)
        if (known.extended == extended && known.code == code) return known.name;
    // Codes 33 to 126 stand for themselves, and the rest go by number: 200 becomes "char 200".
    if (!extended && code > ' ' && code < 127) return std::string(1, static_cast<char>(code));
    return (extended ? "scan " : "char ") + std::to_string(code);
}

std::string ButtonsWord(int bits) {
    std::string word;
    // The fixed order gives each set of buttons one spelling: 5 is "left+middle", never
    // "middle+left".
    for (const auto& [bit, name] : {std::pair{1, "left"}, std::pair{2, "right"}, std::pair{4, "middle"}}) {
        if ((bits & bit) == 0) continue;
        if (!word.empty()) word += '+';
        word += name;
    }
    // The mouse command takes "none" as a word of its own; ButtonsByNames does not know it.
    return word.empty() ? "none" : word;
}

bool ParseScriptLine(const std::string& raw, int lineNumber, std::deque<ScriptCommand>& out) {
    std::string text = raw;
    // Lines from a file with CRLF endings still carry the carriage return after getline.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const std::string trimmed = Trim(text);
    if (trimmed.empty() || trimmed[0] == '#') return true;

    std::string argument;
    // Only the command word is lowered. The argument keeps its case, which matters for key
    // characters and file names.
    const std::string word = Lower(FirstWord(text, argument));

    if (word == "at") {
        // "at T COMMAND": the command, held until the script clock reads T.
        std::string command;
        const std::string moment = FirstWord(argument, command);
        double at = 0;
        if (!ReadNumbers(moment, at) || !Finite(at) || at < 0 || at > LatestMoment || command.empty()) return false;
        // Parsed into a queue of its own, so that the commands can be checked and given their
        // moment before they join out. A comment after the time yields no command and is refused.
        std::deque<ScriptCommand> held;
        if (!ParseScriptLine(command, lineNumber, held) || held.empty()) return false;
        for (ScriptCommand& c : held) {
            // A command that already has a moment comes from a nested "at", as in "at 1 at 2 key
            // a".
            if (c.hasAt || c.IsHeader()) return false;
            c.hasAt = true;
            c.at = at;
            // With type or click, each command from the line gets the same moment.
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
        // Works on the untrimmed text, since FirstWord has cut the argument's outer blanks. Just
        // one blank after the word is dropped, so "type" followed by two blanks and "ab" types a
        // blank, a and b.
        const std::size_t blank = text.find_first_of(Blanks, start);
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
        // The buttons are optional. setsButtons is raised only when the word is there, which tells
        // "mouse 10 20" from "mouse 10 20 none"; a fourth word is refused.
        if (in >> buttons) {
            std::string more;
            if (in >> more) return false;
            command.setsButtons = true;
            if (Lower(buttons) != "none" && !ButtonsByNames(buttons, command.button)) return false;
        } else if (!in.eof()) {
            return false;
        }
        out.push_back(command);
    } else if (word == "move") {
        ScriptCommand command = Make(ScriptCommand::Move, lineNumber);
        if (!ReadNumbers(argument, command.dx, command.dy)) return false;
        // The limit holds for both directions of each axis. Finite is tested as well because a NaN
        // compares false and would slip past the limit.
        for (const double d : {command.dx, command.dy})
            if (!Finite(d) || std::abs(d) > LargestMove) return false;
        out.push_back(command);
    } else if (word == "press" || word == "release" || word == "click") {
        int bits = 0;
        if (!ButtonsByNames(argument, bits)) return false;
        ScriptCommand press = Make(ScriptCommand::Press, lineNumber);
        press.button = bits;
        // The copy shares the line number and buttons. A click passes both tests below and gives
        // Press, then Release; "click left+right" is still two commands, each with buttons 3.
        ScriptCommand release = press;
        release.kind = ScriptCommand::Release;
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
        // The suffix comes off before the path is stored, or it would become part of the file
        // name.
        if (command.kind == ScriptCommand::Screenshot) command.withPointer = TakeSuffix(argument, "pointer");
        if (command.kind == ScriptCommand::Sound) command.timed = TakeSuffix(argument, "timed");
        if (argument.empty()) return false;
        command.path = argument;
        out.push_back(command);
    } else if (word == "frames") {
        ScriptCommand command = Make(ScriptCommand::Frames, lineNumber);
        if (argument.empty()) return false;
        // "off" is matched in any case, so a file of exactly that name cannot be given here.
        command.path = Lower(argument) == "off" ? "" : argument;
        out.push_back(command);
    } else if (word == "sync") {
        // "sync T": the game's next clock read comes no earlier than T on the
        // script clock (a recording's mark of where the clock read fell).
        ScriptCommand command = Make(ScriptCommand::Sync, lineNumber);
        // The time travels in the seconds field; 0 is allowed, and the upper limit is the one "at"
        // has.
        if (!ReadNumbers(argument, command.seconds) || !Finite(command.seconds) || command.seconds < 0 ||
            command.seconds > LatestMoment)
            return false;
        out.push_back(command);
    } else if (word == "seed") {
        ScriptCommand command = Make(ScriptCommand::Seed, lineNumber);
        // Any finite number will do, negative ones included; it too is kept in seconds.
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
        // The %c catches text after the year: "07-04-1991" fills three fields, while "07-04-1991x"
        // fills four and is refused. A year written as 91 falls below 1980 and is refused as well.
        if (!ReadNumbers(seconds, command.seconds) || !Finite(command.seconds) || command.seconds < 0 ||
            command.seconds >= LongestWait ||
            std::sscanf(date.c_str(), "%2d-%2d-%4d%c", &month, &day, &year, &tail) != 3 || month < 1 ||
            month > 12 || day < 1 || day > 31 || year < 1980 || year > 9999)
            return false;
        // The date is kept as written, in the path field, beside the time in seconds.
        command.path = date;
        out.push_back(command);
    } else if (word == "quit") {
        // Stray words after quit refuse the line instead of being ignored.
        if (!argument.empty()) return false;
        out.push_back(Make(ScriptCommand::Quit, lineNumber));
    } else {
        return false;
    }
    return true;
}

