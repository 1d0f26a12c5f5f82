// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's sound in a WAV file: where each command lands on the clock,
// the file's form, and a headless game's file, the same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/pc/audio_out.h"
#include "platform/pc/speaker.h"
#include "support/game_process.h"
#include "support/temp_folder.h"

namespace {

std::vector<unsigned char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Le32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The samples of a mono 16-bit PCM file at 44100 Hz, after checking its header.
std::vector<float> ReadWav(const std::string& path) {
    const std::vector<unsigned char> b = Bytes(path);
    EXPECT_GE(b.size(), 44u);
    if (b.size() < 44) return {};
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(Le32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le32(b, 16), 16u);
    EXPECT_EQ(b[20] | (b[21] << 8), 1);  // PCM
    EXPECT_EQ(b[22] | (b[23] << 8), 1);  // mono
    EXPECT_EQ(Le32(b, 24), 44100u);
    EXPECT_EQ(Le32(b, 28), 88200u);
    EXPECT_EQ(b[34] | (b[35] << 8), 16);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(Le32(b, 40), b.size() - 44);
    std::vector<float> samples;
    for (std::size_t i = 44; i + 1 < b.size(); i += 2)
        samples.push_back(static_cast<float>(static_cast<std::int16_t>(b[i] | (b[i + 1] << 8))));
    return samples;
}

// Sample ranges where the sound is at least a quarter of the plateau, split
// where it stays below for more than `quiet` samples.
std::vector<std::pair<int, int>> Sounds(const std::vector<float>& s, int quiet = 100) {
    std::vector<std::pair<int, int>> runs;
    const float level = AudioOut::Amplitude / 4.0f;
    int last = -quiet - 1;
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        if (std::abs(s[static_cast<std::size_t>(i)]) < level) continue;
        if (i - last > quiet) runs.emplace_back(i, i);
        runs.back().second = i;
        last = i;
    }
    return runs;
}

TEST(AudioOut, CommandsLandWhereTheClockSaysAndRowsJoin) {
    TempFolder folder;
    const std::string path = folder.File("out.wav");
    const int divisor = SpeakerDivisor(1000);
    {
        AudioOut out;
        ASSERT_TRUE(out.Open(path, false, 10.0));
        out.Take(ToneCommand{divisor, 441, 10.5, false});     // at 0.5 s
        out.Take(ToneCommand{divisor, 441, 10.51, true});     // straight after
        out.Take(ToneCommand{SpeakerDivisor(500), 882, 11.0, false});
        out.Close();
    }
    const std::vector<float> samples = ReadWav(path);
    const auto runs = Sounds(samples);
    ASSERT_EQ(runs.size(), 2u);
    // Each step is at half height on its due sample, the end's the first after the tone.
    EXPECT_EQ(runs[0].first, 22050);
    EXPECT_EQ(runs[0].second, 22050 + 882);
    EXPECT_EQ(runs[1].first, 44100);
    EXPECT_EQ(runs[1].second, 44100 + 882);
    // The file ends a little after the last step, when the sound has died away.
    EXPECT_GT(samples.size(), 44100u + 882);
    EXPECT_LT(samples.size(), 44100u + 882 + 4410);
}

TEST(AudioOut, AFileThatCannotBeMadeIsSaidAndNothingBreaks) {
    AudioOut out;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(out.Open("/nonexistent-folder/out.wav", true, 0));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent-folder/out.wav"), std::string::npos);
    out.Take(ToneCommand{SpeakerDivisor(1000), 441, 0.5, false});
    out.Close();
    EXPECT_FALSE(out.IsOpen());
}

// ---- A headless game's sound --------------------------------------------------------

int RunGame(const TempFolder& folder, const std::string& arguments) {
    std::ofstream(folder.File("script.txt")) << "type Nelson\nkey Enter\nwait 0.01\nkey Right\nkey Enter\nwait 0.5\n";
    std::vector<std::string> words = {"--headless", "--seed", "1", "--data", DRMVL_DATA_DIR, "--script", "script.txt"};
    for (const std::string& word : Words(arguments)) words.push_back(word);
    return RunDrmvl(folder.Path(), words, "", 20).status;
}

TEST(AudioOut, AHeadlessGameWritesTheSameFileEveryTime) {
    TempFolder folder;
    ASSERT_EQ(RunGame(folder, "--audio-out one.wav"), 0);
    ASSERT_EQ(RunGame(folder, "--audio-out two.wav"), 0);
    const std::vector<unsigned char> one = Bytes(folder.File("one.wav"));
    EXPECT_GT(one.size(), 44100u);
    EXPECT_EQ(one, Bytes(folder.File("two.wav")));
    ASSERT_EQ(RunGame(folder, "--speaker-filter off --audio-out raw.wav"), 0);
    EXPECT_NE(one, Bytes(folder.File("raw.wav")));
}

TEST(AudioOut, TheAnchorSoundIsSixTonesJoinedExactly) {
    // Anchoring a ship plays 262 and 494 Hz three times, 0.1 clock ticks each:
    // the last sound of this script.
    TempFolder folder;
    ASSERT_EQ(RunGame(folder, "--speaker-filter off --audio-out raw.wav"), 0);
    const std::vector<float> samples = ReadWav(folder.File("raw.wav"));
    const auto runs = Sounds(samples, 8);  // a gap of a fifth of a millisecond would split it
    ASSERT_GE(runs.size(), 2u);
    const auto [first, last] = runs.back();
    const std::int64_t each = SpeakerSamples(0.1 / TicksPerSecond, 44100);
    EXPECT_EQ(last - first, 6 * each);
    // The edges of each tone a half period of its divisor apart.
    std::vector<double> crossings;
    for (int i = first + 1; i <= last; ++i) {
        const float a = samples[static_cast<std::size_t>(i - 1)], b = samples[static_cast<std::size_t>(i)];
        if ((a < 0) != (b < 0)) crossings.push_back(i - 1 + a / (a - b));
    }
    int checked = 0;
    for (std::size_t k = 1; k < crossings.size(); ++k) {
        const int tone = static_cast<int>((crossings[k - 1] - first) / static_cast<double>(each));
        if (tone != static_cast<int>((crossings[k] - first) / static_cast<double>(each))) continue;
        const double half = SpeakerDivisor(tone % 2 == 0 ? 262 : 494) * 44100.0 / (2 * SpeakerClock);
        EXPECT_NEAR(crossings[k] - crossings[k - 1], half, 0.5) << "tone " << tone;
        ++checked;
    }
    EXPECT_GE(checked, 8);
}

}  // namespace
