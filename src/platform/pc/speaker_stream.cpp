// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc/speaker_stream.h"

#include <algorithm>
#include <cmath>

// Carries tone commands from the game thread to the device thread and measures how well they
// arrive in time. Take appends each command with its call time under the lock; Render swaps the
// whole batch out, places it in the synth, draws the buffer and then merges its measurements into
// the shared figures. The lock is not held while sound is drawn, so neither thread waits on
// synthesis.
SpeakerStream::SpeakerStream(int sampleRate, bool speakerFilter, double leadSeconds)
    : rate_(sampleRate), lead_(leadSeconds), synth_(sampleRate, speakerFilter) {
    // Swapping keeps both capacities in use, so batches of up to 512 commands need no allocation
    // in either thread.
    arrivals_.reserve(512);
    taken_.reserve(512);
}

void SpeakerStream::Take(const ToneCommand& command, double now) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        arrivals_.push_back(Arrival{command, now});
    }
    quiet_ = 0;
}

bool SpeakerStream::Waiting() const {
    std::lock_guard<std::mutex> guard(lock_);
    return !arrivals_.empty();
}

SpeakerStream::Figures SpeakerStream::TakeFigures() {
    std::lock_guard<std::mutex> guard(lock_);
    Figures figures = figures_;
    figures_ = Figures{};
    return figures;
}

void SpeakerStream::Render(std::int16_t* out, int count, int amplitude, double now) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        // taken_ was emptied at the end of the last Render, so the game thread gets an empty list
        // back.
        std::swap(arrivals_, taken_);
    }
    // The synth position that matches `now`; due times are counted from it.
    const std::int64_t first = synth_.Position();
    Figures seen;
    for (const Arrival& arrival : taken_) {
        if (arrival.command.follows) {
            const std::int64_t gap = synth_.Queue(arrival.command);
            if (gap > 0) {
                ++seen.gaps;
                seen.longestGap = std::max(seen.longestGap, gap);
            }
            continue;
        }
        const double sinceCall = now - arrival.calledAt;
        // With a lead of 0.05 s, a call made 0.01 s ago and 48000 samples a second, the tone is
        // due 1920 samples into this timeline.
        const auto due = first + static_cast<std::int64_t>(std::llround((lead_.load() - sinceCall) * rate_));
        synth_.QueueAt(due, arrival.command);
        if (arrival.command.divisor != 0) {
            // Where it went: at its time, or after what was still queued, or late.
            const std::int64_t start = synth_.QueueEnd() - arrival.command.samples;
            const double lead = sinceCall + static_cast<double>(start - first) / rate_;
            // Counts as behind only when earlier commands pushed it back. A tone merely called too
            // late starts at the first position the synth can still draw and is measured as an
            // ordinary lead.
            if (start > std::max(due, first + SpeakerSynth::StepReach + 1)) {
                ++seen.behind;
                seen.longestBehind = std::max(seen.longestBehind, lead);
            } else {
                // The first tone sets the minimum, which would otherwise stay at its initial 0.
                seen.shortestLead = seen.tones == 0 ? lead : std::min(seen.shortestLead, lead);
                seen.longestLead = std::max(seen.longestLead, lead);
                ++seen.tones;
            }
        }
    }
    const bool handed = !taken_.empty();
    taken_.clear();
    synth_.Render(out, count, amplitude);
    // A buffer that took commands is not counted as quiet, even if they are still waiting for
    // their start.
    if (synth_.Quiet() && !handed) {
        quiet_ += count;
    } else {
        quiet_ = 0;
    }
    std::lock_guard<std::mutex> guard(lock_);
    ++figures_.buffers;
    if (seen.tones > 0) {
        figures_.shortestLead = figures_.tones == 0 ? seen.shortestLead : std::min(figures_.shortestLead, seen.shortestLead);
        figures_.longestLead = std::max(figures_.longestLead, seen.longestLead);
        figures_.tones += seen.tones;
    }
    figures_.behind += seen.behind;
    figures_.longestBehind = std::max(figures_.longestBehind, seen.longestBehind);
    figures_.gaps += seen.gaps;
    figures_.longestGap = std::max(figures_.longestGap, seen.longestGap);
}
