// SPDX-License-Identifier: GPL-2.0-or-later
#include <functional>
#include <string>
#include <vector>

#include "combat/sound_effects.h"
#include "combat_fixture.h"

namespace {

// Plays each combat sound effect without a speaker and compares the tones it leaves behind with a
// known list. A table row holds the call to make, the number of tones, and the pitch and length of
// the first and last one. The same table serves the test of the tone lists and the test that
// silence is kept, while the sweep tests look between the end points at the steps and restarts.
// The tests set gs.soundOn themselves before playing, because the effects are expected to leave no
// event when it is 0.
struct EffectCase {
    std::string name;
    std::function<void()> play;
    std::size_t count;
    double firstHz, firstTicks, lastHz, lastTicks;
};

std::vector<EffectCase> EffectCases() {
    return {
        {"MissTone", MissTone, 6, 80, 0.3, 40, 0.3},
        {"MineBlastTone", MineBlastTone, 29, 38, 0.2, 234, 0.2},
        {"MineFallTone", MineFallTone, 16, 180, 0.2, 45, 0.2},
        {"HitTone", HitTone, 20, 180, 0.3, 332, 0.3},
        {"SinkTone", SinkTone, 38, 82, 0.3, 658, 0.3},
        {"AimTone", AimTone, 2, 188, 0.3, 1978, 0.2},
        {"AimBlinkTone", AimBlinkTone, 2, 188, 0.3, 2000, 0.2},
        {"SweepPingTone 1", [] { SweepPingTone(1); }, 12, 600, 0.14, 105, 0.14},
        {"SweepPingTone 2", [] { SweepPingTone(2); }, 7, 381, 0.15, 729, 0.15},
        {"SweepPingTone 3", [] { SweepPingTone(3); }, 4, 781, 0.15, 955, 0.15},
        {"SubmergeTone rising", [] { SubmergeTone(1); }, 47, 37, 0.15, 957, 0.15},
        {"SubmergeTone fifth", [] { SubmergeTone(5); }, 47, 37, 0.15, 957, 0.15},
        {"SubmergeTone falling", [] { SubmergeTone(6); }, 75, 780, 0.2, 40, 0.2},
        {"ResurfaceTone", ResurfaceTone, 75, 37, 0.2, 777, 0.2},
        {"GameOverTone", GameOverTone, 162 + 4 * 34, 3000, 0.2, 780, 0.2},
    };
}

using SoundEffects = CombatTest;

TEST_F(SoundEffects, EachEffectPlaysItsToneList) {
    for (const EffectCase& effect : EffectCases()) {
        SCOPED_TRACE(effect.name);
        FreshGame();
        gs.soundOn = 1;
        effect.play();
        const std::vector<SoundEvent> tones = TonesOnly();
        // This has to stop the test on a mismatch: every count in the table is above zero, and
        // front() and back() below are undefined on an empty list.
        ASSERT_EQ(tones.size(), effect.count);
        EXPECT_EQ(HeadlessSoundEvents().size(), effect.count);  // tones only, no bell or beep
        EXPECT_DOUBLE_EQ(tones.front().frequency, effect.firstHz);
        EXPECT_DOUBLE_EQ(tones.front().ticks, effect.firstTicks);
        EXPECT_DOUBLE_EQ(tones.back().frequency, effect.lastHz);
        EXPECT_DOUBLE_EQ(tones.back().ticks, effect.lastTicks);
        // No effect asks the speaker for less than it can make.
        for (const SoundEvent& tone : tones) EXPECT_GE(tone.frequency, 37);
    }
}

// Checks the gap between neighbouring tones, so the end points follow from the counts in the
// table: HitTone has 20 tones, and 180 + 19 * 8 = 332. A list of fewer than two tones would pass
// here without a comparison.
TEST_F(SoundEffects, SweepsMoveByEvenSteps) {
    struct Steps {
        std::string name;
        std::function<void()> play;
        double step;
    };
    const std::vector<Steps> cases = {
        {"MissTone", MissTone, -8},           {"MineBlastTone", MineBlastTone, 7},
        {"MineFallTone", MineFallTone, -9},   {"HitTone", HitTone, 8},
        {"ResurfaceTone", ResurfaceTone, 10}, {"SweepPingTone 1", [] { SweepPingTone(1); }, -45},
    };
    for (const Steps& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        gs.soundOn = 1;
        c.play();
        const std::vector<SoundEvent> tones = TonesOnly();
        for (std::size_t i = 1; i < tones.size(); ++i) EXPECT_DOUBLE_EQ(tones[i].frequency - tones[i - 1].frequency, c.step);
    }
}

TEST_F(SoundEffects, RepeatedSweepsStartOverEachTime) {
    gs.soundOn = 1;
    SinkTone();
    std::vector<SoundEvent> tones = TonesOnly();
    // Two sweeps of 19 tones each, so index 18 ends the first at 658 and index 19 starts the
    // second back at 82.
    ASSERT_EQ(tones.size(), 38u);
    EXPECT_DOUBLE_EQ(tones[18].frequency, 658);
    EXPECT_DOUBLE_EQ(tones[19].frequency, 82);

    FreshGame();
    gs.soundOn = 1;
    GameOverTone();
    tones = TonesOnly();
    ASSERT_EQ(tones.size(), 298u);
    EXPECT_DOUBLE_EQ(tones[161].frequency, 102);
    for (int lap = 0; lap < 4; ++lap) {
        // An opening run of 162 tones fills indexes 0 to 161, then four laps of 34 follow. Lap 3
        // starts at 162 + 102 = 264 and ends at 297, the last of the 298 tones.
        EXPECT_DOUBLE_EQ(tones[162 + 34 * lap].frequency, 87);
        EXPECT_DOUBLE_EQ(tones[162 + 34 * lap + 33].frequency, 780);
    }
}

TEST_F(SoundEffects, FanfarePlaysItsSevenNotes) {
    gs.soundOn = 1;
    HighScoreFanfare();
    EXPECT_EQ(TonesOnly().size(), 7u);
}

TEST_F(SoundEffects, NothingSoundsWithSoundOff) {
    std::vector<EffectCase> cases = EffectCases();
    // The zeros are never compared, since this test uses only the name and the call of a row.
    cases.push_back({"HighScoreFanfare", HighScoreFanfare, 0, 0, 0, 0, 0});
    for (const EffectCase& effect : cases) {
        SCOPED_TRACE(effect.name);
        FreshGame();
        gs.soundOn = 0;
        effect.play();
        EXPECT_TRUE(HeadlessSoundEvents().empty());
    }
}

}  // namespace
