// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/sdl_audio_bench.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/pc/devices.h"
#include "platform/pc/music.h"
#include "platform/pc/pc_machine.h"
#include "platform/pc/speaker.h"
#include "platform/pc/speaker_synth.h"
#include "platform/sdl/sdl_audio.h"

namespace {

constexpr const char* Fanfare = "MB MS O3 L9 T210  C E E E D P9 C L4 E.";

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU time of every thread but this one: SDL's audio thread.
double OtherThreadsSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double all = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return all - ThreadSeconds();
}

// The synthesis alone: CPU time over the sound's own length, in the audio
// callback's block size.
double RenderPercent(const std::vector<ToneCommand>& commands, int rate, bool filter) {
    constexpr int Repeats = 20;
    std::int64_t total = 0;
    for (const ToneCommand& c : commands) total += c.samples;
    std::vector<std::int16_t> block(256);
    const double start = ThreadSeconds();
    for (int r = 0; r < Repeats; ++r) {
        SpeakerSynth synth(rate, filter);
        for (const ToneCommand& c : commands) synth.Queue(c);
        for (std::int64_t done = 0; done < total; done += 256) synth.Render(block.data(), 256, 4800);
    }
    const double cpu = ThreadSeconds() - start;
    return cpu / (Repeats * static_cast<double>(total) / rate) * 100;
}

std::vector<ToneCommand> FanfareCommands(int rate) {
    MusicSettings settings;
    std::vector<ToneCommand> commands;
    for (const MusicNote& note : ParseMusic(Fanfare, settings)) {
        commands.push_back(ToneCommand{SpeakerDivisor(note.frequency), SpeakerSamples(note.sounding, rate)});
        commands.push_back(ToneCommand{0, SpeakerSamples(note.rest, rate)});
    }
    return commands;
}

std::vector<ToneCommand> GameOverCommands(int rate) {
    std::vector<ToneCommand> commands;
    auto tone = [&](int hertz) { commands.push_back(ToneCommand{SpeakerDivisor(hertz), SpeakerSamples(0.2 / TicksPerSecond, rate)}); };
    for (int f = 3000; f >= 100; f -= 18) tone(f);
    for (int i = 0; i < 4; ++i)
        for (int f = 87; f <= 798; f += 21) tone(f);
    std::vector<ToneCommand> fanfare = FanfareCommands(rate);
    commands.insert(commands.end(), fanfare.begin(), fanfare.end());
    return commands;
}

// A real clock that sleeps through its waits, as the window's does.
class BenchClock : public Backend {
public:
    explicit BenchClock(SdlAudio& audio) : audio_(audio), start_(std::chrono::steady_clock::now()) {}
    bool OpenDisplay() override { return true; }
    bool MouseDriverInstalled() override { return true; }
    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    double StartSecondsSinceMidnight() override { return 0; }
    std::string StartDate() override { return "01-01-1990"; }
    void Poll(PollKind) override {
        audio_.PauseWhenQuiet();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void WaitUntil(double t) override {
        for (double now = Now(); now < t; now = Now())
            std::this_thread::sleep_for(std::chrono::duration<double>(t - now));
    }
    void FrameChanged() override {}
    void HoldTextScreen() override {}
    [[noreturn]] void Exit(int status) override { std::exit(status); }

    void Idle(double seconds) {
        const double end = Now() + seconds;
        while (Now() < end) Poll(PollKind::Clock);
    }

private:
    SdlAudio& audio_;
    std::chrono::steady_clock::time_point start_;
};

// The anchor sound (262 and 494 Hz three times, 0.1 ticks each) a few times,
// and a hit's row of twenty tones.
void PlayRows(BenchClock& clock, int times) {
    for (int n = 0; n < times; ++n) {
        for (int i = 0; i < 3; ++i) {
            PlayTone(262, 0.1);
            PlayTone(494, 0.1);
        }
        // Calls fall at different points of the callback's period; the pauses
        // also let SDL's dummy device, which runs a few percent slow, catch up.
        clock.Idle(0.1 + 0.0013 * n);
        for (int f = 180; f <= 337; f += 8) PlayTone(f, 0.3);
        clock.Idle(0.1 + 0.0007 * n);
    }
}

void PrintRows(const char* name, const SpeakerStream::Figures& f, int rate) {
    std::printf("%s_tones %d\n", name, f.tones);
    std::printf("%s_tone_lead_ms %.2f..%.2f\n", name, f.shortestLead * 1000, f.longestLead * 1000);
    std::printf("%s_tones_behind_earlier_sound %d (longest %.2f ms)\n", name, f.behind, f.longestBehind * 1000);
    std::printf("%s_row_gaps %d\n", name, f.gaps);
    std::printf("%s_longest_gap_ms %.2f\n", name, static_cast<double>(f.longestGap) * 1000 / rate);
}

}  // namespace

bool RunSpeakerBench() {
    const int rate = 44100;
    std::printf("speaker_render_percent_fanfare %.3f\n", RenderPercent(FanfareCommands(rate), rate, true));
    std::printf("speaker_render_percent_fanfare_unfiltered %.3f\n", RenderPercent(FanfareCommands(rate), rate, false));
    std::printf("speaker_render_percent_game_over %.3f\n", RenderPercent(GameOverCommands(rate), rate, true));

    Machine machine;
    SdlAudio audio;
    BenchClock& clock = *new BenchClock(audio);
    machine.Install(std::unique_ptr<Backend>(&clock));
    Options options;
    audio.Open(options);
    if (!audio.Playing()) {
        std::printf("audio_device unavailable\n");
        return false;
    }
    clock.Idle(0.2);
    audio.TakeFigures();

    PlayRows(clock, 8);
    PrintRows("audio", audio.TakeFigures(), audio.SampleRate());

    // The fanfare in the background, while the game would go on.
    PlayMusic("MB");
    audio.TakeFigures();
    audio.TakeCallbackSeconds();
    const double start = clock.Now();
    PlayMusic(Fanfare);
    while (MusicNotesPending() > 0) {
    }
    const double seconds = clock.Now() - start;
    const SpeakerStream::Figures fanfare = audio.TakeFigures();
    PlayMusic("MF");
    std::printf("audio_callback_percent_fanfare %.3f\n", audio.TakeCallbackSeconds() / seconds * 100);
    std::printf("audio_callbacks_per_s_fanfare %.0f\n", static_cast<double>(fanfare.buffers) / seconds);

    // Silence: the device pauses, and the callback stops; SDL's own audio
    // thread stops only when the device is closed, a few seconds later.
    clock.Idle(1.0);
    audio.TakeFigures();
    double before = OtherThreadsSeconds();
    clock.Idle(1.0);
    const SpeakerStream::Figures silent = audio.TakeFigures();
    std::printf("audio_paused_in_silence %s\n", audio.Paused() && audio.DeviceOpen() ? "yes" : "no");
    std::printf("audio_callbacks_per_s_silent %.0f\n", static_cast<double>(silent.buffers));
    std::printf("audio_thread_cpu_percent_paused %.3f\n", (OtherThreadsSeconds() - before) * 100);

    // The first tone after the pause starts as soon as any other.
    PlayRows(clock, 4);
    PrintRows("audio_after_pause", audio.TakeFigures(), audio.SampleRate());

    clock.Idle(6.0);
    before = OtherThreadsSeconds();
    clock.Idle(1.0);
    std::printf("audio_closed_in_long_silence %s\n", audio.DeviceOpen() ? "no" : "yes");
    std::printf("audio_thread_cpu_percent_closed %.3f\n", (OtherThreadsSeconds() - before) * 100);
    // And after the device was closed, the lead covers its opening.
    PlayRows(clock, 4);
    PrintRows("audio_after_close", audio.TakeFigures(), audio.SampleRate());

    // Without the lead, a row's next tone comes after the callback ran dry.
    audio.SetLead(0);
    PlayRows(clock, 8);
    PrintRows("audio_without_lead", audio.TakeFigures(), audio.SampleRate());

    audio.Close();
    return true;
}
