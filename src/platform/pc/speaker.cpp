// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker: tones as the timer's whole divisors make them, queued against
// the machine clock and sent to the sink that renders them.
#include "platform/pc/speaker.h"

#include <algorithm>
#include <cmath>

#include "platform/pc/devices.h"

namespace {

// The standard warning beep and the console bell.
constexpr double BeepFrequency = 800.0;
constexpr double BeepSeconds = 0.25;
constexpr int BellDivisor = 1331;  // the bell the BIOS rings, about 896 Hz
constexpr double BellTicks = 2.0;

}  // namespace

int SpeakerDivisor(double frequency) {
    if (frequency <= 0) return 0;
    // 800 Hz gives 1491.48, so divisor 1491, which really sounds at about 800.26 Hz. The clamp
    // keeps the result in the range of a 16-bit counter, and above the 0 that means silence.
    const long divisor = std::lround(SpeakerClock / frequency);
    return static_cast<int>(std::clamp(divisor, 1L, 65535L));
}

double SpeakerFrequency(int divisor) { return divisor > 0 ? SpeakerClock / divisor : 0.0; }

std::int64_t SpeakerSamples(double seconds, int sampleRate) {
    return seconds > 0 ? std::llround(seconds * sampleRate) : 0;
}

// ---- Speaker -------------------------------------------------------------------

void Speaker::SetSink(std::function<void(const ToneCommand&)> sink, int sampleRate) {
    sink_ = std::move(sink);
    rate_ = sampleRate > 0 ? sampleRate : 44100;
}

void Speaker::SetLog(std::function<void(const SoundEvent&)> log) { log_ = std::move(log); }

void Speaker::Log(SoundEvent::Kind kind, double frequency, double ticks) {
    // The start is read from queueEnd_, so Log has to run before Enqueue moves it past the new
    // note.
    if (log_) log_(SoundEvent{kind, frequency, ticks, std::max(MachineNow(), queueEnd_)});
}

void Speaker::Send(int divisor, double seconds, double start, bool follows) {
    const std::int64_t samples = SpeakerSamples(seconds, rate_);
    // A length that rounds to no samples is dropped here, so callers may pass a rest of 0 seconds.
    if (sink_ && samples > 0) sink_(ToneCommand{divisor, samples, start, follows});
}

double Speaker::Enqueue(double frequency, double seconds, double restSeconds) {
    const double now = MachineNow();
    // With a tolerance of 0.02 and a queue that ended at 10.00, a call at 10.01 still follows and
    // starts at 10.00; a call at 10.05 starts a new run at 10.05.
    const bool follows = now <= queueEnd_ + joinTolerance_;
    const double start = follows ? queueEnd_ : now;
    Send(SpeakerDivisor(frequency), seconds, start, follows);
    // The rest is a silent command joined to the note, so the next note can follow it without a
    // break in the stream.
    Send(0, restSeconds, start + seconds, true);
    const double end = start + seconds + restSeconds;
    queueEnd_ = end;
    noteEnds_.push_back(end);
    return end;
}

void Speaker::PlayTone(double frequency, double ticks) {
    Log(SoundEvent::Tone, frequency, ticks);
    const double end = Enqueue(frequency, ticks / TicksPerSecond, 0);
    // In the foreground the call returns only when the tone has ended; in the background the queue
    // alone keeps the order.
    if (!music_.background) MachineWaitUntil(end);
}

void Speaker::Beep() {
    Log(SoundEvent::Beep, BeepFrequency, BeepSeconds * TicksPerSecond);
    // Waits even when music plays in the background, and so for whatever was queued before it as
    // well.
    MachineWaitUntil(Enqueue(BeepFrequency, BeepSeconds, 0));
}

void Speaker::Bell() {
    const double frequency = SpeakerFrequency(BellDivisor);
    Log(SoundEvent::Bell, frequency, BellTicks);
    MachineWaitUntil(Enqueue(frequency, BellTicks / TicksPerSecond, 0));
}

void Speaker::PlayMusic(const std::string& music) {
    const std::vector<MusicNote> notes = ParseMusic(music, music_);
    // Stays at the present when the string holds no notes, so the wait below has nothing to wait
    // for.
    double end = MachineNow();
    for (const MusicNote& note : notes) {
        if (note.frequency > 0) Log(SoundEvent::Tone, note.frequency, note.sounding * TicksPerSecond);
        end = Enqueue(note.frequency, note.sounding, note.rest);
    }
    if (!music_.background) MachineWaitUntil(end);
}

int Speaker::NotesPending() {
    const double now = MachineNow();
    // A note ending exactly now is finished; one still sounding counts as pending.
    std::erase_if(noteEnds_, [now](double end) { return end <= now; });
    return static_cast<int>(noteEnds_.size());
}
