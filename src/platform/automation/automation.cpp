#include "platform/automation/automation.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

#include "platform/automation/platform_state.h"
#include "platform/screen_capture.h"
#include "platform/pc/clock.h"
#include "platform/pc/devices.h"
#include "platform/pc/files.h"
#include "platform/pc/framebuffer.h"
#include "platform/pc/palette.h"
#include "platform/pc/text_screen.h"

Automation::Automation(std::unique_ptr<Backend> inner, const Options& options, AutomatedRun run)
    : inner_(std::move(inner)), headless_(options.headless || run == AutomatedRun::Test) {
    inner_->SetListener(this);
    // Headless, every sound is kept for the tests and the `sound` command;
    // a window keeps them only for a script.
    if (headless_) TheSpeaker().SetLog([this](const SoundEvent& event) { sounds_.Add(event); });
    // Nothing would ever come to read: a headless run without a script ends
    // as an empty script does, instead of spinning on its virtual clock for ever.
    if (headless_ && options.script.empty() && run == AutomatedRun::Program)
        SetScript(std::make_unique<std::istringstream>(""));
    if (!options.script.empty()) SetScript(OpenScriptSource(options.script));
    if (!options.record.empty()) {
        recorder_ = Recorder::Create(options.record, Origin(), StartDate());
        if (!recorder_) {
            std::fprintf(stderr, "drmvl: cannot write the recording %s: %s\n", options.record.c_str(),
                         std::strerror(errno));
            std::exit(2);
        }
    }
}

void Automation::SetScript(std::unique_ptr<std::istream> source) {
    ScriptRunner::Hooks hooks;
    hooks.output = [this](const ScriptCommand& command) { Output(command); };
    hooks.exit = [this](int status) { Exit(status); };
    // Headless, the clock may go forward to where a recording saw the game
    // read it (a window spends real time drawing); a window keeps its own.
    if (headless_) hooks.sync = [this](double t) { inner_->WaitUntil(t); };
    hooks.scriptButtons = [](int held, int released) {
        MouseDriver& mouse = TheMouse();
        mouse.SetButtons(mouse.HostButtons() & ~released);
        mouse.SetScriptButtons(held);
    };
    if (!headless_) {
        hooks.ended = [this] {
            TheSpeaker().SetLog(nullptr);
            sounds_ = SoundLog{};
            TheMouse().SetScriptButtons(0);
        };
    }
    script_ = std::make_unique<ScriptRunner>(std::move(source), hooks);
    script_->SetClockOrigin(Origin());
    TheSpeaker().SetLog([this](const SoundEvent& event) { sounds_.Add(event); });
    if (script_->HasSeed()) {
        Options options = TheOptions();
        options.seedGiven = true;
        options.seed = script_->Seed();
        SetOptions(options);
    }
}

// Headless, a script's clock line sets the machine's start; a window keeps
// the real time of day and takes the line only for the script's own times.
double Automation::StartSecondsSinceMidnight() {
    if (headless_ && script_ && script_->HasClock()) return script_->ClockStart();
    return inner_->StartSecondsSinceMidnight();
}

std::string Automation::StartDate() {
    if (headless_ && script_ && script_->HasClock()) return script_->ClockDate();
    return inner_->StartDate();
}

double Automation::Origin() {
    return script_ && script_->HasClock() ? script_->ClockStart() : StartSecondsSinceMidnight();
}

double Automation::ScriptNow() { return Origin() + inner_->Now(); }

Automation::MouseLook Automation::LookNow() {
    const MouseDriver& mouse = TheMouse();
    return {mouse.X(), mouse.Y(), mouse.Buttons()};
}

// A script's wait (or a command held for its time) over a loop that only
// polls the input, draws nothing and reads no clock: the wait may pass at
// once, the game could not tell. A pass or two without drawing is no such
// loop (the turn passes to the computer on one), so it takes many in a row.
constexpr int QuietPollsBeforeAJump = 50;

void Automation::NoteIdle(PollKind kind) {
    if (kind == PollKind::Clock) {
        idlePolls_ = 0;
        return;
    }
    const ScreenRevisions now = ScreenRevisions::Now();
    idlePolls_ = now == seen_ ? idlePolls_ + 1 : 0;
    seen_ = now;
    if (idlePolls_ < QuietPollsBeforeAJump || !script_) return;
    const double quiet = script_->QuietUntil();
    if (quiet > inner_->Now()) inner_->IdleUntil(quiet);
}

// A virtual clock's poll step stops on the moment of the next command and
// stays there until it is carried out: a recorded input then arrives before
// the game's clock shows a later tick than the recording saw, and a sync's
// read shows the very tick recorded. A game that has gone another way (so
// never takes the command) gets its clock back after a while.
constexpr int LongestHold = 256;

bool Automation::HeldAtNextMoment() {
    if (!script_ || inner_->PollStep() <= 0) return false;
    const double moment = script_->NextMoment();
    const double now = inner_->Now();
    if (moment < 0 || now + inner_->PollStep() <= moment) {
        heldPolls_ = 0;
        return false;
    }
    if (moment != heldAt_) {
        heldAt_ = moment;
        heldPolls_ = 0;
    }
    if (++heldPolls_ > LongestHold) return false;
    inner_->WaitUntil(moment);
    return true;
}

void Automation::Poll(PollKind kind) {
    const MouseLook before = LookNow();
    NoteIdle(kind);
    // A virtual clock would step over the moment of a timed output command:
    // stop on it, so the output shows that very moment.
    if (script_ && inner_->PollStep() > 0) {
        const double next = script_->NextTimedOutput();
        if (next > inner_->Now() && next <= inner_->Now() + inner_->PollStep()) {
            inner_->WaitUntil(next);
            script_->OnOutputMoment(next);
        }
    }
    if (!HeldAtNextMoment()) inner_->Poll(kind);
    if (script_) script_->OnPoll(kind, inner_->Now());
    mouseChanged_ |= !(LookNow() == before);
    WriteFrameIfChanged();
    if (recorder_) recorder_->OnPoll(kind, ScriptNow(), mouseChanged_);
    if (kind == PollKind::Mouse) mouseChanged_ = false;
}

// A long wait (a tone, the music) stops at each moment a script's timed
// output command names, so that it sees the screen of that moment.
void Automation::WaitUntil(double t) {
    const MouseLook before = LookNow();
    idlePolls_ = 0;
    WriteFrameIfChanged();  // what shows while the tone sounds
    while (script_) {
        const double next = script_->NextTimedOutput();
        if (next < 0 || next >= t) break;
        inner_->WaitUntil(next);
        script_->OnOutputMoment(inner_->Now());
        if (script_->NextTimedOutput() == next) break;  // held behind an input not yet taken
    }
    inner_->WaitUntil(t);
    mouseChanged_ |= !(LookNow() == before);
}

void Automation::HoldTextScreen() {
    if (script_) script_->OnTextScreenHeld(inner_->Now());
    inner_->HoldTextScreen();
}

void Automation::Exit(int status) {
    recorder_.reset();
    inner_->Exit(status);
    std::exit(status);  // Exit never returns
}

void Automation::HostScreenshotSaved(const std::string& file) {
    if (!recorder_) return;
    const std::string json = file.substr(0, file.find_last_of('.')) + ".json";
    ScriptCommand state;
    state.kind = ScriptCommand::State;
    state.path = json;
    recorder_->Output(ScriptNow(), "screenshot " + file);
    Output(state);
}

std::string Automation::StateLine() {
    return WithPlatformFields(WriteState(), ClockReading(StartSecondsSinceMidnight() + inner_->Now()), TheMouse()) +
           "\n";
}

void Automation::Output(const ScriptCommand& command) {
    if (recorder_) {
        const std::string word = command.kind == ScriptCommand::Screenshot ? "screenshot "
                                 : command.kind == ScriptCommand::State    ? "state "
                                 : command.kind == ScriptCommand::Sound    ? "sound "
                                                                           : "frames ";
        const std::string suffix = command.withPointer ? " pointer" : command.timed ? " timed" : "";
        const std::string path = command.kind == ScriptCommand::Frames && command.path.empty() ? "off" : command.path;
        recorder_->Output(ScriptNow(), word + path + suffix);
    }
    switch (command.kind) {
        case ScriptCommand::Screenshot:
            if (!WriteScreenshot(command.path, command.withPointer))
                std::fprintf(stderr, "drmvl: script line %d: cannot write %s\n", command.line, command.path.c_str());
            break;
        case ScriptCommand::State: WriteOutput(command, StateLine()); break;
        case ScriptCommand::Sound:
            WriteOutput(command, sounds_.Report(command.timed, Origin()));
            break;
        case ScriptCommand::Frames:
            frames_ = command;
            framesSeen_ = ScreenRevisions{};
            WriteFrameIfChanged();
            break;
        default: break;
    }
}

// Each look of the screen as it was presented, pointer and all, numbered,
// with its moment on the script clock in DIR/frames.txt.
void Automation::WriteFrameIfChanged() {
    if (frames_.path.empty()) return;
    const ScreenRevisions now = ScreenRevisions::Now();
    if (now == framesSeen_) return;
    framesSeen_ = now;
    char name[32];
    std::snprintf(name, sizeof name, "%06d.png", ++frameNumber_);
    const std::string file = frames_.path + "/" + name;
    std::FILE* list = OpenOutputFile(frames_.path + "/frames.txt", true);
    const bool written = WriteScreenshot(file, true) && list != nullptr &&
                         std::fprintf(list, "%s %.6f\n", name, ScriptNow()) > 0;
    if (list != nullptr) std::fclose(list);
    if (!written) {
        std::fprintf(stderr, "drmvl: script line %d: cannot write %s\n", frames_.line, file.c_str());
        frames_.path.clear();
    }
}

void Automation::WriteOutput(const ScriptCommand& command, const std::string& text) {
    if (command.path == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return;
    }
    std::FILE* file = OpenOutputFile(command.path);
    bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file != nullptr) written = std::fclose(file) == 0 && written;
    if (!written) std::fprintf(stderr, "drmvl: script line %d: cannot write %s\n", command.line, command.path.c_str());
}

std::unique_ptr<Backend> WithAutomation(std::unique_ptr<Backend> inner, const Options& options, AutomatedRun run) {
    return std::make_unique<Automation>(std::move(inner), options, run);
}
