#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "platform/pc/devices.h"

namespace {

// Volume 100 is well below full scale: a square wave is loud.
constexpr int AmplitudePerVolumeStep = 120;
// 256 frames at 44100 Hz is 5.8 ms: a callback period well inside the lead,
// with room for the callbacks' own jitter.
constexpr Uint16 BufferFrames = 256;
// Silence rendered before the device is paused.
constexpr double QuietSecondsBeforePause = 0.5;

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

void SdlAudio::Open(const Options& options) {
    amplitude_ = std::clamp(options.volume, 0, 100) * AmplitudePerVolumeStep;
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
        connect();
        return;
    }
    rate_ = have.freq;
    synth_.emplace(rate_, options.speakerFilter);
    arrivals_.reserve(512);
    taken_.reserve(512);
    connect();
    // Nothing plays yet: the first tone starts the device.
    paused_ = true;
}

void SdlAudio::Close() {
    TheSpeaker().SetSink(nullptr, rate_);
    if (audioOut_) audioOut_->Close();
    audioOut_.reset();
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Take(const ToneCommand& command) {
    if (audioOut_) audioOut_->Take(command);
    if (device_ == 0) return;
    {
        std::lock_guard<std::mutex> guard(lock_);
        arrivals_.push_back(Arrival{command, SDL_GetPerformanceCounter()});
    }
    quietFrames_ = 0;
    if (paused_) {
        SDL_PauseAudioDevice(device_, 0);
        paused_ = false;
    }
}

void SdlAudio::PauseWhenQuiet() {
    if (device_ == 0 || paused_) return;
    if (quietFrames_.load() < static_cast<std::int64_t>(QuietSecondsBeforePause * rate_)) return;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!arrivals_.empty()) return;
    }
    SDL_PauseAudioDevice(device_, 1);
    paused_ = true;
}

SdlAudio::Figures SdlAudio::TakeFigures() {
    std::lock_guard<std::mutex> guard(lock_);
    Figures figures = figures_;
    figures_ = Figures{};
    return figures;
}

void SdlAudio::Render(std::int16_t* out, int count) {
    const Uint64 now = SDL_GetPerformanceCounter();
    {
        std::lock_guard<std::mutex> guard(lock_);
        std::swap(arrivals_, taken_);
    }
    // The first sample of this buffer goes out now; a tone called at t is
    // due at t + lead.
    const std::int64_t first = synth_->Position();
    int tones = 0, gaps = 0;
    double longestLead = 0, shortestLead = 1e9;
    std::int64_t longestGap = 0;
    for (const Arrival& arrival : taken_) {
        if (arrival.command.follows) {
            const std::int64_t gap = synth_->Queue(arrival.command);
            if (gap > 0) {
                ++gaps;
                longestGap = std::max(longestGap, gap);
            }
            continue;
        }
        const double sinceCall = static_cast<double>(now - arrival.calledAt) / counterRate_;
        const auto due = first + static_cast<std::int64_t>(std::llround((LeadSeconds - sinceCall) * rate_));
        synth_->QueueAt(due, arrival.command);
        if (arrival.command.divisor != 0) {
            // Where it really went: after what was queued, or late.
            const std::int64_t start = synth_->QueueEnd() - arrival.command.samples;
            const double lead = sinceCall + static_cast<double>(start - first) / rate_;
            ++tones;
            longestLead = std::max(longestLead, lead);
            shortestLead = std::min(shortestLead, lead);
        }
    }
    taken_.clear();
    synth_->Render(out, count, amplitude_);
    if (synth_->Quiet()) {
        quietFrames_ += count;
    } else {
        quietFrames_ = 0;
    }
    const double busy = static_cast<double>(SDL_GetPerformanceCounter() - now) / counterRate_;
    std::lock_guard<std::mutex> guard(lock_);
    ++figures_.callbacks;
    figures_.busySeconds += busy;
    figures_.tones += tones;
    figures_.longestLead = std::max(figures_.longestLead, longestLead);
    figures_.shortestLead = std::min(figures_.shortestLead, shortestLead);
    figures_.gaps += gaps;
    figures_.longestGap = std::max(figures_.longestGap, longestGap);
}

void SdlAudio::Callback(void* self, Uint8* stream, int length) {
    auto* audio = static_cast<SdlAudio*>(self);
    audio->Render(reinterpret_cast<std::int16_t*>(stream), length / static_cast<int>(sizeof(std::int16_t)));
}
