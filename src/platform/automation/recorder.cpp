#include "platform/automation/recorder.h"

#include <cstdio>
#include <cstdlib>

#include "platform/automation/script.h"
#include "platform/pc/clock.h"
#include "platform/pc/devices.h"
#include "platform/pc/pc_machine.h"


namespace {

constexpr const char* ClockStartFormat = "%.6f";

std::string Printed(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

std::unique_ptr<Recorder> Recorder::Create(const std::string& path, double clockStart, const std::string& date) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return nullptr;
    return std::unique_ptr<Recorder>(new Recorder(file, clockStart, date));
}

Recorder::~Recorder() { std::fclose(file_); }

Recorder::Recorder(std::FILE* file, double clockStart, const std::string& date)
    : file_(file),
      clockStart_(clockStart),
      clockStartAsRead_(std::strtod(Printed(ClockStartFormat, clockStart).c_str(), nullptr)),
      date_(date) {}

// Written at the first read of input, when the game has seeded its generator.
void Recorder::Header() {
    headerWritten_ = true;
    std::fputs("# DRUMVALLOR recording: drmvl --headless --script FILE plays it again\n", file_);
    const RandomGenerator& random = TheMachine().random;
    if (random.seeded) std::fprintf(file_, "seed %.17g\n", random.lastSeed);
    std::fprintf(file_, "clock %s %s\n", Printed(ClockStartFormat, clockStart_).c_str(), date_.c_str());
    std::fputs(early_.c_str(), file_);
    early_.clear();
}

// A moment as the replay will read it back: short, yet in the same clock
// tick as the game saw it once the replay has taken its start away again.
std::string Recorder::Moment(double t) const {
    const double start = clockStartAsRead_;
    for (const char* format : {"%.9f", "%.12f", "%.17g"}) {
        const std::string text = Printed(format, t);
        const double replayed = start + (std::strtod(text.c_str(), nullptr) - start);
        if (ClockTickOf(replayed) == ClockTickOf(t)) return text;
    }
    return Printed("%.17g", t);
}

// Each line goes out at once, so a run that is killed leaves its recording.
// Before the header (the game reads its clock before it seeds) lines wait.
void Recorder::Write(const std::string& line) {
    if (!headerWritten_) {
        early_ += line + "\n";
        return;
    }
    std::fprintf(file_, "%s\n", line.c_str());
    std::fflush(file_);
}

void Recorder::Line(double now, const std::string& command) {
    if (!headerWritten_) Header();
    Write("at " + Moment(now) + " " + command);
}

// The replay's clock read shows the moment of this one. After a read that
// skipped ticks (a window busy or asleep), the read before it is named too,
// so the replay's clock stays in that tick until it has read it there.
void Recorder::Sync(double now, bool atPreviousRead) {
    if (atPreviousRead && lastClockRead_ != lastSync_) {
        const std::string previous = Moment(lastClockRead_);
        Write("at " + previous + " sync " + previous);
    }
    Write("sync " + Moment(now));
    lastSync_ = now;
}

void Recorder::OnPoll(PollKind kind, double now, bool mouseChanged) {
    if (kind == PollKind::Clock) {
        const long long tick = ClockTickOf(now);
        if (inputSinceClock_ || lastClockRead_ < 0)
            Sync(now, false);
        else if (tick > lastTick_ + 1)
            Sync(now, true);
        inputSinceClock_ = false;
        lastClockRead_ = now;
        lastTick_ = tick;
        keyboardReadSinceClock_ = mouseReadSinceClock_ = false;
        return;
    }
    bool& readSinceClock = kind == PollKind::Keyboard ? keyboardReadSinceClock_ : mouseReadSinceClock_;
    const double moment = readSinceClock ? now : lastClockRead_;
    readSinceClock = true;
    if (kind == PollKind::Keyboard && !TheKeyboard().Empty()) {
        Line(moment, "key " + KeyWord(TheKeyboard().Front()));
        inputSinceClock_ = true;
    } else if (kind == PollKind::Mouse && mouseChanged) {
        inputSinceClock_ = true;
        const MouseDriver& mouse = TheMouse();
        Line(moment, "mouse " + std::to_string(mouse.X()) + " " + std::to_string(mouse.Y()) + " " +
                         ButtonsWord(mouse.Buttons()));
    } else if (!headerWritten_) {
        Header();
        std::fflush(file_);
    }
}

void Recorder::Output(double now, const std::string& command) { Line(now, command); }
