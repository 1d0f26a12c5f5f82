// The speaker's sound on an SDL audio device: the audio callback renders the
// queued tone commands as a square wave.
#pragma once

#include <SDL.h>

#include <mutex>
#include <optional>

#include "platform/pc/speaker.h"

class SdlAudio {
public:
    ~SdlAudio();
    // Opens the device and connects the speaker to it. Without a device the
    // game runs silent; that is said once on standard error.
    void Open(int volume);
    void Close();
    bool Playing() const { return device_ != 0; }
    int SampleRate() const { return rate_; }

private:
    static void Callback(void* self, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 44100;
    int amplitude_ = 0;
    std::mutex lock_;  // guards renderer_ between the game and the callback
    std::optional<SquareWaveRenderer> renderer_;
};
