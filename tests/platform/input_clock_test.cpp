// SPDX-License-Identifier: GPL-2.0-or-later
// Keyboard buffer and ReadKey, the clock, the date and time, the random
// generator and the game's command-line text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/devices.h"
#include "platform/pc/options.h"
#include "support/machine_fixture.h"

namespace {

// A machine whose clock the test sets, and which records its polls.
class ClockBackend : public Backend {
public:
    bool OpenDisplay() override { return true; }
    bool MouseDriverInstalled() override { return true; }
    double Now() override { return now; }
    double StartSecondsSinceMidnight() override { return start; }
    std::string StartDate() override { return date; }
    // Polls are only recorded and let no time pass, so a test can count them without disturbing
    // the clock.
    void Poll(PollKind kind) override { polls.push_back(kind); }
    // Waiting jumps straight to the requested time, so no test really sleeps.
    void WaitUntil(double t) override { now = t; }
    void FrameChanged() override {}
    void HoldTextScreen() override {}
    [[noreturn]] void Exit(int status) override { std::exit(status); }

    // The time of day is start plus now: start is the seconds since midnight when the machine came
    // up, now the seconds since then.
    double now = 0, start = 0;
    std::string date = "07-04-1991";
    std::vector<PollKind> polls;
};

class WithClock : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // Ownership of the backend passes to UseBackend, and the fixture keeps only a plain
        // pointer for setting the clock and reading the polls. The base set-up runs first.
        clock = &UseBackend(std::make_unique<ClockBackend>());
    }
    void TearDown() override {
        MachineTest::TearDown();
        // Later tests get a fresh machine instead of one still tied to this fixture's backend.
        FreshMachine();
    }
    ClockBackend* clock = nullptr;
};

TEST_F(WithClock, ReadKeyPollsTheKeyboardAndNeverWaits) {
    EXPECT_EQ(ReadKey(), "");
    ASSERT_EQ(clock->polls.size(), 1u);
    EXPECT_EQ(clock->polls[0], PollKind::Keyboard);
    // An extended key reads back as two characters, a null and then the scan code, while an
    // ordinary key is a single character.
    TheKeyboard().PushScan(Scan::Right);
    TheKeyboard().PushChar(27);
    const std::string right = ReadKey();
    // The size is checked first because the string begins with a null character and the lines
    // below index both positions.
    ASSERT_EQ(right.size(), 2u);
    EXPECT_EQ(right[0], '\0');
    EXPECT_EQ(right[1], 77);
    EXPECT_EQ(ReadKey(), "\x1b");
    EXPECT_EQ(ReadKey(), "");
}

TEST_F(WithClock, TheTypeAheadBufferHoldsFifteenKeysAndDropsTheRest) {
    for (int i = 0; i < 20; ++i) {
        // Odd turns push characters and even turns scan codes, so both kinds share the one
        // capacity. The push reports whether the key was kept, which must turn false once i
        // reaches Capacity.
        const bool kept = i % 2 ? TheKeyboard().PushChar(static_cast<char>('a' + i)) : TheKeyboard().PushScan(50 + i);
        EXPECT_EQ(kept, i < Keyboard::Capacity) << i;
    }
    for (int i = 0; i < Keyboard::Capacity; ++i) {
        // The braces build a two-character string from an initializer list; a literal starting
        // with a null would be cut to nothing. The keys must come back oldest first, so the
        // dropped ones are the latest.
        const std::string expected = i % 2 ? std::string(1, static_cast<char>('a' + i)) : std::string{'\0', static_cast<char>(50 + i)};
        EXPECT_EQ(ReadKey(), expected) << i;
    }
    EXPECT_EQ(ReadKey(), "");
    EXPECT_TRUE(TheKeyboard().PushChar('z'));  // room again
}

TEST_F(WithClock, SecondsSinceMidnightMovesInWholeClockTicksAndWrapsAtMidnight) {
    struct ClockCase {
        double start, now, expected;
    };
    // The clock moves 18.2 times a second, so one tick is about 0.055 seconds.
    const double tick = 1 / 18.2;
    // The expected value is start plus now, less whole days, rounded down to a tick. For 86399 + 2
    // the sum is 86401, one second past midnight: floor(18.2) / 18.2 = 18 / 18.2, about 0.989.
    const std::vector<ClockCase> cases = {
        {0, 0, 0},
        {0, tick * 0.99, 0},
        {0, tick * 1.01, tick},
        {36000, 0.5, std::floor((36000.5) * 18.2) / 18.2},
        {86399, 0.5, std::floor(86399.5 * 18.2) / 18.2},
        {86399, 2, std::floor(1 * 18.2) / 18.2},
        {86000, 86400 + 5, std::floor(86005 * 18.2) / 18.2},
    };
    for (const ClockCase& c : cases) {
        clock->start = c.start;
        clock->now = c.now;
        // Clearing the record lets the check below show that one reading of the clock polls
        // exactly once.
        clock->polls.clear();
        const double seconds = SecondsSinceMidnight();
        EXPECT_NEAR(seconds, c.expected, 1e-6) << c.start << " + " << c.now;
        EXPECT_LT(seconds, 86400.0);
        // Times 18.2 the result must be a whole number, whatever the case expected, within
        // rounding error.
        EXPECT_NEAR(seconds * 18.2, std::round(seconds * 18.2), 1e-6);
        ASSERT_EQ(clock->polls.size(), 1u);
        EXPECT_EQ(clock->polls[0], PollKind::Clock);
    }
}

TEST_F(WithClock, DateAndTimeFollowTheStartAndTheClock) {
    struct DateCase {
        std::string startDate;
        double start, now;
        std::string date, time;
    };
    // Fractions of a second are dropped: 10:00:00 plus 3725.9 seconds reads 11:02:05. Reaching
    // 86400 exactly already counts as the next day, and 86000 + 500 leaves 100 seconds, or
    // 00:01:40. The February cases differ because 1992 is a leap year and 1991 is not.
    const std::vector<DateCase> cases = {
        {"07-04-1991", 36000, 0, "07-04-1991", "10:00:00"},
        {"07-04-1991", 36000, 3725.9, "07-04-1991", "11:02:05"},
        {"07-04-1991", 36000, 14 * 3600, "07-05-1991", "00:00:00"},
        {"12-31-1999", 86000, 500, "01-01-2000", "00:01:40"},
        {"02-28-1992", 86399, 1, "02-29-1992", "00:00:00"},
        {"02-28-1991", 0, 86400 + 13 * 3600 + 1, "03-01-1991", "13:00:01"},
    };
    for (const DateCase& c : cases) {
        clock->date = c.startDate;
        clock->start = c.start;
        clock->now = c.now;
        EXPECT_EQ(CurrentDate(), c.date) << c.startDate << " " << c.start << " + " << c.now;
        EXPECT_EQ(CurrentTime(), c.time) << c.startDate << " " << c.start << " + " << c.now;
    }
}

TEST_F(WithClock, MachineClockForwardsToTheBackend) {
    clock->now = 12.5;
    EXPECT_EQ(MachineNow(), 12.5);
    // The test backend answers a wait by setting now, so the changed value proves that the call
    // reached it.
    MachineWaitUntil(20);
    EXPECT_EQ(clock->now, 20);
}

TEST(HeadlessClock, StartsOnItsFixedMomentAndPollsLetAMillisecondPass) {
    FreshMachine();
    EXPECT_EQ(CurrentDate(), "07-04-1991");
    EXPECT_EQ(CurrentTime(), "10:00:00");
    const double before = MachineNow();
    // No key is waiting, so each ReadKey is just one poll: 100 polls of a millisecond add up to
    // 0.1 seconds.
    for (int i = 0; i < 100; ++i) ReadKey();
    EXPECT_NEAR(MachineNow() - before, 0.1, 1e-9);
    // Machine time counts from power-on, so waiting until 3600 is an hour after the 10:00:00
    // start.
    MachineWaitUntil(3600);
    EXPECT_EQ(CurrentTime(), "11:00:00");
    MachineWaitUntil(10);  // time never runs backwards
    EXPECT_EQ(MachineNow(), 3600);
}

// ---- Random ---------------------------------------------------------------------

std::vector<double> Draws(double seed, int n) {
    // Seeding first makes the draws depend on the seed alone and not on what earlier tests drew.
    SeedRandom(seed);
    std::vector<double> values;
    for (int i = 0; i < n; ++i) values.push_back(Random());
    return values;
}

TEST(Random, SameSeedSameSequenceAndDifferentSeedsDiffer) {
    EXPECT_EQ(Draws(36000.5, 50), Draws(36000.5, 50));
    // 36000 and 36000.0549 lie about one clock tick apart, so the fraction of a seed has to
    // matter. Zero and a negative seed are included too.
    const std::vector<double> seeds = {0, 1, 2, 36000, 36000.0549, 86399.9, -5};
    // Equal sequences collapse into one entry, so the set is as large as the list of seeds only if
    // no two sequences match.
    std::set<std::vector<double>> sequences;
    for (double seed : seeds) sequences.insert(Draws(seed, 20));
    EXPECT_EQ(sequences.size(), seeds.size());
}

TEST(Random, DrawsLieInZeroToOneAndSpreadEvenly) {
    SeedRandom(1234);
    std::vector<int> faces(7, 0);
    std::set<double> seen;
    constexpr int N = 60000;
    for (int i = 0; i < N; ++i) {
        const double r = Random();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        seen.insert(r);
        // The index is cut to a whole number from 1 to 6, leaving entry 0 unused: r = 0.5 gives 4.
        // The range checks above must be ASSERTs, since a draw outside them could index past the
        // vector.
        ++faces[static_cast<std::size_t>(r * 6 + 1)];
    }
    // Each face should come up about 10000 times, and 1000 either way is accepted.
    for (int face = 1; face <= 6; ++face) EXPECT_NEAR(faces[static_cast<std::size_t>(face)], N / 6, N / 60) << face;
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(N)) << "the generator repeats too soon";
}

// ---- Command line ---------------------------------------------------------------------

TEST(CommandLine, TextIsTheGameWordsUpperCasedWithoutLeadingBlanks) {
    struct WordsCase {
        std::vector<std::string> words;
        std::string text;
    };
    // Words are joined with one space, and only blanks at the front go: "q  " keeps its trailing
    // ones, while a text of nothing but blanks becomes empty.
    const std::vector<WordsCase> cases = {
        {{"  q"}, "Q"},         {{"q"}, "Q"},     {{"Q", "x"}, "Q X"},   {{}, ""},
        {{"abc", "Zz9"}, "ABC ZZ9"}, {{"q  "}, "Q  "}, {{"   "}, ""},    {{"{q}"}, "{Q}"},
    };
    for (const WordsCase& c : cases) {
        Options options;
        options.gameWords = c.words;
        SetOptions(options);
        EXPECT_EQ(CommandLineText(), c.text);
    }
    // The default options go back in so that later tests do not see the last case's words.
    SetOptions(Options{});
}

}  // namespace
