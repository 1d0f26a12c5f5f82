#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "platform/pc/devices.h"

namespace {

// Volume 100 is well below full scale: a square wave is loud.
constexpr int AmplitudePerVolumeStep = 120;
// 512 frames at 44100 Hz is under 12 ms from a tone's call to its sound.
constexpr Uint16 BufferFrames = 512;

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

void SdlAudio::Open(int volume) {
    amplitude_ = std::clamp(volume, 0, 100) * AmplitudePerVolumeStep;
    std::optional<QuietStandardError> quiet(std::in_place);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        quiet.reset();
        std::fprintf(stderr, "drmvl: no sound device (%s); playing silent\n", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = BufferFrames;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    quiet.reset();
    if (device_ == 0) {
        std::fprintf(stderr, "drmvl: the sound device cannot be opened (%s); playing silent\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    rate_ = have.freq;
    {
        std::lock_guard<std::mutex> guard(lock_);
        renderer_.emplace(rate_);
    }
    TheSpeaker().SetSink(
        [this](const ToneCommand& command) {
            std::lock_guard<std::mutex> guard(lock_);
            if (renderer_) renderer_->Queue(command);
        },
        rate_);
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::Close() {
    if (device_ == 0) return;
    TheSpeaker().SetSink(nullptr, rate_);
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Callback(void* self, Uint8* stream, int length) {
    auto* audio = static_cast<SdlAudio*>(self);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const int count = length / static_cast<int>(sizeof(std::int16_t));
    std::lock_guard<std::mutex> guard(audio->lock_);
    if (audio->renderer_) {
        audio->renderer_->Render(out, count, audio->amplitude_);
    } else {
        std::fill(out, out + count, std::int16_t{0});
    }
}
