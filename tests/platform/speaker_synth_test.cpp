// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's samples: a band-limited square wave at the timer's exact
// frequency, nothing folded back, lengths exact to the sample, and the small
// speaker's filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/pc/speaker.h"
#include "platform/pc/speaker_synth.h"
#include "support/tone_analysis.h"

namespace {

constexpr int Rate = 44100;
constexpr std::size_t Analysed = 65536;  // about 1.5 s

std::vector<float> Render(SpeakerSynth& synth, int count) {
    std::vector<float> out(static_cast<std::size_t>(count));
    // In uneven pieces, as an audio callback asks for them.
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, 173);
        synth.Render(out.data() + done, n);
        done += n;
    }
    return out;
}

// A steady stretch of a long tone, past its start.
std::vector<float> SteadyTone(double hertz, bool filter) {
    SpeakerSynth synth(Rate, filter);
    synth.Queue(ToneCommand{SpeakerDivisor(hertz), 3 * Rate});
    std::vector<float> all = Render(synth, 2 * Rate);
    return std::vector<float>(all.begin() + Rate / 4, all.begin() + Rate / 4 + static_cast<std::ptrdiff_t>(Analysed));
}

struct ToneCase {
    double hertz;
};

class BandLimited : public ::testing::TestWithParam<ToneCase> {};

TEST_P(BandLimited, NothingFoldsBackAndThePitchIsTheTimers) {
    const int divisor = SpeakerDivisor(GetParam().hertz);
    const double pitch = SpeakerFrequency(divisor);
    const std::vector<double> windowed = spectrum::Windowed(SteadyTone(GetParam().hertz, false));

    const double measured = spectrum::PeakNear(windowed, pitch, 1.5, Rate);
    EXPECT_NEAR(measured, pitch, 0.1);

    const std::vector<double> bins = spectrum::Magnitudes(windowed);
    const double binHertz = static_cast<double>(Rate) / Analysed;
    const double fundamental = spectrum::MagnitudeAt(windowed, pitch, Rate);
    // Every bin further than the window's main lobe from a multiple of the pitch.
    constexpr double Lobe = 8;  // bins
    double strongest = 0, where = 0;
    for (std::size_t k = 0; k < bins.size(); ++k) {
        const double hertz = static_cast<double>(k) * binHertz;
        const double nearest = std::max(1.0, std::round(hertz / pitch)) * pitch;
        if (std::abs(hertz - nearest) <= Lobe * binHertz) continue;
        if (bins[k] > strongest) {
            strongest = bins[k];
            where = hertz;
        }
    }
    EXPECT_LE(spectrum::Decibels(strongest / fundamental), -60.0)
        << "at " << where << " Hz, tone " << pitch << " Hz";
}

INSTANTIATE_TEST_SUITE_P(GameTones, BandLimited,
                         ::testing::Values(ToneCase{40}, ToneCase{262}, ToneCase{1060}, ToneCase{1978},
                                           ToneCase{5000}, ToneCase{12000}),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param.hertz)) + "Hz"; });

TEST(SpeakerSynth, ToneAboveHalfTheRateIsSilentNotFolded) {
    for (double hertz : {22100.0, 25000.0, 32767.0}) {
        SpeakerSynth synth(Rate, false);
        synth.Queue(ToneCommand{SpeakerDivisor(hertz), Rate / 10});
        for (float s : Render(synth, Rate / 5)) ASSERT_EQ(s, 0.0f) << hertz;
    }
}

// First and last samples whose level is at least a quarter of the plateau's:
// a band-limited step is at half height on the sample it is due.
std::pair<int, int> Sounding(const std::vector<float>& samples, int from, int to) {
    int first = -1, last = -1;
    for (int i = from; i < to; ++i) {
        if (std::abs(samples[static_cast<std::size_t>(i)]) >= 0.25f) {
            if (first < 0) first = i;
            last = i;
        }
    }
    return {first, last};
}

TEST(SpeakerSynth, EachToneLastsItsSamplesExactly) {
    // The game's tones and lengths (0.05 to 0.3 clock ticks), each after a silence.
    struct Case {
        double hertz, ticks;
    };
    const std::vector<Case> cases = {{40, 0.3},   {262, 0.1},  {1060, 0.07}, {1978, 0.2},
                                     {5000, 0.05}, {12000, 0.14}, {46, 0.05}, {3000, 0.2}};
    SpeakerSynth synth(Rate, false);
    constexpr int Gap = 300;
    std::vector<std::pair<std::int64_t, std::int64_t>> expected;
    std::int64_t at = Gap;
    for (const Case& c : cases) {
        const std::int64_t samples = SpeakerSamples(c.ticks / TicksPerSecond, Rate);
        synth.QueueAt(at, ToneCommand{SpeakerDivisor(c.hertz), samples});
        expected.emplace_back(at, samples);
        at += samples + Gap;
    }
    const std::vector<float> out = Render(synth, static_cast<int>(at));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto [start, samples] = expected[i];
        const auto [first, last] = Sounding(out, static_cast<int>(start - Gap / 2),
                                            static_cast<int>(start + samples + Gap / 2));
        EXPECT_EQ(first, start) << cases[i].hertz;
        // Both steps are at half height on the sample they are due: the
        // start's first sample of the tone, the end's first after it.
        EXPECT_EQ(last - first, samples) << cases[i].hertz;
        // And nothing but the steps' fading edges around it.
        for (std::int64_t s = start + samples + SpeakerSynth::StepReach; s < start + samples + Gap / 2; ++s)
            ASSERT_EQ(out[static_cast<std::size_t>(s)], 0.0f) << cases[i].hertz << " at " << s;
    }
}

TEST(SpeakerSynth, TonesInARowJoinWithoutAGap) {
    // The anchor sound: 262 and 494 Hz three times, 0.1 ticks each.
    SpeakerSynth synth(Rate, false);
    const std::int64_t each = SpeakerSamples(0.1 / TicksPerSecond, Rate);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(synth.Queue(ToneCommand{SpeakerDivisor(i % 2 ? 494 : 262), each}), 0);
    EXPECT_EQ(synth.QueueEnd(), 6 * each);
    const std::vector<float> out = Render(synth, static_cast<int>(7 * each));
    // No run of near-silence inside the row longer than a half period of 494 Hz.
    int quietRun = 0, longest = 0;
    for (std::int64_t i = 0; i < 6 * each; ++i) {
        quietRun = std::abs(out[static_cast<std::size_t>(i)]) < 0.25f ? quietRun + 1 : 0;
        longest = std::max(longest, quietRun);
    }
    EXPECT_LE(longest, 3);
    EXPECT_EQ(Sounding(out, 0, static_cast<int>(7 * each)).second, 6 * each);
}

TEST(SpeakerSynth, ALateCommandStartsAtOnceAndSaysHowLate) {
    SpeakerSynth synth(Rate, false);
    synth.Queue(ToneCommand{SpeakerDivisor(1000), 100});
    Render(synth, 400);
    const std::int64_t late = synth.Queue(ToneCommand{SpeakerDivisor(1000), 100});
    EXPECT_GT(late, 0);
    EXPECT_EQ(synth.QueueEnd(), 100 + late + 100);
    EXPECT_LE(synth.QueueEnd() - 100 - synth.Position(), SpeakerSynth::StepReach + 1);
}

TEST(SpeakerSynth, PhaseCarriesAcrossCommands) {
    // The same tone split into many short commands is the same wave as one.
    const int divisor = SpeakerDivisor(700);
    SpeakerSynth whole(Rate, true), pieces(Rate, true);
    whole.Queue(ToneCommand{divisor, 4410});
    for (int i = 0; i < 10; ++i) pieces.Queue(ToneCommand{divisor, 441});
    EXPECT_EQ(Render(whole, 5000), Render(pieces, 5000));
}

TEST(SpeakerSynth, SixteenBitsAreClampedAndQuietIsZero) {
    SpeakerSynth synth(8000, false);
    synth.Queue(ToneCommand{SpeakerDivisor(300), 400});
    std::vector<std::int16_t> loud(800);
    synth.Render(loud.data(), 800, 100000);
    EXPECT_EQ(*std::max_element(loud.begin(), loud.end()), 32767);
    EXPECT_EQ(*std::min_element(loud.begin(), loud.end()), -32767);
    EXPECT_TRUE(synth.Quiet());
    synth.Render(loud.data(), 800, 1000);
    for (std::int16_t s : loud) ASSERT_EQ(s, 0);
}

// ---- The small speaker ----------------------------------------------------------------

TEST(SpeakerFilter, FortyHertzIsABuzzOfHarmonics) {
    const double pitch = SpeakerFrequency(SpeakerDivisor(40));
    const std::vector<double> windowed = spectrum::Windowed(SteadyTone(40, true));
    const double fundamental = spectrum::MagnitudeAt(windowed, pitch, Rate);
    const double third = spectrum::MagnitudeAt(windowed, 3 * pitch, Rate);
    EXPECT_LE(spectrum::Decibels(fundamental / third), -10.0);
}

TEST(SpeakerFilter, OneKilohertzPassesWithinOneDecibel) {
    const double pitch = SpeakerFrequency(SpeakerDivisor(1000));
    const double raw = spectrum::MagnitudeAt(spectrum::Windowed(SteadyTone(1000, false)), pitch, Rate);
    const double heard = spectrum::MagnitudeAt(spectrum::Windowed(SteadyTone(1000, true)), pitch, Rate);
    EXPECT_NEAR(spectrum::Decibels(heard / raw), 0.0, 1.0);
}

TEST(SpeakerFilter, HighTonesAreSoftenedAndTheSpeakerComesToRest) {
    const double pitch = SpeakerFrequency(SpeakerDivisor(12000));
    const double raw = spectrum::MagnitudeAt(spectrum::Windowed(SteadyTone(12000, false)), pitch, Rate);
    const double heard = spectrum::MagnitudeAt(spectrum::Windowed(SteadyTone(12000, true)), pitch, Rate);
    EXPECT_LT(spectrum::Decibels(heard / raw), -12.0);  // two octaves above the corner

    SpeakerSynth synth(Rate, true);
    synth.Queue(ToneCommand{SpeakerDivisor(80), Rate / 10});
    std::vector<float> out = Render(synth, Rate);
    EXPECT_TRUE(synth.Quiet());
    for (std::size_t i = Rate / 2; i < out.size(); ++i) ASSERT_LT(std::abs(out[i]), 1e-4f) << i;
}

}  // namespace
