// SPDX-License-Identifier: GPL-2.0-or-later
// The PC speaker: tones as the timer makes them (1,193,182 Hz over a whole
// divisor), the music player's queue and its foreground/background modes.
// Timing is kept against the machine clock; the sound itself goes to a sink
// (the SDL audio device, the headless log and sample counter, a WAV file).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/pc/music.h"

constexpr double SpeakerClock = 1193182.0;
constexpr double TicksPerSecond = 18.2;

// The timer divisor nearest a frequency (0 for silence, else 1..65535), the
// frequency a divisor really makes, and a duration as whole samples.
int SpeakerDivisor(double frequency);
double SpeakerFrequency(int divisor);
std::int64_t SpeakerSamples(double seconds, int sampleRate);

// One command of the sound stream: a square wave of the given divisor (0 for
// silence) lasting a whole number of samples. It begins at `start` on the
// machine clock; `follows` says it begins where the previous command ended,
// so a renderer joins the two without a gap whatever its own timing.
struct ToneCommand {
    int divisor = 0;
    std::int64_t samples = 0;
    double start = 0;
    bool follows = false;
};

// What the log of sounds records, one entry per tone, bell or beep.
struct SoundEvent {
    enum Kind { Tone, Bell, Beep } kind = Tone;
    double frequency = 0;  // hertz, as requested
    double ticks = 0;      // clock ticks
    double start = 0;      // machine seconds at which it begins to sound
};

class Speaker {
public:
    // Sink for the sound stream; set by the backend. sampleRate is the rate the
    // command sample counts are made for.
    void SetSink(std::function<void(const ToneCommand&)> sink, int sampleRate);
    void SetLog(std::function<void(const SoundEvent&)> log);
    // A clock that overshoots its waits (a window's) makes a tone called this
    // soon after the queue ran out continue the queue instead of starting
    // late: tones of a row join and the overshoot never adds up.
    void SetJoinTolerance(double seconds) { joinTolerance_ = seconds; }
    double JoinTolerance() const { return joinTolerance_; }

    void PlayTone(double frequency, double ticks);
    void Beep();
    void Bell();
    void PlayMusic(const std::string& music);
    int NotesPending();

private:
    void Log(SoundEvent::Kind kind, double frequency, double ticks);
    void Send(int divisor, double seconds, double start, bool follows);
    // Queues a note (frequency 0: silent) and returns the clock time it ends.
    double Enqueue(double frequency, double seconds, double restSeconds);
    std::function<void(const ToneCommand&)> sink_;
    std::function<void(const SoundEvent&)> log_;
    int rate_ = 44100;
    MusicSettings music_;
    std::vector<double> noteEnds_;  // clock times at which queued notes finish
    double queueEnd_ = 0;
    double joinTolerance_ = 0;
};
