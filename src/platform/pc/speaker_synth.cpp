// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using speaker_steps::Phases;
using speaker_steps::Reach;
using speaker_steps::Width;
constexpr int RingSize = 4 * Reach;
constexpr std::int64_t RingMask = RingSize - 1;
// The mask stands in for a modulo only with a power of two. The 128 slots also leave room for the
// 64 samples a step touches without running into ones not yet played.
static_assert((RingSize & (RingSize - 1)) == 0 && RingSize > 2 * Reach + 1);

constexpr double HighPassHertz = 120.0;
constexpr double LowPassHertz = 4800.0;

}  // namespace

SpeakerSynth::SpeakerSynth(int sampleRate, bool speakerFilter)
    : rate_(sampleRate > 0 ? sampleRate : 44100), filter_(speakerFilter), ring_(RingSize, 0.0) {
    // Butterworth sections by the bilinear transform with the corner prewarped.
    const double pi = std::numbers::pi;
    {
        const double k = std::tan(pi * HighPassHertz / rate_);
        // First-order high-pass, with the unused second-order terms left at 0.
        sections_.push_back(Section{1 / (1 + k), -1 / (1 + k), 0, (k - 1) / (k + 1), 0});
    }
    auto biquad = [&](double hertz, double q, bool high) {
        const double w = 2 * pi * hertz / rate_;
        const double cosw = std::cos(w), alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        const double b0 = (high ? (1 + cosw) : (1 - cosw)) / 2;
        const double b1 = high ? -(1 + cosw) : (1 - cosw);
        sections_.push_back(Section{b0 / a0, b1 / a0, b0 / a0, -2 * cosw / a0, (1 - alpha) / a0});
    };
    // A quality of 1 together with the first-order section above makes a third-order Butterworth
    // high-pass; 1/√2 makes the low-pass a second-order one.
    biquad(HighPassHertz, 1.0, true);
    biquad(LowPassHertz, std::numbers::sqrt2 / 2, false);
}

std::int64_t SpeakerSynth::QueueEnd() const {
    if (!queue_.empty()) return queue_.back().start + queue_.back().command.samples;
    return active_ ? end_ : 0;
}

std::int64_t SpeakerSynth::Queue(const ToneCommand& command) {
    // lastEnd_ still remembers where the sound stopped after the queue has run dry, which is what
    // lets a late command's gap be measured.
    const std::int64_t end = std::max(QueueEnd(), lastEnd_);
    // Samples before generated_ are already drawn. If the last command ended at 1000 and 1100 is
    // the next to draw, the start is 1100 and the gap returned is 100.
    const std::int64_t start = std::max(end, generated_);
    if (command.samples > 0) {
        queue_.push_back(Scheduled{command, start});
        lastEnd_ = start + command.samples;
    }
    return start - end;
}

void SpeakerSynth::QueueAt(std::int64_t position, const ToneCommand& command) {
    if (command.samples <= 0) return;
    const std::int64_t start = std::max({position, QueueEnd(), generated_});
    queue_.push_back(Scheduled{command, start});
    lastEnd_ = start + command.samples;
}

// The last step's tail must have gone out too, not just the commands.
bool SpeakerSynth::Quiet() const { return !active_ && queue_.empty() && output_ > lastStep_; }

// Adds only the difference from an ideal step; Generate adds the ideal level itself. An edge at
// 100.25 uses row 128 and touches samples 69 to 132.
void SpeakerSynth::Edge(double time, double height) {
    const double whole = std::floor(time);
    const double position = (time - whole) * Phases;
    // Keeps row q + 1 inside the table, which has Phases + 1 rows.
    const int q = std::min(static_cast<int>(position), Phases - 1);
    const auto weight = static_cast<float>(position - q);
    const float* r0 = speaker_steps::Residues[q];
    const float* r1 = speaker_steps::Residues[q + 1];
    const std::int64_t first = static_cast<std::int64_t>(whole) - Reach + 1;
    const auto h = static_cast<float>(height);
    for (int m = 0; m < Width; ++m) {
        const float residue = r0[m] + weight * (r1[m] - r0[m]);
        ring_[static_cast<std::size_t>((first + m) & RingMask)] += h * residue;
    }
    lastStep_ = first + Width - 1;
}

void SpeakerSynth::StartCommand(const Scheduled& next) {
    const double start = static_cast<double>(next.start);
    const int divisor = next.command.divisor;
    // A tone above half the sample rate cannot be drawn: it is silence.
    const bool sounds = divisor > 0 && SpeakerFrequency(divisor) < rate_ / 2.0;
    if (!sounds) {
        // Steps from the current level, 1 or -1, back to 0.
        if (level_ != 0) Edge(start, -level_);
        level_ = 0;
        divisor_ = 0;
    } else {
        // Half a period in samples, kept fractional so that the pitch does not drift: divisor 1491
        // at 48000 gives about 29.99.
        const double half = divisor * static_cast<double>(rate_) / (2 * SpeakerClock);
        if (level_ == 0) {
            Edge(start, 1.0);
            level_ = 1;
            nextEdge_ = start + half;
        } else if (divisor != divisor_) {
            // The counter takes the new divisor without restarting the wave.
            nextEdge_ = start + (nextEdge_ - start) / halfPeriod_ * half;
        }
        halfPeriod_ = half;
        divisor_ = divisor;
    }
    active_ = true;
    end_ = next.start + next.command.samples;
}

// Places the steps due before sample k, then k's level in the ideal wave.
void SpeakerSynth::Generate() {
    const std::int64_t k = generated_;
    const double now = static_cast<double>(k);
    // Each pass handles one event, in time order, until none is left before k; several can fall
    // between two samples.
    for (;;) {
        if (active_) {
            // An edge exactly on k waits for the next sample, matching the table, where the ideal
            // wave changes at the first whole sample after an edge.
            if (level_ != 0 && nextEdge_ < now && nextEdge_ < static_cast<double>(end_)) {
                Edge(nextEdge_, -2 * level_);
                level_ = -level_;
                nextEdge_ += halfPeriod_;
                continue;
            }
            if (end_ >= k) break;
            active_ = false;
            // Level and phase are kept for StartCommand to carry on from; dropping to 0 first
            // would put a click between joined tones.
            if (!queue_.empty() && queue_.front().start == end_) continue;  // joins on
            if (level_ != 0) Edge(static_cast<double>(end_), -level_);
            level_ = 0;
            divisor_ = 0;
            continue;
        }
        if (queue_.empty() || queue_.front().start >= k) break;
        const Scheduled next = queue_.front();
        queue_.pop_front();
        StartCommand(next);
    }
    // Added, not assigned, because the slot may already hold residues of nearby edges.
    ring_[static_cast<std::size_t>(k & RingMask)] += level_;
    ++generated_;
}

// Draws 32 samples ahead of the one going out, since an edge just before sample k already changes
// sample k - 32. After that no later edge can reach the slot being read.
double SpeakerSynth::Next() {
    while (generated_ <= output_ + Reach) Generate();
    double& slot = ring_[static_cast<std::size_t>(output_ & RingMask)];
    const double value = slot;
    // Cleared because the same slot serves the sample 128 places on, and everything is added into
    // it.
    slot = 0;
    ++output_;
    return value;
}

void SpeakerSynth::Render(float* out, int count) {
    for (int i = 0; i < count; ++i) {
        double value = Next();
        if (filter_)
            for (Section& section : sections_) value = section.Run(value);
        out[i] = static_cast<float>(value);
    }
    // A filter left to die away in silence would end in denormals.
    if (filter_ && Quiet()) {
        // The memories are zeroed only once all are below 1e-12, too small to be heard as a cut.
        bool settled = true;
        for (const Section& section : sections_)
            settled = settled && std::abs(section.z1) < 1e-12 && std::abs(section.z2) < 1e-12;
        if (settled)
            for (Section& section : sections_) section.z1 = section.z2 = 0;
    }
}

void SpeakerSynth::Render(std::int16_t* out, int count, int amplitude) {
    const double scale = std::clamp(amplitude, 0, 32767);
    // Converts in blocks of 256, so a buffer of whatever length needs no allocation.
    float block[256];
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, 256);
        Render(block, n);
        for (int i = 0; i < n; ++i) {
            const double value = std::round(block[i] * scale);
            // Band-limited steps and the filter can overshoot 1, and a value outside the 16-bit
            // range must not reach the cast.
            out[done + i] = static_cast<std::int16_t>(std::clamp(value, -32767.0, 32767.0));
        }
        done += n;
    }
}
