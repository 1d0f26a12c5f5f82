// SPDX-License-Identifier: GPL-2.0-or-later
// The script language: one command a line, parsed into commands; the key
// and button names shared with recordings.
#pragma once

#include <deque>
#include <string>

struct ScriptCommand {
    enum Kind { Key, Mouse, Move, Press, Release, Wait, Screenshot, State, Sound, Frames, Sync, Quit, Seed, Clock };
    Kind kind = Key;
    int line = 0;
    bool extended = false;  // Key: a scan code rather than a character
    int code = 0;           // Key: character or scan code
    int x = 0, y = 0;       // Mouse
    bool setsButtons = false;  // Mouse: the third word gave the buttons held from now on
    double dx = 0, dy = 0;  // Move, in mickeys
    int button = 0;         // Press, Release: bits 1 left, 2 right, 4 middle; Mouse with setsButtons
    double seconds = 0;     // Wait; Seed: the seed; Clock: seconds since midnight at the start; Sync: the moment
    std::string path;       // Screenshot, State, Sound ("-" is standard output), Frames ("" off); Clock: the date
    bool withPointer = false;  // Screenshot: the pointer drawn in
    bool timed = false;        // Sound: start times and rests
    bool hasAt = false;        // "at T": held until the script clock reaches `at`
    double at = 0;

    bool IsInput() const { return kind <= Wait; }
    bool IsHeader() const { return kind == Seed || kind == Clock; }
    bool IsMouseInput() const { return kind == Mouse || kind == Move || kind == Press || kind == Release; }
};

// The largest motion one `move` may carry, in mickeys either way (what the
// driver's 16-bit counters hold), and the longest `wait`, a day.
constexpr double LargestMove = 32767;
constexpr double LongestWait = 86400;

// Parses one line into its commands (none for a blank or # line; type gives
// one Key a character, click a Press and a Release). False when the line
// cannot be understood.
bool ParseScriptLine(const std::string& text, int lineNumber, std::deque<ScriptCommand>& out);

// Key names of the key command: the character or scan code for a name
// (case ignored), false when it is none; and the other way, the word a
// recording writes after "key" for a key as the keyboard buffer holds it.
bool KeyByName(const std::string& name, bool& extended, int& code);
std::string KeyWord(const std::string& key);
// "none", or the held buttons joined by "+" ("left+right").
std::string ButtonsWord(int bits);

