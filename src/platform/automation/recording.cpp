// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/automation/recording.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <sstream>

#include "platform/automation/script_language.h"

// Converts recordings between text and data. FormatItem and the word functions give the text form,
// and ParseRecording reads it back line by line: a line that starts with a number is a read, whose
// items ParseItems collects, and other lines are matched by their first word. The two directions
// have to agree, so a new item or read kind needs its word in both. Doubles are written with 17
// significant digits, which is enough to read back the same value. SteppedClock and Fnv64 stand
// beside this and supply the clock and checkpoint sums.
ReadKind ReadKindOf(PollKind kind) {
    switch (kind) {
        case PollKind::Keyboard: return ReadKind::Keyboard;
        case PollKind::Mouse: return ReadKind::Mouse;
        case PollKind::Clock: return ReadKind::Clock;
    }
    return ReadKind::Clock;
}

const char* ReadKindWord(ReadKind kind) {
    switch (kind) {
        case ReadKind::Keyboard: return "keyboard";
        case ReadKind::Mouse: return "mouse";
        case ReadKind::Clock: return "clock";
        case ReadKind::Wait: return "wait";
        case ReadKind::Display: return "display";
        case ReadKind::Hold: return "hold";
        case ReadKind::Exit: return "exit";
    }
    return "clock";
}

// The same sums a virtual clock makes, so a headless run's reads need no time.
double SteppedClock(double clock, ReadKind kind, double waitedFor, double step) {
    // A wait cannot move the clock back: waiting for 5 when it reads 7 leaves it at 7.
    if (kind == ReadKind::Wait) return waitedFor > clock ? waitedFor : clock;
    // These three take no time on the clock; the remaining kinds each cost one step.
    if (kind == ReadKind::Display || kind == ReadKind::Hold || kind == ReadKind::Exit) return clock;
    return clock + step;
}

namespace {

// Exactly the double, read back the same.
std::string Exact(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

bool ReadExact(const std::string& word, double& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    // The end test refuses trailing text such as "1.5x", and isfinite refuses inf, nan and an
    // overflow such as 1e999. The value is overwritten even when the answer is false.
    return *end == '\0' && std::isfinite(value);
}

bool ReadInt(const std::string& word, long long& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtoll(word.c_str(), &end, 10);
    // ParseRecording also uses this to tell read lines from the others: for "clock" strtoll stops
    // at the first letter, so the answer is false and the line is matched by word.
    return *end == '\0';
}

bool ButtonBits(const std::string& word, int& bits) {
    // ButtonsWord's names, read back through a mouse line of the script language.
    std::deque<ScriptCommand> parsed;
    // The position 0 0 is only there to complete the line. "left+middle" comes back as 1 + 4 = 5,
    // and "none" as the button field's initial value.
    if (!ParseScriptLine("mouse 0 0 " + word, 0, parsed) || parsed.size() != 1) return false;
    bits = parsed.front().button;
    return true;
}

bool KeyText(const std::string& name, std::string& key) {
    bool extended = false;
    int code = 0;
    if (!KeyByName(name, extended, code)) return false;
    // An extended key is two bytes, a zero and then the scan code; a character is one byte. "scan
    // 72" becomes 0, 72 and "char 0" a single zero byte, so the length keeps them apart.
    key = extended ? std::string(1, '\0') + static_cast<char>(code) : std::string(1, static_cast<char>(code));
    return true;
}

bool ParseItems(std::istringstream& in, const std::string& text, RecordedRead& read) {
    std::string word;
    // Running out of words is the normal end, so a read line with no items is accepted.
    while (in >> word) {
        RecordItem item;
        long long number = 0;
        std::string a, b;
        if (word == "key") {
            item.kind = RecordItem::Key;
            if (!(in >> a)) return false;
            // "char 200" and "scan 72" are two words on the line, but KeyByName takes the name
            // whole, so they are joined again first.
            if (a == "char" || a == "scan") {
                if (!(in >> b)) return false;
                a += " " + b;
            }
            if (!KeyText(a, item.key)) return false;
        } else if (word == "move") {
            item.kind = RecordItem::Move;
            if (!(in >> a >> b) || !ReadExact(a, item.dx) || !ReadExact(b, item.dy)) return false;
        } else if (word == "buttons" || word == "held") {
            item.kind = word == "buttons" ? RecordItem::Buttons : RecordItem::Held;
            if (!(in >> a) || !ButtonBits(a, item.bits)) return false;
        } else if (word == "place") {
            item.kind = RecordItem::Place;
            long long x = 0, y = 0;
            if (!(in >> a >> b) || !ReadInt(a, x) || !ReadInt(b, y)) return false;
            item.x = static_cast<int>(x);
            item.y = static_cast<int>(y);
        } else if (word == "time" || word == "join") {
            item.kind = word == "time" ? RecordItem::Time : RecordItem::Join;
            if (!(in >> a) || !ReadExact(a, item.time)) return false;
        } else if (word == "check") {
            item.kind = RecordItem::Check;
            // HashText pads to 16 digits, so another length is refused; 16 hex digits also cannot
            // overflow 64 bits.
            if (!(in >> a) || a.size() != 16) return false;
            char* end = nullptr;
            item.hash = std::strtoull(a.c_str(), &end, 16);
            if (*end != '\0') return false;
        } else if (word == "close") {
            item.kind = RecordItem::Close;
            if (!(in >> a) || !ReadInt(a, number)) return false;
            item.status = static_cast<int>(number);
        } else if (word == "out") {
            item.kind = RecordItem::Out;
            // The command is cut from the line itself and not read by words, so its inner blanks
            // survive. The stream was built from the same text, which makes its position an index
            // into it. With nothing after "out", the line is refused.
            const std::streamoff at = in.tellg();
            if (at < 0) return false;
            const std::size_t start = text.find_first_not_of(' ', static_cast<std::size_t>(at));
            if (start == std::string::npos) return false;
            item.command = text.substr(start);
            // Stored here because the return skips the shared push at the end of the loop.
            read.items.push_back(item);
            return true;
        } else {
            return false;
        }
        read.items.push_back(item);
    }
    return true;
}

}  // namespace

std::string HashText(std::uint64_t hash) {
    char text[20];
    // Leading zeros keep the width at 16, which the parser insists on; with the terminator that
    // makes 17 of the 20 bytes.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string FormatItem(const RecordItem& item) {
    switch (item.kind) {
        case RecordItem::Key: return "key " + KeyWord(item.key);
        case RecordItem::Move: return "move " + Exact(item.dx) + " " + Exact(item.dy);
        case RecordItem::Buttons: return "buttons " + ButtonsWord(item.bits);
        case RecordItem::Held: return "held " + ButtonsWord(item.bits);
        case RecordItem::Place: return "place " + std::to_string(item.x) + " " + std::to_string(item.y);
        case RecordItem::Time: return "time " + Exact(item.time);
        case RecordItem::Join: return "join " + Exact(item.time);
        case RecordItem::Check: return "check " + HashText(item.hash);
        case RecordItem::Close: return "close " + std::to_string(item.status);
        case RecordItem::Out: return "out " + item.command;
    }
    return "";
}

bool IsRecordingHeader(const std::string& line) {
    const std::string header = RecordingHeader;
    // Compares the prefix only. A recording of another version still counts as one, and
    // ParseRecording then refuses it with a reason.
    return line.compare(0, header.size(), header) == 0;
}

// Fills out while reading, so after a false return it holds what the earlier lines gave. Words and
// reads are appended, so out should arrive empty.
bool ParseRecording(const std::string& header, std::istream& in, Recording& out, std::string& why) {
    // The header must have passed IsRecordingHeader: substr throws when the line is shorter than
    // the prefix.
    std::string version = header.substr(std::string(RecordingHeader).size());
    if (!version.empty() && version.back() == '\r') version.pop_back();
    // Compared as text, so with version 2 only " 2" passes; " 02" or a trailing blank does not.
    if (version != " " + std::to_string(RecordingVersion)) {
        why = "its format (" + header + ") is not the one this program plays (" + RecordingHeader + " " +
              std::to_string(RecordingVersion) + ")";
        return false;
    }
    std::string text;
    int line = 1;
    bool clockSeen = false;
    while (std::getline(in, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // Returns false so that a caller can set the reason and leave in one statement.
        const auto refuse = [&](const std::string& what) {
            why = "line " + std::to_string(line) + " " + what + ": " + text;
            return false;
        };
        if (text.empty() || text[0] == '#') continue;
        std::istringstream words(text);
        std::string word;
        words >> word;
        long long number = 0;
        if (ReadInt(word, number)) {
            RecordedRead read;
            read.read = number;
            read.line = line;
            std::string kind;
            words >> kind;
            bool known = false;
            // Matching through ReadKindWord keeps one table of words for writing and reading; a
            // kind left out of this list could be written but not read back.
            for (ReadKind k : {ReadKind::Keyboard, ReadKind::Mouse, ReadKind::Clock, ReadKind::Wait,
                               ReadKind::Display, ReadKind::Hold, ReadKind::Exit}) {
                if (kind == ReadKindWord(k)) {
                    read.kind = k;
                    known = true;
                }
            }
            if (!known || number < 1) return refuse("names no read");
            // Numbers may repeat or skip but not fall: 5, 5, 7 is accepted and 5, 4 refused. This
            // keeps the reads in order, so comparing with the last one is enough.
            if (!out.reads.empty() && number < out.reads.back().read) return refuse("goes back to an earlier read");
            if (!out.reads.empty() && number == out.reads.back().read && read.kind != out.reads.back().kind)
                return refuse("gives its read another kind");
            if (!ParseItems(words, text, read)) return refuse("is not understood");
            // A repeated number continues the same read, as when an output command ended its line
            // early. The items are joined in order, and the read keeps the line number of its
            // first line.
            if (!out.reads.empty() && number == out.reads.back().read) {
                for (RecordItem& item : read.items) out.reads.back().items.push_back(std::move(item));
            } else {
                out.reads.push_back(std::move(read));
            }
            continue;
        }
        std::string a, b;
        if (word == "clock") {
            if (!(words >> a >> b) || !ReadExact(a, out.clockStart)) return refuse("is not a start of the clock");
            out.date = b;
            clockSeen = true;
        } else if (word == "seed") {
            if (!(words >> a) || !ReadExact(a, out.seed)) return refuse("is not a seed");
            out.hasSeed = true;
        } else if (word == "step") {
            // A negative step would run the clock backwards.
            if (!(words >> a) || !ReadExact(a, out.step) || out.step < 0) return refuse("is not a step");
        } else if (word == "machine") {
            if (!(words >> a >> b) || (a != "vga" && a != "no-vga") || (b != "mouse" && b != "no-mouse"))
                return refuse("is not a machine");
            out.vga = a == "vga";
            out.mouse = b == "mouse";
        } else if (word == "words") {
            while (words >> a) out.words.push_back(a);
        } else if (word == "every") {
            // Checked for form only; Recording has no field for the interval.
            if (!(words >> a) || !ReadInt(a, number)) return refuse("is not a checkpoint interval");
        } else if (word == "end") {
            std::string c;
            char* end = nullptr;
            if (!(words >> a >> b >> c) || !ReadInt(a, out.endReads) || !ReadInt(b, number) || c.size() != 16)
                return refuse("is not an end");
            out.endStatus = static_cast<int>(number);
            out.endHash = std::strtoull(c.c_str(), &end, 16);
            if (*end != '\0') return refuse("is not an end");
            out.ended = true;
        } else {
            return refuse("is not understood");
        }
    }
    // Only the clock line is required. Without the others Recording's defaults stand: vga and
    // mouse true, no seed, a step of 0, and ended false, as for a run killed before its end line.
    if (!clockSeen) {
        why = "it has no clock line";
        return false;
    }
    return true;
}

// The state carries over between calls, so adding "a" and then "b" gives the same value as adding
// "ab". Wider values are hashed as they lie in memory, in the host's byte order.
void Fnv64::Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        // The xor comes before the multiply; swapping them changes the hashes, and checkpoints
        // already recorded would no longer match.
        hash_ ^= bytes[i];
        hash_ *= 1099511628211ull;
    }
}
