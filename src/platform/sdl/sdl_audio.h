// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's sound on an SDL audio device: the callback renders the
// speaker's stream (placed a fixed lead after each call, so rows of tones
// join). After half a second of silence the device is paused, so no callback
// runs while nothing plays; after a few seconds more it is closed, since SDL's
// audio thread goes on waking for a paused device. The next tone resumes or
// reopens it, the opening hidden inside the tone's lead.
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>
#include <optional>

#include "platform/pc/audio_out.h"
#include "platform/pc/options.h"
#include "platform/pc/speaker.h"
#include "platform/pc/speaker_stream.h"

class SdlAudio {
public:
    // From a tone's call to its first sample leaving the callback.
    static constexpr double LeadSeconds = 0.010;
    // Called this soon after the queue ran out, a tone continues the row.
    static constexpr double JoinSeconds = 0.002;

    ~SdlAudio();
    // Opens the device and connects the speaker to it (and to the WAV file
    // of --audio-out). Without a device the game runs silent; that is said
    // once on standard error.
    void Open(const Options& options);
    void Close();
    bool Playing() const { return audioOpen_; }
    bool Paused() const { return paused_ || device_ == 0; }
    bool DeviceOpen() const { return device_ != 0; }
    int SampleRate() const { return rate_; }
    // Called from the game's polls: pauses the device once it has rendered
    // silence for a while.
    void PauseWhenQuiet();

    // For the benchmark: what the stream measured, and the CPU time spent in
    // the callback, since the last call; and the lead, to show a row without it.
    SpeakerStream::Figures TakeFigures();
    double TakeCallbackSeconds();
    void SetLead(double seconds);

private:
    static void Callback(void* self, Uint8* stream, int length);
    void Take(const ToneCommand& command);
    bool OpenDevice(int rate, int changes);
    double Seconds() const;

    bool audioOpen_ = false;       // a device was found; it may be closed for a while
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 44100;
    int amplitude_ = 0;
    bool paused_ = false;
    double pausedAt_ = 0;
    Uint64 counterStart_ = 0;
    double counterRate_ = 1;
    std::optional<SpeakerStream> stream_;
    std::atomic<double> callbackSeconds_{0};
    std::unique_ptr<AudioOut> audioOut_;
};
