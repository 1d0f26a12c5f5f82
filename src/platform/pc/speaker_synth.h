// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's sound as samples: the timer's square wave with every edge at
// its exact time, each edge drawn as a band-limited step so nothing of the
// tone folds back below half the sample rate, then (optionally) the small
// speaker in its case: a third-order high-pass at 120 Hz and a second-order
// low-pass at 4.8 kHz.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/pc/speaker.h"
#include "platform/pc/speaker_steps.h"

class SpeakerSynth {
public:
    // Samples on either side of an edge that its band-limited step reaches:
    // a command can start no sooner than this many samples after the output.
    static constexpr int StepReach = speaker_steps::Reach;

    SpeakerSynth(int sampleRate, bool speakerFilter);

    // Appends a command where the last queued one ends. When the output has
    // already gone past that point it starts as soon as it can; the return
    // value is the silence this left before it (0 when it joined).
    std::int64_t Queue(const ToneCommand& command);
    // Queues a command to start at an output sample position, or as soon
    // after it as the queue and the output allow.
    void QueueAt(std::int64_t position, const ToneCommand& command);

    // The next samples, amplitude the level of the square wave's plateaus.
    void Render(std::int16_t* out, int count, int amplitude);
    // The same without the conversion, scaled so the plateaus are at +-1.
    void Render(float* out, int count);

    std::int64_t Position() const { return output_; }     // next sample to come out
    std::int64_t QueueEnd() const;                        // where the queued commands end
    // Nothing queued or sounding, and the last step has died away.
    bool Quiet() const;
    int SampleRate() const { return rate_; }

private:
    struct Scheduled {
        ToneCommand command;
        std::int64_t start;
    };
    double Next();  // one output sample, before the filter
    void Generate();
    void StartCommand(const Scheduled& next);
    void Edge(double time, double height);

    int rate_;
    bool filter_;
    std::deque<Scheduled> queue_;
    std::vector<double> ring_;   // steps and their residues, by output position
    std::int64_t output_ = 0;    // next sample to come out
    std::int64_t generated_ = 0; // next sample whose edges are still to place
    // The command sounding now.
    bool active_ = false;
    int divisor_ = 0;
    std::int64_t end_ = 0;
    double level_ = 0;           // the ideal wave's level: +1, -1 or 0
    double halfPeriod_ = 0;      // in samples
    double nextEdge_ = 0;
    std::int64_t lastStep_ = -StepReach * 4;  // the latest sample an edge reached
    std::int64_t lastEnd_ = 0;   // where the last command queued ends
    struct Section {
        double b0, b1, b2, a1, a2;
        double z1 = 0, z2 = 0;
        double Run(double x) {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };
    std::vector<Section> sections_;
};
