// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/headless/headless.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "platform/pc/audio_out.h"
#include "platform/pc/devices.h"

namespace {

// Returned as seconds since midnight: 10 * 3600 = 36000. It is separate from now_, which starts at
// 0.
constexpr double StartSeconds = 10 * 3600.0;  // 10:00:00
constexpr const char* StartDay = "07-04-1991";
constexpr double StepOfAPoll = 0.001;
constexpr int SoundRate = 44100;

// What the speaker's sink is fed; shared with its callback so that it stays
// valid whichever backend is alive.
struct SoundRecord {
    std::int64_t samples = 0;
    AudioOut audioOut;  // --audio-out, on the virtual clock
};

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(const Options& options)
        : noVga_(options.noVga), noMouse_(options.noMouse), sound_(std::make_shared<SoundRecord>()) {
        // The sink captures this copy rather than the backend itself, so the speaker can still
        // call it after the backend is gone.
        std::shared_ptr<SoundRecord> record = sound_;
        // now_ is still 0 here, so sample 0 of the file is the start of the virtual clock.
        if (!options.audioOut.empty()) record->audioOut.Open(options.audioOut, options.speakerFilter, now_);
        TheSpeaker().SetSink(
            [record](const ToneCommand& command) {
                // Counted whether or not a sound file is open.
                record->samples += command.samples;
                record->audioOut.Take(command);
            },
            SoundRate);
    }

    std::int64_t Samples() const { return sound_->samples; }

    bool OpenDisplay() override { return !noVga_; }
    bool MouseDriverInstalled() override { return !noMouse_; }
    double Now() override { return now_; }
    double StartSecondsSinceMidnight() override { return StartSeconds; }
    std::string StartDate() override { return StartDay; }

    void Poll(PollKind) override { now_ += StepOfAPoll; }
    double PollStep() const override { return StepOfAPoll; }

    void WaitUntil(double t) override {
        // A moment already past leaves the clock alone, so time never runs backwards.
        if (t > now_) now_ = t;
    }

    // Short of t by two polls, so the wait still ends at the poll it would have.
    void IdleUntil(double t) override {
        // With t 10.5 ms ahead, floor gives 10 and 8 steps are taken, leaving 2.5 ms for ordinary
        // polls to cover. Whole steps keep the clock on the moments that polling would reach.
        const double steps = std::floor((t - now_) / StepOfAPoll) - 2;
        // A wait of less than three steps gives zero or a negative count and is left entirely to
        // the polls.
        if (steps > 0) now_ += steps * StepOfAPoll;
    }

    void FrameChanged() override {}
    void HoldTextScreen() override {}

    [[noreturn]] void Exit(int status) override {
        if (listener_ != nullptr) listener_->Ending(status);
        // std::exit does not destroy local objects, so the sound file is completed here
        // explicitly, after the listener has heard of the ending.
        sound_->audioOut.Close();
        std::fflush(stdout);
        std::cout.flush();
        std::fflush(stderr);
        std::exit(status);
    }

private:
    bool noVga_, noMouse_;
    double now_ = 0;
    std::shared_ptr<SoundRecord> sound_;
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(const Options& options) {
    return std::make_unique<HeadlessBackend>(options);
}

std::int64_t HeadlessSampleCount(const Backend& backend) {
    // The pointer form of the cast yields null for another type instead of throwing, which is what
    // leads to the 0.
    const auto* headless = dynamic_cast<const HeadlessBackend*>(&backend);
    return headless != nullptr ? headless->Samples() : 0;
}
