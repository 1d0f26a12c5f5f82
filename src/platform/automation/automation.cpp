// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/automation/automation.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

#include "platform/automation/platform_state.h"
#include "platform/pc/clock.h"
#include "platform/pc/devices.h"
#include "platform/pc/files.h"
#include "platform/screen_capture.h"

Automation::Automation(Machine& machine, std::unique_ptr<Backend> inner, const Options& options, AutomatedRun run)
    : machine_(machine),
      inner_(std::move(inner)),
      options_(options),
      headless_(options.headless || run == AutomatedRun::Test),
      run_(run) {
    inner_->SetListener(this);
    // Headless, every sound is kept for the tests and the `sound` command;
    // a window keeps them only for a script.
    if (headless_) machine_.speaker.SetLog([this](const SoundEvent& event) { NoteSound(event); });
    // Nothing would ever come to read: a headless run without a script ends
    // as an empty script does, instead of spinning on its virtual clock for ever.
    if (headless_ && options.script.empty() && run == AutomatedRun::Program)
        SetScript(std::make_unique<std::istringstream>(""));
    if (!options.script.empty()) {
        std::unique_ptr<std::istream> source = OpenScriptSource(options.script);
        std::string first;
        // Standard input cannot be read twice: only a file is looked at for a recording.
        if (options.script != "-" && std::getline(*source, first) && IsRecordingHeader(first)) {
            StartReplay(*source, first, options.script);
        } else {
            if (options.script != "-") {
                source->clear();
                source->seekg(0);
                soundsAhead_ = SoundCommandsIn(*source);
                source->clear();
                source->seekg(0);
            }
            SetScript(std::move(source));
        }
    }
    if (options.verify && !replay_) {
        std::fprintf(stderr, "drmvl: --verify: %s is not a recording\n", options.script.c_str());
        std::exit(2);
    }
    if (!options.record.empty() && replay_) {
        // The replay hands what the recording holds: a second one would say nothing new.
        std::fprintf(stderr, "drmvl: --record: %s is already a recording\n", options.script.c_str());
        std::exit(2);
    }
    if (!options.record.empty()) {
        std::string why;
        recorder_ = Recorder::Create(options.record, why);
        if (!recorder_) {
            std::fprintf(stderr, "drmvl: cannot write the recording %s: %s\n", options.record.c_str(), why.c_str());
            std::exit(2);
        }
        Recording start;
        start.clockStart = StartSecondsSinceMidnight();
        start.date = StartDate();
        start.hasSeed = SeedGiven();
        start.seed = GivenSeed();
        start.step = inner_->PollStep();
        start.vga = !options.noVga;
        start.mouse = !options.noMouse;
        start.words = options.gameWords;
        recorder_->Header(start, CheckpointEvery);
        StopRecordingOnFailure();
    }
    exactClock_ = recorder_ || replay_;
    clock_ = replay_ ? 0 : inner_->Now();
    if (exactClock_) {
        machine_.keyboard.SetTap(this);
        machine_.mouse.SetTap(this);
    }
}

// A layer put in place of this one has its own door by now.
Automation::~Automation() {
    if (machine_.keyboard.Tap() == this) machine_.keyboard.SetTap(nullptr);
    if (machine_.mouse.Tap() == this) machine_.mouse.SetTap(nullptr);
}

// The `sound` commands a script file holds: once the last has run, no
// command can ask for a sound again.
int Automation::SoundCommandsIn(std::istream& source) {
    int count = 0;
    std::string line;
    for (int number = 1; std::getline(source, line); ++number) {
        std::deque<ScriptCommand> commands;
        if (!ParseScriptLine(line, number, commands)) continue;  // refused when the script gets there
        for (const ScriptCommand& command : commands) count += command.kind == ScriptCommand::Sound;
    }
    return count;
}

// A test looks at every sound; a program keeps only those a `sound` command
// may still report. A script from standard input or the page may always
// bring one more.
void Automation::NoteSound(const SoundEvent& event) {
    if (run_ == AutomatedRun::Program && soundsAhead_ == 0) return;
    sounds_.Add(event);
}

void Automation::SetScript(std::unique_ptr<std::istream> source) {
    hostScript_ = nullptr;
    ScriptRunner::Hooks hooks;
    hooks.output = [this](const ScriptCommand& command) { Output(command, OutputMoment()); };
    hooks.exit = [this](int status) {
        inner_->Exit(status);
        std::exit(status);  // Exit never returns
    };
    // Headless, the clock may go forward to where a recording saw the game
    // read it (a window spends real time drawing); a window keeps its own.
    if (headless_) hooks.sync = [this](double t) { inner_->WaitUntil(t); };
    hooks.mouseInput = [this](int held, int released) {
        MouseDriver& mouse = machine_.mouse;
        mouse.SetButtons(mouse.HostButtons() & ~released);
        mouse.SetScriptButtons(held);
        inner_->FrameChanged();
    };
    if (!headless_) {
        hooks.ended = [this] {
            machine_.speaker.SetLog(nullptr);
            sounds_ = SoundLog{};
            machine_.mouse.SetScriptButtons(0);
        };
    }
    script_ = std::make_unique<ScriptRunner>(
        std::move(source), ScriptDevices{machine_.keyboard, machine_.mouse, machine_.mouseReads}, hooks);
    script_->SetClockOrigin(Origin());
    machine_.speaker.SetLog([this](const SoundEvent& event) { NoteSound(event); });
    if (script_->HasSeed()) GiveSeed(script_->Seed());
}

bool Automation::AddScript(const std::string& lines) {
    if (Replaying()) return false;
    if (ScriptRunning() && hostScript_ == nullptr) return false;  // these lines follow the other script
    if (ScriptRunning()) {
        hostScript_->clear();
        *hostScript_ << lines;
        return true;
    }
    auto source = std::make_unique<std::stringstream>();
    *source << lines;
    std::stringstream* started = source.get();
    soundsAhead_ = -1;  // the page may add a sound command at any time
    SetScript(std::move(source));
    hostScript_ = started;
    return true;
}

// ---- What the machine asks of its host -----------------------------------------

// The host may set how the speaker joins its tones as it opens the display
// (the window's sound device): that is the machine's, and recorded.
bool Automation::OpenDisplay() {
    BeginRead(ReadKind::Display, 0);
    const bool open = inner_->OpenDisplay();
    if (Replaying()) {
        machine_.speaker.SetJoinTolerance(join_);
        PlayRead();
    } else if (recorder_ && machine_.speaker.JoinTolerance() != join_) {
        join_ = machine_.speaker.JoinTolerance();
        RecordItem item = MakeItem(RecordItem::Join);
        item.time = join_;
        Record(item);
    }
    EndRead();
    return replay_ ? replay_->vga : open;
}

bool Automation::MouseDriverInstalled() {
    return replay_ ? replay_->mouse : inner_->MouseDriverInstalled();
}

double Automation::Now() { return exactClock_ ? clock_ : inner_->Now(); }

// Headless, a script's clock line sets the machine's start; a window keeps
// the real time of day and takes the line only for the script's own times.
// A replay starts where its recording did, in a window too.
double Automation::StartSecondsSinceMidnight() {
    if (replay_) return replay_->clockStart;
    if (headless_ && script_ && script_->HasClock()) return script_->ClockStart();
    return inner_->StartSecondsSinceMidnight();
}

std::string Automation::StartDate() {
    if (replay_) return replay_->date;
    if (headless_ && script_ && script_->HasClock()) return script_->ClockDate();
    return inner_->StartDate();
}

double Automation::Origin() {
    return script_ && script_->HasClock() ? script_->ClockStart() : StartSecondsSinceMidnight();
}

double Automation::HostNow() { return Replaying() ? expected_ : inner_->Now(); }

// ---- Reads -----------------------------------------------------------------------

void Automation::BeginRead(ReadKind kind, double waitedFor) {
    ++reads_;
    inRead_ = true;
    readKind_ = kind;
    if (!exactClock_) return;
    expected_ = SteppedClock(clock_, kind, waitedFor, replay_ ? replay_->step : inner_->PollStep());
    checkpointDue_ = reads_ % CheckpointEvery == 0;
    if (recorder_) recorder_->BeginRead(reads_, kind);
}

void Automation::EndRead() {
    inRead_ = false;
    if (!exactClock_) return;
    if (Replaying()) {
        clock_ = expected_;
        // A replay in a window keeps the recording's pace.
        if (inner_->Now() < clock_) inner_->WaitUntil(clock_);
        return;
    }
    const double now = inner_->Now();
    if (replay_) {  // over: the player goes on from the replay's clock
        clock_ = now > clock_ ? now : clock_;
        return;
    }
    // Recording from here on.
    if (now != expected_) Record(TimeItem(now));
    clock_ = now;
    if (recorder_ && (recorder_->HandedInput() || checkpointDue_))
        Record(CheckItem(Checkpoint()));
    if (recorder_) recorder_->EndRead();
    StopRecordingOnFailure();
}

void Automation::Poll(PollKind kind) {
    BeginRead(ReadKindOf(kind), 0);
    if (Replaying())
        PlayRead();
    else
        ScriptedPoll(kind);
    EndRead();
}

void Automation::WaitUntil(double t) {
    BeginRead(ReadKind::Wait, t);
    if (Replaying())
        PlayRead();
    else
        ScriptedWait(t);
    EndRead();
}

void Automation::HoldTextScreen() {
    BeginRead(ReadKind::Hold, 0);
    if (Replaying()) {
        PlayRead();
    } else if (script_) {
        script_->OnTextScreenHeld(inner_->Now());
    }
    inner_->HoldTextScreen();
    EndRead();
}

// The game ends the program: the output commands due now are carried out
// first (the screen they show is the last one), then the recording ends.
void Automation::Exit(int status) {
    BeginRead(ReadKind::Exit, 0);
    if (Replaying()) {
        PlayRead();
        const Recording& recording = *replay_;
        if (!recording.ended || recording.endReads != reads_ || recording.endStatus != status)
            Parted("the game ended the program with status " + std::to_string(status) +
                   (recording.ended ? ", the recording ends at read " + std::to_string(recording.endReads) +
                                          " with status " + std::to_string(recording.endStatus)
                                    : ", the recording does not end here"));
        if (Checkpoint() != recording.endHash) Parted("the last checkpoint differs");
        ReplayDone(status);
    }
    if (script_) script_->OnTextScreenHeld(inner_->Now());
    inRead_ = false;
    if (recorder_) {
        const double now = inner_->Now();
        if (now != expected_) Record(TimeItem(now));
        clock_ = now;
        recorder_->End(reads_, status, Checkpoint());
        StopRecordingOnFailure();
        recorder_.reset();
    }
    inner_->Exit(status);
    std::exit(status);  // Exit never returns
}

// The host ends the program (a script's end or quit, the window closed)
// inside a read: the recording says so at that read.
void Automation::Ending(int status) {
    if (!recorder_ || !inRead_) return;
    const double now = inner_->Now();
    if (now != expected_) Record(TimeItem(now));
    Record(CheckItem(Checkpoint()));
    RecordItem close = MakeItem(RecordItem::Close);
    close.status = status;
    Record(close);
    recorder_->EndRead();
    StopRecordingOnFailure();
    recorder_.reset();
}

// A hash of what the game shows and holds: its state line and the screen.
std::uint64_t Automation::Checkpoint() {
    ++checkpoints_;
    Fnv64 hash;
    const std::string state = StateLineAt(expected_);
    hash.Add(state.data(), state.size());
    const ScreenImage screen = CaptureScreen(false);
    hash.Add(&screen.width, sizeof screen.width);
    hash.Add(&screen.height, sizeof screen.height);
    hash.Add(screen.indices.data(), screen.indices.size());
    hash.Add(screen.palette.data(), sizeof screen.palette);
    return hash.Value();
}

void Automation::Record(const RecordItem& item) {
    if (item.kind == RecordItem::Time) expected_ = item.time;
    if (recorder_) recorder_->Add(item);
}

// Told once; the game plays on unrecorded.
void Automation::StopRecordingOnFailure() {
    if (!recorder_ || !recorder_->Failed()) return;
    const std::string message = "the recording " + recorder_->Path() + " stopped: " + recorder_->Error();
    std::fprintf(stderr, "drmvl: %s\n", message.c_str());
    std::fflush(stderr);
    inner_->Notice(message);
    recorder_.reset();
}

double Automation::OutputMoment() {
    if (Replaying()) return expected_;
    const double now = inner_->Now();
    if (recorder_ && inRead_ && now != expected_) Record(TimeItem(now));
    return now;
}

// ---- The door of the keyboard and the mouse ----------------------------------------

bool Automation::Door(const RecordItem& item) {
    if (Replaying() && !handing_) return false;  // the host is shut out of a replay
    Record(item);
    return true;
}

bool Automation::Key(const std::string& key) {
    RecordItem item = MakeItem(RecordItem::Key);
    item.key = key;
    return Door(item);
}

bool Automation::Motion(double dx, double dy) {
    RecordItem item = MakeItem(RecordItem::Move);
    item.dx = dx;
    item.dy = dy;
    return Door(item);
}

bool Automation::HostButtons(int bits) {
    RecordItem item = MakeItem(RecordItem::Buttons);
    item.bits = bits;
    return Door(item);
}

bool Automation::ScriptButtons(int bits) {
    RecordItem item = MakeItem(RecordItem::Held);
    item.bits = bits;
    return Door(item);
}

bool Automation::Place(int x, int y) {
    RecordItem item = MakeItem(RecordItem::Place);
    item.x = x;
    item.y = y;
    return Door(item);
}

void Automation::RecordOutput(const std::string& command) {
    RecordItem item = MakeItem(RecordItem::Out);
    item.command = command;
    Record(item);
}

// ---- Replays ---------------------------------------------------------------------

void Automation::StartReplay(std::istream& source, const std::string& header, const std::string& path) {
    auto recording = std::make_unique<Recording>();
    std::string why;
    if (!ParseRecording(header, source, *recording, why)) {
        std::fprintf(stderr, "drmvl: cannot replay the recording %s: %s\n", path.c_str(), why.c_str());
        std::exit(2);
    }
    replay_ = std::move(recording);
    replayPath_ = path;
    soundsAhead_ = 0;
    for (const RecordedRead& read : replay_->reads)
        for (const RecordItem& item : read.items)
            soundsAhead_ += item.kind == RecordItem::Out && item.command.compare(0, 6, "sound ") == 0;
    if (replay_->hasSeed) GiveSeed(replay_->seed);
    SetGameWords(replay_->words);
    // The recording's outputs are written as they were, sounds included.
    machine_.speaker.SetLog([this](const SoundEvent& event) { NoteSound(event); });
}

void Automation::PlayRead() {
    const std::vector<RecordedRead>& reads = replay_->reads;
    if (nextRead_ >= reads.size()) {
        if (!replay_->ended) return ReplayRanOut();
        if (readKind_ != ReadKind::Exit && reads_ >= replay_->endReads)
            Parted("the recording's game ended the program at read " + std::to_string(replay_->endReads) +
                   ", this one reads on");
        return;
    }
    const RecordedRead& read = reads[nextRead_];
    if (read.read != reads_) return;  // handed nothing
    ++nextRead_;
    if (read.kind != readKind_)
        Parted(std::string("it is a ") + ReadKindWord(readKind_) + " read here, a " + ReadKindWord(read.kind) +
               " read in the recording (line " + std::to_string(read.line) + ")");
    MouseDriver& mouse = machine_.mouse;
    for (const RecordItem& item : read.items) {
        handing_ = true;
        switch (item.kind) {
            case RecordItem::Key:
                if (item.key.size() == 2 && item.key[0] == '\0')
                    machine_.keyboard.PushScan(static_cast<unsigned char>(item.key[1]));
                else
                    machine_.keyboard.PushChar(item.key[0]);
                break;
            case RecordItem::Move: mouse.MoveByMickeys(item.dx, item.dy); break;
            case RecordItem::Buttons: mouse.SetButtons(item.bits); break;
            case RecordItem::Held: mouse.SetScriptButtons(item.bits); break;
            case RecordItem::Place: mouse.PlaceByHost(item.x, item.y); break;
            case RecordItem::Time: expected_ = item.time; break;
            case RecordItem::Join:
                join_ = item.time;
                machine_.speaker.SetJoinTolerance(join_);
                break;
            case RecordItem::Check:
                if (Checkpoint() != item.hash)
                    Parted("checkpoint " + std::to_string(checkpoints_) + " (line " + std::to_string(read.line) +
                           ") differs: the game's state or screen is not as recorded");
                break;
            case RecordItem::Close: handing_ = false; ReplayDone(item.status);
            case RecordItem::Out: {
                std::deque<ScriptCommand> commands;
                if (!ParseScriptLine(item.command, read.line, commands) || commands.size() != 1 ||
                    commands.front().IsInput() || commands.front().IsHeader())
                    Parted("line " + std::to_string(read.line) + " has an output command not understood");
                if (!options_.verify) Output(commands.front(), expected_);
                break;
            }
        }
        handing_ = false;
    }
}

// A recording cut short (its run was killed) ends where it stops: headless
// the program ends, in a window the player takes over.
void Automation::ReplayRanOut() {
    if (headless_) ReplayDone(0);
    replayOver_ = true;
}

void Automation::Parted(const std::string& what) {
    std::fprintf(stderr, "drmvl: the replay of %s parted from the recording at read %lld (checkpoint %d): %s\n",
                 replayPath_.c_str(), reads_, checkpoints_, what.c_str());
    std::fflush(stderr);
    replayOver_ = true;
    inner_->Exit(3);
    std::exit(3);
}

void Automation::ReplayDone(int status) {
    replayOver_ = true;
    if (options_.verify) {
        std::printf("drmvl: %s replays identical: %lld reads, %d checkpoints\n", replayPath_.c_str(), reads_,
                    checkpoints_);
        status = 0;
    }
    inner_->Exit(status);
    std::exit(status);
}

// ---- Scripts ---------------------------------------------------------------------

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
// stays there until it is carried out: a timed input then arrives before
// the game's clock shows a later tick than the script names, and a sync's
// read shows the very tick named. A game that has gone another way (so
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

void Automation::ScriptedPoll(PollKind kind) {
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
    WriteFrameIfChanged();
}

// A long wait (a tone, the music) stops at each moment a script's timed
// output command names, so that it sees the screen of that moment.
void Automation::ScriptedWait(double t) {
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
}

// The window's screenshot key, while recording: the state beside it, and
// both in the recording, so that a replay writes them again.
void Automation::HostScreenshotSaved(const std::string& file) {
    if (!recorder_) return;
    const double moment = OutputMoment();
    if (inRead_) RecordOutput("screenshot " + file);
    ScriptCommand state;
    state.kind = ScriptCommand::State;
    state.path = file.substr(0, file.find_last_of('.')) + ".json";
    Output(state, moment);
    checkpointDue_ = true;
}

std::string Automation::StateLineAt(double moment) {
    return WithPlatformFields(WriteState(), ClockReading(StartSecondsSinceMidnight() + moment), machine_.mouse) + "\n";
}

std::string Automation::StateLine() {
    std::string line = StateLineAt(HostNow());
    line.pop_back();
    return line;
}

void Automation::Output(const ScriptCommand& command, double moment) {
    if (recorder_ && inRead_) {
        const std::string word = command.kind == ScriptCommand::Screenshot ? "screenshot "
                                 : command.kind == ScriptCommand::State    ? "state "
                                 : command.kind == ScriptCommand::Sound    ? "sound "
                                                                           : "frames ";
        const std::string suffix = command.withPointer ? " pointer" : command.timed ? " timed" : "";
        const std::string path = command.kind == ScriptCommand::Frames && command.path.empty() ? "off" : command.path;
        RecordOutput(word + path + suffix);
    }
    switch (command.kind) {
        case ScriptCommand::Screenshot:
            if (!WriteScreenshot(command.path, command.withPointer))
                std::fprintf(stderr, "drmvl: script line %d: cannot write %s\n", command.line, command.path.c_str());
            break;
        case ScriptCommand::State: WriteOutput(command, StateLineAt(moment)); break;
        case ScriptCommand::Sound:
            WriteOutput(command, sounds_.Report(command.timed, Origin()));
            if (soundsAhead_ > 0) --soundsAhead_;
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

std::unique_ptr<Backend> WithAutomation(Machine& machine, std::unique_ptr<Backend> inner, const Options& options,
                                        AutomatedRun run) {
    return std::make_unique<Automation>(machine, std::move(inner), options, run);
}
