// SPDX-License-Identifier: GPL-2.0-or-later
// The automation layer: one layer above any backend, handed the machine it
// works. It runs the input script, records the run as what the machine was
// handed at each read, replays such a recording, keeps the sound log for the
// script's `sound` command and carries out the output commands, the same way
// over the window, the page and the headless machine.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/automation/recorder.h"
#include "platform/automation/recording.h"
#include "platform/automation/script_runner.h"
#include "platform/automation/sound_log.h"
#include "platform/backend.h"
#include "platform/pc/host_input.h"
#include "platform/pc/options.h"
#include "platform/pc/pc_machine.h"
#include "platform/pc/screen_revisions.h"

// A program run ends headless without a script at the first read of input;
// a test's headless machine lets input reads find nothing instead, and keeps
// every sound for the test to look at.
enum class AutomatedRun { Program, Test };

class Automation : public Backend, private BackendListener, private HostInputTap {
public:
    // Reads options.script (a recording is replayed, anything else run as a
    // script) and opens options.record; either failing: a message and
    // status 2. Headless, the end of the script ends the program; in a
    // window the player takes over.
    Automation(Machine& machine, std::unique_ptr<Backend> inner, const Options& options, AutomatedRun run);
    ~Automation() override;
    Automation(const Automation&) = delete;
    Automation& operator=(const Automation&) = delete;

    // Runs this script from its first line.
    void SetScript(std::unique_ptr<std::istream> source);
    const SoundLog& Sounds() const { return sounds_; }
    Backend& Inner() { return *inner_; }

    bool OpenDisplay() override;
    bool MouseDriverInstalled() override;
    double Now() override;
    double StartSecondsSinceMidnight() override;
    std::string StartDate() override;
    void Poll(PollKind kind) override;
    void WaitUntil(double t) override;
    void FrameChanged() override { inner_->FrameChanged(); }
    void HoldTextScreen() override;
    void Notice(const std::string& text) override { inner_->Notice(text); }
    [[noreturn]] void Exit(int status) override;

private:
    // What the backend asks and tells.
    void HostScreenshotSaved(const std::string& file) override;
    bool ScriptRunning() const override { return script_ && !script_->Ended(); }
    bool AddScript(const std::string& lines) override;
    std::string StateLine() override;
    void Ending(int status) override;

    // The door of the keyboard and the mouse driver.
    bool Key(const std::string& key) override;
    bool Motion(double dx, double dy) override;
    bool HostButtons(int bits) override;
    bool ScriptButtons(int bits) override;
    bool Place(int x, int y) override;
    bool Door(const RecordItem& item);

    // ---- Reads --------------------------------------------------------------
    void BeginRead(ReadKind kind, double waitedFor);
    void EndRead();
    void ScriptedPoll(PollKind kind);
    void ScriptedWait(double t);
    // The clock as the host has it now: the replay's, else the backend's.
    double HostNow();
    // The moment of an output command: the host's clock, written down first
    // when the recording's clock would not show it.
    double OutputMoment();
    std::uint64_t Checkpoint();
    void Record(const RecordItem& item);
    void RecordOutput(const std::string& command);
    void StopRecordingOnFailure();

    // ---- Replays ------------------------------------------------------------
    void StartReplay(std::istream& source, const std::string& header, const std::string& path);
    void PlayRead();
    void ReplayRanOut();
    [[noreturn]] void Parted(const std::string& what);
    [[noreturn]] void ReplayDone(int status);
    bool Replaying() const { return replay_ != nullptr && !replayOver_; }

    // ---- Scripts ------------------------------------------------------------
    // Seconds on the script clock: the script's own clock line, else the
    // machine's time of day at its start, plus the machine time.
    double ScriptNow() { return Origin() + HostNow(); }
    double Origin();  // the script clock at machine time 0
    void Output(const ScriptCommand& command, double moment);
    void WriteOutput(const ScriptCommand& command, const std::string& text);
    std::string StateLineAt(double moment);
    void NoteIdle(PollKind kind);
    bool HeldAtNextMoment();
    void WriteFrameIfChanged();

    Machine& machine_;
    std::unique_ptr<Backend> inner_;
    Options options_;
    bool headless_;
    AutomatedRun run_;

    // The machine's clock between reads: the backend's, or held at the last
    // read's while recording or replaying, so the two runs read the same.
    double clock_ = 0;
    bool exactClock_ = false;
    long long reads_ = 0;
    bool inRead_ = false;
    ReadKind readKind_ = ReadKind::Clock;
    double expected_ = 0;  // the clock a replay would show at this point of the read
    bool checkpointDue_ = false;
    static constexpr int CheckpointEvery = 1000;
    int checkpoints_ = 0;

    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<Recording> replay_;
    std::string replayPath_;
    std::size_t nextRead_ = 0;  // index into replay_->reads
    bool replayOver_ = false;
    bool handing_ = false;       // the replay hands input: the door lets it in
    double join_ = 0;            // the speaker's join tolerance as recorded

    double heldAt_ = -1;
    int heldPolls_ = 0;  // polls in a row held at heldAt_
    ScreenRevisions seen_;
    int idlePolls_ = 0;  // input polls in a row with nothing else between them
    ScriptCommand frames_;  // the frames command in force; an empty path when none
    ScreenRevisions framesSeen_;
    int frameNumber_ = 0;

    std::unique_ptr<ScriptRunner> script_;
    std::stringstream* hostScript_ = nullptr;  // the source of the script the host (the page) started
    static int SoundCommandsIn(std::istream& source);
    void NoteSound(const SoundEvent& event);
    SoundLog sounds_;
    int soundsAhead_ = -1;  // `sound` commands still to come; -1: who knows
};

// The one place the layer goes on: the backend the program or a test runs on.
std::unique_ptr<Backend> WithAutomation(Machine& machine, std::unique_ptr<Backend> inner, const Options& options,
                                        AutomatedRun run = AutomatedRun::Program);
