// --record: the run written as a script that plays it again. It holds what
// the game read, at the moment its clock read it: the seed and the clock's
// start first, then each key the game took and each change of the mouse
// reading, so a replay does not depend on how fast either machine was.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/backend.h"

class Recorder {
public:
    // The file, made afresh; null (errno set) when it cannot be.
    static std::unique_ptr<Recorder> Create(const std::string& path, double clockStart, const std::string& date);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // At every poll, once the host's and the script's input are in: the key
    // the game takes now, or the mouse reading when something changed it
    // since the game's last read.
    void OnPoll(PollKind kind, double now, bool mouseChanged);
    // An output command of the script in force, or of the window's
    // screenshot key, to carry out again at the same moment.
    void Output(double now, const std::string& command);

private:
    Recorder(std::FILE* file, double clockStart, const std::string& date);
    void Header();
    void Line(double now, const std::string& command);
    void Write(const std::string& line);
    void Sync(double now, bool atPreviousRead);
    std::string Moment(double t) const;

    std::FILE* file_;
    // The game's last clock read, and whether it has read the keyboard or
    // the mouse since: an input taken at the first read of its device after
    // a clock read is written at that clock read's moment, so a replay
    // delivers it before its own clock can show a later tick than the
    // game saw (a window may sleep between the two reads).
    double lastClockRead_ = -1;
    long long lastTick_ = 0;         // the tick that read showed
    double lastSync_ = -1;           // the moment of the last sync line
    bool inputSinceClock_ = false;  // a sync line goes with the next clock read
    std::string early_;              // lines from before the header, held for it
    bool keyboardReadSinceClock_ = true, mouseReadSinceClock_ = true;
    double clockStart_;
    double clockStartAsRead_;  // the clock line as a replay reads it back
    std::string date_;
    bool headerWritten_ = false;
};
