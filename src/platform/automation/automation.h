// The automation layer: one input layer above either backend. It runs the
// input script, records the run, keeps the sound log for the script's
// `sound` command and carries out the output commands, the same way over
// the window and over the headless machine.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "platform/automation/recorder.h"
#include "platform/automation/script.h"
#include "platform/automation/sound_log.h"
#include "platform/backend.h"
#include "platform/pc/options.h"
#include "platform/pc/screen_revisions.h"

// A program run ends headless without a script at the first read of input;
// a test's headless machine lets input reads find nothing instead.
enum class AutomatedRun { Program, Test };

class Automation : public Backend, private BackendListener {
public:
    // Reads options.script and opens options.record (either failing: a
    // message and status 2). Headless, the end of the script ends the
    // program; in a window the player takes over.
    Automation(std::unique_ptr<Backend> inner, const Options& options, AutomatedRun run);

    // For in-process tests: runs this script from its first line.
    void SetScript(std::unique_ptr<std::istream> source);
    const SoundLog& Sounds() const { return sounds_; }
    // Whether a script is running (the page adds to it or starts another).
    bool ScriptRunning() const override { return script_ && !script_->Ended(); }
    Backend& Inner() { return *inner_; }

    bool OpenDisplay() override { return inner_->OpenDisplay(); }
    bool MouseDriverInstalled() override { return inner_->MouseDriverInstalled(); }
    double Now() override { return inner_->Now(); }
    double StartSecondsSinceMidnight() override;
    std::string StartDate() override;
    void Poll(PollKind kind) override;
    void WaitUntil(double t) override;
    void FrameChanged() override { inner_->FrameChanged(); }
    void HoldTextScreen() override;
    [[noreturn]] void Exit(int status) override;

private:
    void HostScreenshotSaved(const std::string& file) override;
    // Seconds on the script clock: the script's own clock line, else the
    // machine's time of day at its start, plus the machine time.
    double ScriptNow();
    double Origin();  // the script clock at machine time 0
    void Output(const ScriptCommand& command);
    void WriteOutput(const ScriptCommand& command, const std::string& text);
    std::string StateLine();

    struct MouseLook {
        int x, y, buttons;
        bool operator==(const MouseLook&) const = default;
    };
    static MouseLook LookNow();
    void NoteIdle(PollKind kind);
    bool HeldAtNextMoment();
    double heldAt_ = -1;
    int heldPolls_ = 0;  // polls in a row held at heldAt_

    ScreenRevisions seen_;
    int idlePolls_ = 0;  // input polls in a row with nothing else between them
    void WriteFrameIfChanged();
    ScriptCommand frames_;  // the frames command in force; an empty path when none
    ScreenRevisions framesSeen_;
    int frameNumber_ = 0;

    std::unique_ptr<Backend> inner_;
    bool headless_;
    std::unique_ptr<ScriptRunner> script_;
    std::unique_ptr<Recorder> recorder_;
    SoundLog sounds_;
    bool mouseChanged_ = false;  // by the host or the script since the game's last read
};

// The one place the layer goes on: the backend the program or a test runs on.
std::unique_ptr<Backend> WithAutomation(std::unique_ptr<Backend> inner, const Options& options,
                                        AutomatedRun run = AutomatedRun::Program);
