// SPDX-License-Identifier: GPL-2.0-or-later
// A recording: what the emulated machine was handed at each of its reads,
// in a text form a person can follow.
//
//   DRUMVALLOR recording 2
//   clock 36000 07-04-1991      the machine's start: seconds since midnight, date
//   seed 1                      only when the run was given one
//   step 0.001                  what a read lets the clock move when nothing says more
//   machine vga mouse           or no-vga, no-mouse
//   words ...                   the game's words of the command line, when any
//   every 1000                  a checkpoint at least this often
//   READ KIND ITEM...           one line per read that was handed something
//   end READS STATUS HASH       the game ended the program after READS reads
//
// Reads are numbered from 1 in the order the machine made them: keyboard,
// mouse and clock reads, waits, the display's opening, the held text screen and
// the program's end. A read with no line was handed nothing and
// its clock moved by the step (a wait: to the moment waited for). Items, in
// the order they happened within the read:
//   key NAME    move DX DY    buttons NAMES    held NAMES    place X Y
//   time T      check HASH    close STATUS     join SECONDS (the speaker's)
//   out COMMAND (the rest of the line)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"

constexpr const char* RecordingHeader = "DRUMVALLOR recording";
constexpr int RecordingVersion = 2;

// Besides the device reads and waits: the display opened (the host may set
// how the speaker joins its tones then), the text screen held before the
// program ends, and the program's end itself (the output commands due then).
enum class ReadKind { Keyboard, Mouse, Clock, Wait, Display, Hold, Exit };
ReadKind ReadKindOf(PollKind kind);
const char* ReadKindWord(ReadKind kind);

// The clock after a read that says nothing of it.
double SteppedClock(double clock, ReadKind kind, double waitedFor, double step);

struct RecordItem {
    enum Kind { Key, Move, Buttons, Held, Place, Time, Check, Close, Join, Out };
    Kind kind = Key;
    std::string key;         // Key: as the keyboard buffer holds it
    double dx = 0, dy = 0;   // Move
    int x = 0, y = 0;        // Place
    int bits = 0;            // Buttons, Held
    double time = 0;         // Time; Join: the speaker's join tolerance
    std::uint64_t hash = 0;  // Check
    int status = 0;          // Close
    std::string command;     // Out: a script output command
};
std::string FormatItem(const RecordItem& item);

inline RecordItem MakeItem(RecordItem::Kind kind) {
    RecordItem item;
    item.kind = kind;
    return item;
}
inline RecordItem TimeItem(double time) {
    RecordItem item = MakeItem(RecordItem::Time);
    item.time = time;
    return item;
}
inline RecordItem CheckItem(std::uint64_t hash) {
    RecordItem item = MakeItem(RecordItem::Check);
    item.hash = hash;
    return item;
}
std::string HashText(std::uint64_t hash);

struct RecordedRead {
    long long read = 0;
    ReadKind kind = ReadKind::Keyboard;
    std::vector<RecordItem> items;
    int line = 0;  // of the file, for messages
};

struct Recording {
    double clockStart = 0;
    std::string date;
    bool hasSeed = false;
    double seed = 0;
    double step = 0;
    bool vga = true, mouse = true;
    std::vector<std::string> words;
    std::vector<RecordedRead> reads;  // in read order
    bool ended = false;               // an end line: the game ended the program
    long long endReads = 0;
    int endStatus = 0;
    std::uint64_t endHash = 0;
};

// Whether this first line of a script file starts a recording.
bool IsRecordingHeader(const std::string& line);
// Reads the rest of a recording after its header line; false with the
// reason (naming the line) when it cannot be understood.
bool ParseRecording(const std::string& header, std::istream& in, Recording& out, std::string& why);

// 64-bit FNV-1a, for checkpoints.
class Fnv64 {
public:
    void Add(const void* data, std::size_t size);
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};
