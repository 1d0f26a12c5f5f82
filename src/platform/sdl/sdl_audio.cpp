// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include "platform/pc/devices.h"

namespace {

// Volume 100 is well below full scale: a square wave is loud.
constexpr int AmplitudePerVolumeStep = 120;
// 240 frames at 48000 Hz is 5 ms: a callback period well inside the lead,
// with room for the callbacks' own jitter (and whole milliseconds, which
// SDL's timer-driven drivers keep without drifting).
constexpr int DeviceRate = 48000;
constexpr Uint16 BufferFrames = 240;
// Silence rendered before the device is paused, and the pause after which
// it is closed (and opened again with the next tone).
constexpr double QuietSecondsBeforePause = 0.5;
constexpr double ClosedAfterSeconds = 5.0;

// The sound libraries under SDL print their own complaints when there is no
// device; the player is told once, by us, so theirs go nowhere meanwhile.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0) close(nowhere);
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

SdlAudio::~SdlAudio() { Close(); }

double SdlAudio::Seconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - counterStart_) / counterRate_;
}

void SdlAudio::Open(const Options& options) {
    amplitude_ = std::clamp(options.volume, 0, 100) * AmplitudePerVolumeStep;
    counterStart_ = SDL_GetPerformanceCounter();
    counterRate_ = static_cast<double>(SDL_GetPerformanceFrequency());
    // The window's clock wakes a little after each wait.
    TheSpeaker().SetJoinTolerance(JoinSeconds);
    if (!options.audioOut.empty()) {
        audioOut_ = std::make_unique<AudioOut>();
        if (!audioOut_->Open(options.audioOut, options.speakerFilter, MachineNow())) audioOut_.reset();
    }
    auto connect = [this] { TheSpeaker().SetSink([this](const ToneCommand& command) { Take(command); }, rate_); };

    std::optional<QuietStandardError> quiet(std::in_place);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        quiet.reset();
        std::fprintf(stderr, "drmvl: no sound device (%s); playing silent\n", SDL_GetError());
        connect();
        return;
    }
    const bool opened = OpenDevice(DeviceRate, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    quiet.reset();
    if (!opened) {
        std::fprintf(stderr, "drmvl: the sound device cannot be opened (%s); playing silent\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        connect();
        return;
    }
    audioOpen_ = true;
    stream_.emplace(rate_, options.speakerFilter, LeadSeconds);
    connect();
}

bool SdlAudio::OpenDevice(int rate, int changes) {
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = BufferFrames;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes);
    if (device_ == 0) return false;
    rate_ = have.freq;
    // Opened paused: the first tone starts it.
    paused_ = true;
    return true;
}

void SdlAudio::Close() {
    TheSpeaker().SetSink(nullptr, rate_);
    if (audioOut_) audioOut_->Close();
    audioOut_.reset();
    if (!audioOpen_) return;
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    audioOpen_ = false;
    stream_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Take(const ToneCommand& command) {
    if (audioOut_) audioOut_->Take(command);
    if (!audioOpen_) return;
    const double now = Seconds();
    if (device_ == 0) {
        // Back from a long silence. The lead covers the opening of the device.
        if (!OpenDevice(rate_, 0)) {
            std::fprintf(stderr, "drmvl: the sound device cannot be opened again (%s); playing silent\n",
                         SDL_GetError());
            Close();
            return;
        }
    }
    stream_->Take(command, now);
    if (paused_) {
        SDL_PauseAudioDevice(device_, 0);
        paused_ = false;
    }
}

void SdlAudio::PauseWhenQuiet() {
    if (device_ == 0) return;
    if (paused_) {
        // SDL's audio thread goes on writing silence to a paused device.
        if (Seconds() - pausedAt_ >= ClosedAfterSeconds) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
        return;
    }
    if (stream_->QuietSamples() < static_cast<std::int64_t>(QuietSecondsBeforePause * rate_)) return;
    if (stream_->Waiting()) return;
    SDL_PauseAudioDevice(device_, 1);
    paused_ = true;
    pausedAt_ = Seconds();
}

SpeakerStream::Figures SdlAudio::TakeFigures() {
    return stream_ ? stream_->TakeFigures() : SpeakerStream::Figures{};
}

double SdlAudio::TakeCallbackSeconds() { return callbackSeconds_.exchange(0); }

void SdlAudio::SetLead(double seconds) {
    if (stream_) stream_->SetLead(seconds);
}

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

void SdlAudio::Callback(void* self, Uint8* bytes, int length) {
    auto* audio = static_cast<SdlAudio*>(self);
    const double cpu = ThreadCpuSeconds();
    audio->stream_->Render(reinterpret_cast<std::int16_t*>(bytes), length / static_cast<int>(sizeof(std::int16_t)),
                           audio->amplitude_, audio->Seconds());
    // Only this thread adds to it.
    audio->callbackSeconds_.store(audio->callbackSeconds_.load() + ThreadCpuSeconds() - cpu);
}
