// The speaker's sound on an SDL audio device. The audio callback renders the
// tone commands through the band-limited synthesis; a tone is placed a fixed
// lead after its call, so that the tones of a row, each called when the one
// before has sounded, reach the callback before their turn and join without
// a gap. After a while of silence the device is paused, so no callback runs
// while nothing plays, and the next tone resumes it.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/options.h"
#include "platform/pc/audio_out.h"
#include "platform/pc/speaker.h"
#include "platform/pc/speaker_synth.h"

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
    bool Playing() const { return device_ != 0; }
    bool Paused() const { return paused_; }
    int SampleRate() const { return rate_; }
    // Called from the game's polls: pauses the device once it has rendered
    // silence for a while.
    void PauseWhenQuiet();

    // What the callback measured since the last call, for the benchmark.
    struct Figures {
        std::int64_t callbacks = 0;
        double busySeconds = 0;    // inside the callback
        int tones = 0;             // tones placed after a silence
        double longestLead = 0;    // call to first sample, seconds
        double shortestLead = 1e9;
        int gaps = 0;              // tones of a row that came too late to join
        std::int64_t longestGap = 0;  // samples
    };
    Figures TakeFigures();

private:
    static void Callback(void* self, Uint8* stream, int length);
    void Take(const ToneCommand& command);
    void Render(std::int16_t* out, int count);

    struct Arrival {
        ToneCommand command;
        Uint64 calledAt;
    };

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 44100;
    int amplitude_ = 0;
    bool paused_ = false;
    double counterRate_ = 1;
    std::mutex lock_;               // guards arrivals_ and figures_
    std::vector<Arrival> arrivals_;
    Figures figures_;
    // The callback's own.
    std::vector<Arrival> taken_;
    std::optional<SpeakerSynth> synth_;
    std::atomic<std::int64_t> quietFrames_{0};
    std::unique_ptr<AudioOut> audioOut_;
};
