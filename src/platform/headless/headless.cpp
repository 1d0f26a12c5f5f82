#include "platform/headless/headless.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "platform/pc/audio_out.h"
#include "platform/pc/devices.h"
#include "platform/script.h"

namespace {

constexpr double StartSeconds = 10 * 3600.0;  // 10:00:00
constexpr const char* StartDay = "07-04-1991";
constexpr double PollStep = 0.001;
constexpr int SoundRate = 44100;

// What the speaker reports; shared with the speaker's callbacks so they stay
// valid whichever backend is alive.
struct SoundRecord {
    std::vector<SoundEvent> events;
    std::size_t reported = 0;  // events already written by a sound command
    std::int64_t samples = 0;
    AudioOut audioOut;  // --audio-out, on the virtual clock
};

std::string Compact(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(const Options& options)
        : noVga_(options.noVga), noMouse_(options.noMouse), sound_(std::make_shared<SoundRecord>()) {
        std::shared_ptr<SoundRecord> record = sound_;
        TheSpeaker().SetLog([record](const SoundEvent& event) { record->events.push_back(event); });
        if (!options.audioOut.empty()) record->audioOut.Open(options.audioOut, options.speakerFilter, now_);
        TheSpeaker().SetSink(
            [record](const ToneCommand& command) {
                record->samples += command.samples;
                record->audioOut.Take(command);
            },
            SoundRate);
        if (!options.script.empty()) SetScript(OpenScriptSource(options.script));
    }

    void SetScript(std::unique_ptr<std::istream> source) {
        ScriptRunner::Hooks hooks;
        hooks.soundReport = [this] { return SoundReport(); };
        hooks.exit = [this](int status) { Exit(status); };
        script_ = std::make_unique<ScriptRunner>(std::move(source), hooks);
    }

    const SoundRecord& Sound() const { return *sound_; }

    bool OpenDisplay() override { return !noVga_; }
    bool MouseDriverInstalled() override { return !noMouse_; }
    double Now() override { return now_; }
    double StartSecondsSinceMidnight() override { return StartSeconds; }
    std::string StartDate() override { return StartDay; }

    void Poll(PollKind kind) override {
        now_ += PollStep;
        if (script_) script_->OnInputPoll(kind, now_);
    }

    void WaitUntil(double t) override {
        if (t > now_) now_ = t;
    }

    void FrameChanged() override {}
    void HoldTextScreen() override {}

    [[noreturn]] void Exit(int status) override {
        sound_->audioOut.Close();
        std::fflush(stdout);
        std::cout.flush();
        std::fflush(stderr);
        std::exit(status);
    }

private:
    std::string SoundReport() {
        std::vector<SoundEvent> fresh(sound_->events.begin() + static_cast<std::ptrdiff_t>(sound_->reported),
                                      sound_->events.end());
        sound_->reported = sound_->events.size();
        return FormatSoundEvents(fresh);
    }

    bool noVga_, noMouse_;
    double now_ = 0;
    std::shared_ptr<SoundRecord> sound_;
    std::unique_ptr<ScriptRunner> script_;
};

HeadlessBackend& Installed() {
    auto* headless = dynamic_cast<HeadlessBackend*>(&TheBackend());
    if (!headless) {
        std::fputs("drmvl: the installed backend is not the headless machine\n", stderr);
        std::abort();
    }
    return *headless;
}

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(const Options& options) {
    auto backend = std::make_unique<HeadlessBackend>(options);
    // Nothing would ever come to read: a run without a script ends as an
    // empty script does, instead of spinning on its virtual clock for ever.
    if (options.script.empty()) backend->SetScript(std::make_unique<std::istringstream>(""));
    return backend;
}

std::unique_ptr<Backend> CreateTestHeadlessBackend(const Options& options) {
    return std::make_unique<HeadlessBackend>(options);
}

void HeadlessSetScript(const std::string& text) {
    Installed().SetScript(std::make_unique<std::istringstream>(text));
}

const std::vector<SoundEvent>& HeadlessSoundEvents() { return Installed().Sound().events; }
std::int64_t HeadlessSampleCount() { return Installed().Sound().samples; }

std::string FormatSoundEvents(const std::vector<SoundEvent>& events) {
    std::string text;
    for (const SoundEvent& event : events) {
        switch (event.kind) {
            case SoundEvent::Tone: text += "tone " + Compact(event.frequency) + " " + Compact(event.ticks); break;
            case SoundEvent::Bell: text += "bell"; break;
            case SoundEvent::Beep: text += "beep"; break;
        }
        text += '\n';
    }
    return text;
}
