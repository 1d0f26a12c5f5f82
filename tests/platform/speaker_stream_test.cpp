// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's stream against an audio device that calls back every 5 ms:
// a tone starts a fixed lead after its call, the tones of a row join however
// the calls fall in the device's period, and without the lead they do not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/pc/speaker.h"
#include "platform/pc/speaker_stream.h"
#include "support/clock_backend.h"
#include "support/machine_fixture.h"

namespace {

constexpr int Rate = 48000;
constexpr int Buffer = 240;  // 5 ms
constexpr double Period = static_cast<double>(Buffer) / Rate;

// The window's clock as the speaker sees it, its waits ending `overshoot`
// late, with the device's callbacks run as their times pass.
class DeviceClock : public ClockBackend {
public:
    DeviceClock() {
        now = 0;
        pollStep = 0.001;
    }
    void Pass(double t) override {
        for (; nextCallback <= t; nextCallback += Period) {
            std::int16_t buffer[Buffer];
            stream->Render(buffer, Buffer, 1000, nextCallback);
            heard.insert(heard.end(), buffer, buffer + Buffer);
        }
        now = t;
    }

    double nextCallback = 0;
    SpeakerStream* stream = nullptr;
    std::vector<std::int16_t> heard;
};

class SpeakerStreamTest : public ::testing::Test {
protected:
    void SetUp() override { clock = &UseBackend(std::make_unique<DeviceClock>()); }

    // The anchor sound and a hit's row, the first call `phase` into the
    // device's period; what the stream measured.
    SpeakerStream::Figures PlayRows(double lead, double overshoot, double phase) {
        SpeakerStream stream(Rate, false, lead);
        Speaker speaker;
        speaker.SetSink([&](const ToneCommand& c) { stream.Take(c, clock->now); }, Rate);
        speaker.SetJoinTolerance(0.002);
        *clock = DeviceClock{};
        clock->stream = &stream;
        clock->overshoot = overshoot;
        clock->Pass(1.0 + phase);
        for (int i = 0; i < 3; ++i) {
            speaker.PlayTone(262, 0.1);
            speaker.PlayTone(494, 0.1);
        }
        clock->Pass(clock->now + 0.1 + phase);
        for (int f = 180; f <= 337; f += 8) speaker.PlayTone(f, 0.3);
        clock->Pass(clock->now + 0.1);
        return stream.TakeFigures();
    }

    DeviceClock* clock = nullptr;
};

TEST_F(SpeakerStreamTest, TonesStartALeadAfterTheirCallAndRowsJoin) {
    for (double overshoot : {0.0, 0.0005, 0.0015}) {
        for (double phase = 0; phase < Period; phase += Period / 10) {
            const SpeakerStream::Figures f = PlayRows(0.010, overshoot, phase);
            EXPECT_EQ(f.gaps, 0) << overshoot << " " << phase;
            EXPECT_EQ(f.tones, 2) << overshoot << " " << phase;  // one start per row
            EXPECT_EQ(f.behind, 0);
            EXPECT_NEAR(f.shortestLead, 0.010, 1.0 / Rate);
            EXPECT_NEAR(f.longestLead, 0.010, 1.0 / Rate);
            // As heard: two sounds, each exactly as long as its row, so
            // nothing came between its tones.
            std::vector<std::pair<int, int>> sounds;
            for (int i = 0; i < static_cast<int>(clock->heard.size()); ++i) {
                if (std::abs(clock->heard[static_cast<std::size_t>(i)]) < 250) continue;
                if (sounds.empty() || i - sounds.back().second > 8) sounds.emplace_back(i, i);
                sounds.back().second = i;
            }
            ASSERT_EQ(sounds.size(), 2u) << overshoot << " " << phase;
            EXPECT_EQ(sounds[0].second - sounds[0].first, 6 * SpeakerSamples(0.1 / TicksPerSecond, Rate));
            EXPECT_EQ(sounds[1].second - sounds[1].first, 20 * SpeakerSamples(0.3 / TicksPerSecond, Rate));
        }
    }
}

TEST_F(SpeakerStreamTest, WithoutTheLeadARowBreaksWhereTheBufferRanDry) {
    // Each tone of the anchor sound is called when the one before has sounded
    // on the clock, but the callback had rendered its whole buffer by then:
    // the rest of that buffer went out silent.
    int gaps = 0;
    std::int64_t longest = 0;
    for (double phase = 0; phase < Period; phase += Period / 10) {
        const SpeakerStream::Figures f = PlayRows(0.0, 0.0, phase);
        gaps += f.gaps;
        longest = std::max(longest, f.longestGap);
    }
    EXPECT_GT(gaps, 0);
    EXPECT_LE(longest, Buffer);
}

TEST(SpeakerStream, SilenceIsCountedUntilTheNextCommand) {
    SpeakerStream stream(Rate, true, 0.010);
    std::int16_t buffer[Buffer];
    stream.Take(ToneCommand{SpeakerDivisor(1000), Rate / 100, 0, false}, 0.0);
    EXPECT_TRUE(stream.Waiting());
    stream.Render(buffer, Buffer, 1000, 0.001);
    EXPECT_FALSE(stream.Waiting());
    EXPECT_EQ(stream.QuietSamples(), 0);
    for (int i = 0; i < 100; ++i) stream.Render(buffer, Buffer, 1000, 0.006 + i * Period);
    EXPECT_GE(stream.QuietSamples(), 90 * Buffer);
    stream.Take(ToneCommand{SpeakerDivisor(1000), Rate / 100, 0, false}, 0.6);
    EXPECT_EQ(stream.QuietSamples(), 0);
}

}  // namespace
