// SPDX-License-Identifier: GPL-2.0-or-later
// The sounds a script's `sound` command reports: what the speaker played
// since the previous report, which is then let go.
#pragma once

#include <string>
#include <vector>

#include "platform/pc/speaker.h"

class SoundLog {
public:
    void Add(const SoundEvent& event) { events_.push_back(event); }
    // The sounds not yet reported.
    const std::vector<SoundEvent>& Unreported() const { return events_; }
    // The report of a `sound` command; the reported sounds are dropped.
    // Timed reports give times on the script clock, `origin` seconds at
    // machine time 0.
    std::string Report(bool timed, double origin);

private:
    std::vector<SoundEvent> events_;
    double lastEnd_ = -1;  // machine time the last reported sound ended; -1 before any
};

// One line a sound: "tone HZ TICKS", "bell", "beep".
std::string FormatSoundEvents(const std::vector<SoundEvent>& events);
// One line a sound and one for each silence between two: "T tone HZ TICKS",
// "T rest TICKS", "T bell TICKS", "T beep TICKS", T the start on the script
// clock. lastEnd carries the end of the sound before the first (-1: none).
std::string FormatTimedSoundEvents(const std::vector<SoundEvent>& events, double origin, double& lastEnd);
