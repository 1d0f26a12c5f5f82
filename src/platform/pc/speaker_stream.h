// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's commands on their way to an audio device's callback. The
// game thread hands each command over when the speaker sends it; the device
// thread renders a buffer at a time. A command that starts after a silence
// is placed a fixed lead after its call, on the callback's own timeline; a
// command that follows the one before is joined to it. The lead is what lets
// a row of tones join: each is called only when the one before has sounded on
// the clock, while the callback renders a whole buffer ahead, so without it
// the buffer holding a tone's end is filled up with silence before the next
// tone arrives.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/pc/speaker.h"
#include "platform/pc/speaker_synth.h"

class SpeakerStream {
public:
    SpeakerStream(int sampleRate, bool speakerFilter, double leadSeconds);

    // Game thread: a command as the speaker sends it; `now` in seconds on the
    // clock the device thread's `now` is read from.
    void Take(const ToneCommand& command, double now);
    // Device thread: the next buffer, whose first sample goes out at `now`.
    void Render(std::int16_t* out, int count, int amplitude, double now);

    // Samples of silence rendered since the last sound or command.
    std::int64_t QuietSamples() const { return quiet_.load(); }
    bool Waiting() const;  // commands handed over that no buffer has taken yet
    void SetLead(double seconds) { lead_ = seconds; }

    // What the renders measured since the last call.
    struct Figures {
        std::int64_t buffers = 0;
        int tones = 0;                 // tones placed after a silence, at their time
        double longestLead = 0;        // seconds from a call to the tone's first sample
        double shortestLead = 0;
        int behind = 0;                // placed later: the device still played what came before
        double longestBehind = 0;      // seconds from the call
        int gaps = 0;                  // tones of a row that came too late to join
        std::int64_t longestGap = 0;   // samples
    };
    Figures TakeFigures();

private:
    struct Arrival {
        ToneCommand command;
        double calledAt;
    };

    int rate_;
    std::atomic<double> lead_;
    mutable std::mutex lock_;         // guards arrivals_ and figures_
    std::vector<Arrival> arrivals_;
    Figures figures_;
    std::vector<Arrival> taken_;      // the device thread's own
    SpeakerSynth synth_;              // the device thread's own
    std::atomic<std::int64_t> quiet_{0};
};
