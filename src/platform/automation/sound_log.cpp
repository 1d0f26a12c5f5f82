// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/automation/sound_log.h"

#include <cstdio>

namespace {

// Gaps shorter than this are the rounding of two sums of the same moment.
constexpr double SameMoment = 1e-9;

std::string Compact(double value) {
    char text[32];
    // Ten significant digits with trailing zeros dropped, so 440.0 prints as "440" and 0.25 as
    // "0.25".
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

const char* KindWord(SoundEvent::Kind kind) {
    switch (kind) {
        case SoundEvent::Tone: return "tone";
        case SoundEvent::Bell: return "bell";
        case SoundEvent::Beep: return "beep";
    }
    return "tone";
}

// One piece at a time: GCC 12's Release build misreads a chain of string
// additions here as an overlapping copy.
void AppendNumber(std::string& text, double value) {
    text += ' ';
    text += Compact(value);
}

}  // namespace

// Start times are left out, and a bell or beep gives its word alone, so silences do not show here.
std::string FormatSoundEvents(const std::vector<SoundEvent>& events) {
    std::string text;
    for (const SoundEvent& event : events) {
        text += KindWord(event.kind);
        if (event.kind == SoundEvent::Tone) {
            AppendNumber(text, event.frequency);
            AppendNumber(text, event.ticks);
        }
        text += '\n';
    }
    return text;
}

std::string FormatTimedSoundEvents(const std::vector<SoundEvent>& events, double origin, double& lastEnd) {
    std::string text;
    for (const SoundEvent& event : events) {
        // Sounds that touch or overlap get no rest line. With origin 100, lastEnd 1 and a start of
        // 1.5, the rest is written at 101 and lasts half of TicksPerSecond, then the sound follows
        // at 101.5.
        if (lastEnd >= 0 && event.start > lastEnd + SameMoment)
            text += Compact(origin + lastEnd) + " rest " + Compact((event.start - lastEnd) * TicksPerSecond) + "\n";
        text += Compact(origin + event.start) + " " + KindWord(event.kind);
        if (event.kind == SoundEvent::Tone) AppendNumber(text, event.frequency);
        AppendNumber(text, event.ticks);
        text += '\n';
        // Kept in machine time; origin is added only when printing, so it never enters a rest's
        // length.
        lastEnd = event.start + event.ticks / TicksPerSecond;
    }
    return text;
}

std::string SoundLog::Report(bool timed, double origin) {
    const std::string text = timed ? FormatTimedSoundEvents(events_, origin, lastEnd_) : FormatSoundEvents(events_);
    // The untimed format does not track ends, so the last one is noted here before the events go;
    // a later timed report then measures its first rest from it. With no events the earlier end
    // stands.
    if (!timed && !events_.empty()) {
        const SoundEvent& last = events_.back();
        lastEnd_ = last.start + last.ticks / TicksPerSecond;
    }
    events_.clear();
    events_.shrink_to_fit();
    return text;
}
