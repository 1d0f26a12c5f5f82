// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker: timer divisors, sample-accurate durations, foreground and
// background timing against the machine clock, and rows of tones that join.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/pc/devices.h"
#include "platform/machine.h"
#include "platform/pc/speaker.h"
#include "support/clock_backend.h"
#include "support/machine_fixture.h"

namespace {

// ---- Divisors and samples ---------------------------------------------------------

TEST(SpeakerDivisor, NearestWholeDivisorOfTheTimerClock) {
    // The list runs from 37 Hz, whose divisor is the largest here, up to 32767 Hz, whose divisor
    // is only about 36, so rounding is tried on both long and short periods.
    for (double frequency : {37.0, 40.0, 80.0, 261.63, 440.0, 800.0, 1000.0, 1978.0, 3000.0, 32767.0}) {
        const int divisor = SpeakerDivisor(frequency);
        const double exact = SpeakerClock / frequency;
        // Rounding to the nearest whole number can miss by at most one half. With a clock of
        // 1193182, 1000 Hz needs 1193.182, which becomes 1193.
        EXPECT_LE(std::abs(divisor - exact), 0.5) << frequency;
        EXPECT_DOUBLE_EQ(SpeakerFrequency(divisor), SpeakerClock / divisor) << frequency;
    }
    EXPECT_EQ(SpeakerDivisor(0), 0);  // silence
    // The frequency is worked backwards from the divisor wanted: this one needs exactly 1000.4,
    // just below the halfway point, and the next needs 1000.6, just above it.
    EXPECT_EQ(SpeakerDivisor(1193182.0 / 1000.4), 1000);  // rounds down
    EXPECT_EQ(SpeakerDivisor(1193182.0 / 1000.6), 1001);  // rounds up
}

// Records what a speaker sends to its sink and log.
struct Capture {
    std::vector<ToneCommand> commands;
    std::vector<SoundEvent> events;
    // Both callbacks hold this object's address, so a Capture must stay where it is while the
    // speaker can still call them. Attaching again installs a new sample rate but leaves what was
    // already recorded, which is why tests clear the vectors themselves.
    void Attach(Speaker& speaker, int rate) {
        speaker.SetSink([this](const ToneCommand& c) { commands.push_back(c); }, rate);
        speaker.SetLog([this](const SoundEvent& e) { events.push_back(e); });
    }
};


class SpeakerTest : public ::testing::Test {
protected:
    // The backend is handed over to the machine, and the test keeps only a plain pointer through
    // which it reads and moves the time.
    void SetUp() override {
        clock = &UseBackend(std::make_unique<ClockBackend>());
        capture.Attach(speaker, 44100);
    }

    ClockBackend* clock = nullptr;
    Speaker speaker;
    Capture capture;
};

TEST_F(SpeakerTest, ShortestTonesAreSampleAccurate) {
    struct Case {
        double ticks;
        int rate;
    };
    // Each length is under a third of a clock tick, so whole-tick rounding would lose it. At 48000
    // Hz, 0.14 ticks come to 369.2 samples, which must arrive as 369.
    for (Case c : {Case{0.05, 44100}, Case{0.07, 44100}, Case{0.14, 48000}, Case{0.2, 22050}, Case{0.3, 44100}}) {
        // Emptied for each case, so that the count of one and index 0 below speak of this tone
        // alone.
        capture.commands.clear();
        capture.Attach(speaker, c.rate);
        speaker.PlayTone(1000, c.ticks);
        ASSERT_EQ(capture.commands.size(), 1u) << c.ticks;
        EXPECT_EQ(capture.commands[0].samples, std::llround(c.ticks / 18.2 * c.rate)) << c.ticks;
        EXPECT_EQ(capture.commands[0].divisor, SpeakerDivisor(1000)) << c.ticks;
    }
    // 0.05 ticks at 44100 Hz is under 3 ms: 121 samples, not a rounded 128 or 0.
    capture.Attach(speaker, 44100);
    capture.commands.clear();
    speaker.PlayTone(500, 0.05);
    EXPECT_EQ(capture.commands.at(0).samples, 121);
}

// The log holds the frequency and ticks the caller gave, while the sink gets a divisor and a
// sample count. 188 Hz must therefore come back as 188, not as the nearest pitch the timer can
// make.
TEST_F(SpeakerTest, LogKeepsTheToneAsRequested) {
    speaker.PlayTone(188, 0.3);
    speaker.Beep();
    speaker.Bell();
    ASSERT_EQ(capture.events.size(), 3u);
    EXPECT_EQ(capture.events[0].kind, SoundEvent::Tone);
    EXPECT_DOUBLE_EQ(capture.events[0].frequency, 188);
    EXPECT_DOUBLE_EQ(capture.events[0].ticks, 0.3);
    EXPECT_EQ(capture.events[1].kind, SoundEvent::Beep);
    EXPECT_EQ(capture.events[2].kind, SoundEvent::Bell);
    // Both are short audible tones that reach the sink.
    ASSERT_EQ(capture.commands.size(), 3u);
    for (int i = 1; i < 3; ++i) {
        EXPECT_GT(capture.commands[i].divisor, 0);
        // At 44100 Hz these bounds are 2205 and 22050 samples, so each signal lasts more than 50
        // ms and at most half a second.
        EXPECT_GT(capture.commands[i].samples, 44100 / 20);
        EXPECT_LE(capture.commands[i].samples, 44100 / 2);
    }
}

// A foreground call waits on the backend's clock, so the time it took can be read from how far
// that clock moved. The two 0.3 tick tones add 0.6 / 18.2, about 33 ms.
TEST_F(SpeakerTest, ForegroundToneReturnsWhenItHasSounded) {
    const double start = clock->now;
    speaker.PlayTone(1000, 1.82);  // 0.1 s
    EXPECT_NEAR(clock->now - start, 0.1, 1e-9);
    speaker.PlayTone(80, 0.3);
    speaker.PlayTone(72, 0.3);
    EXPECT_NEAR(clock->now - start, 0.1 + 0.6 / 18.2, 1e-9);
    EXPECT_EQ(speaker.NotesPending(), 0);
}

TEST_F(SpeakerTest, BackgroundQueuesAndPendingFallsAsTimePasses) {
    // MB makes later tones return without waiting, and this holds until the MF further down.
    speaker.PlayMusic("MB");
    const double start = clock->now;
    const double each = 0.2 / 18.2;
    for (int i = 0; i < 5; ++i) speaker.PlayTone(3000 - 18 * i, 0.2);
    EXPECT_EQ(clock->now, start);  // returned at once
    EXPECT_EQ(speaker.NotesPending(), 5);
    // The tones follow one another: one ends every `each` seconds.
    for (int passed = 1; passed <= 5; ++passed) {
        // The extra nanosecond puts the clock just past the tone's end, so rounding in the sum
        // cannot leave the tone counted as pending.
        clock->now = start + passed * each + 1e-9;
        EXPECT_EQ(speaker.NotesPending(), 5 - passed) << passed;
    }
    EXPECT_EQ(speaker.NotesPending(), 0);
    speaker.PlayMusic("MF");
    speaker.PlayTone(1000, 1.82);
    // The loop left the clock at the end of the fifth tone, so the foreground tone adds just its
    // own 0.1 s. The tolerance takes in the extra nanosecond.
    EXPECT_NEAR(clock->now - start, 5 * each + 0.1, 1e-6);
}

TEST_F(SpeakerTest, AToneAfterAGapStartsNowNotAtTheOldQueueEnd) {
    speaker.PlayMusic("MB");
    speaker.PlayTone(1000, 1.82);
    clock->now += 5.0;  // long after the first ended
    speaker.PlayTone(1000, 1.82);
    // Had this tone been set to begin at the first one's end, 0.1 s into the test, it would be
    // over by now and the count would be 0.
    EXPECT_EQ(speaker.NotesPending(), 1);
    // One microsecond before the end the tone still counts; the next step passes the end by the
    // same amount.
    clock->now += 0.1 - 1e-6;
    EXPECT_EQ(speaker.NotesPending(), 1);
    clock->now += 2e-6;
    EXPECT_EQ(speaker.NotesPending(), 0);
}

TEST_F(SpeakerTest, ForegroundMusicWaitsForItsLastNote) {
    const double start = clock->now;
    speaker.PlayMusic("T120 L4 C D P4 E");  // four quarters of 0.5 s
    EXPECT_NEAR(clock->now - start, 2.0, 1e-9);
    // The pause is silence in the stream; each note's unsounded eighth too.
    std::int64_t total = 0, silent = 0;
    for (const ToneCommand& c : capture.commands) {
        total += c.samples;
        if (c.divisor == 0) silent += c.samples;
    }
    // Each command is rounded to whole samples, so the sum may stray a little from 88200.
    EXPECT_NEAR(static_cast<double>(total), 2.0 * 44100, 4);
    // A quarter of 0.5 s sounds for seven eighths and rests for 0.0625 s. Three such rests and the
    // 0.5 s pause make 0.6875 s, about 30319 samples.
    EXPECT_NEAR(static_cast<double>(silent), (0.5 + 3 * 0.5 / 8) * 44100, 4);
    EXPECT_EQ(capture.events.size(), 3u);  // the pause is not a tone
}

TEST_F(SpeakerTest, CommandsSayWhenTheyStartAndWhetherTheyJoinTheLast) {
    const double start = clock->now;
    speaker.PlayTone(262, 0.1);
    speaker.PlayTone(494, 0.1);
    clock->now += 1.0;
    speaker.PlayMusic("T120 L4 C");
    // Two tones, then the note as two commands: its sounded part and its rest.
    ASSERT_EQ(capture.commands.size(), 4u);
    const double tone = 0.1 / TicksPerSecond;
    EXPECT_FALSE(capture.commands[0].follows);
    EXPECT_EQ(capture.commands[0].start, start);
    EXPECT_TRUE(capture.commands[1].follows);
    EXPECT_DOUBLE_EQ(capture.commands[1].start, start + tone);
    EXPECT_FALSE(capture.commands[2].follows);  // after a second of silence
    // Both foreground tones moved the clock by their own length before the extra second was added,
    // so all three spans count.
    EXPECT_DOUBLE_EQ(capture.commands[2].start, start + 2 * tone + 1.0);
    EXPECT_TRUE(capture.commands[3].follows);   // the note's unsounded part
    EXPECT_EQ(capture.commands[3].divisor, 0);
}

TEST_F(SpeakerTest, AClockThatOvershootsItsWaitsStillJoinsTheRow) {
    struct Case {
        double tolerance;
        bool joined;
    };
    for (Case c : {Case{0.0, false}, Case{0.002, true}}) {
        clock->overshoot = 0.0005;
        // A new speaker carries no queue or settings over from the last case, so the sink and the
        // tolerance have to be set again after this line.
        speaker = Speaker{};
        capture.commands.clear();
        capture.Attach(speaker, 44100);
        speaker.SetJoinTolerance(c.tolerance);
        clock->now += 1.0;
        const double start = clock->now;
        for (int i = 0; i < 20; ++i) speaker.PlayTone(180 + 8 * i, 0.3);
        for (std::size_t i = 1; i < capture.commands.size(); ++i)
            EXPECT_EQ(capture.commands[i].follows, c.joined) << c.tolerance << " tone " << i;
        // Joined, the row keeps its length and only the last wait's overshoot shows.
        const double row = 20 * 0.3 / TicksPerSecond;
        // Without a tolerance each tone starts where the late wait ended, and 20 waits of 0.5 ms
        // add up to 10 ms. Joined tones start at the previous tone's due end, so the lateness does
        // not build up.
        const double late = c.joined ? 0.0005 : 20 * 0.0005;
        EXPECT_NEAR(clock->now - start, row + late, 1e-9) << c.tolerance;
    }
}

}  // namespace
