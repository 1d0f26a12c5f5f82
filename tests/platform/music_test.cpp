// SPDX-License-Identifier: GPL-2.0-or-later
// The music macro language: notes, lengths, dots, tempo, octaves and styles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/pc/music.h"

namespace {

// Equal temperament from the A of octave 3 (440 Hz), counted in semitones.
double Tempered(int semitonesFromA440) { return 440.0 * std::pow(2.0, semitonesFromA440 / 12.0); }

struct PitchCase {
    std::string music;
    double frequency;
};

// The rows tie the three ways of naming a pitch together. N46 is the A of octave 3, so N counts
// semitones from there: N1 is 45 below, the same tone as O0 C, and N84 is 38 above, the same as O6
// B.
TEST(ParseMusic, PitchesOfLettersSharpsFlatsNumbersAndOctaveSteps) {
    const std::vector<PitchCase> cases = {
        {"O3 A", 440.0},
        {"O3 C", 261.63},
        {"o3 a", 440.0},  // case-insensitive
        {"O3 A#", Tempered(1)},
        {"O3 A+", Tempered(1)},
        {"O3 B-", Tempered(1)},
        {"O3 C#", Tempered(-8)},
        {"O3 D-", Tempered(-8)},
        {"O3 B", Tempered(2)},
        {"O4 C", Tempered(3)},
        {"O2 A", 220.0},
        {"O0 C", Tempered(-45)},
        {"O6 B", Tempered(38)},
        {"O3 > A", 880.0},
        {"O3 < A", 220.0},
        {"O6 > A", Tempered(36)},   // no octave above 6
        {"O0 < C", Tempered(-45)},  // none below 0
        {"N46", 440.0},
        {"N37", 261.63},
        {"N1", Tempered(-45)},
        {"N84", Tempered(38)},
        {"A", Tempered(12)},  // octave 4 by default
    };
    for (const PitchCase& c : cases) {
        // New settings for each case, because the parser writes the octave back into them. With
        // one shared object the last case would play its A in the octave left by an earlier
        // string, not in the default 4.
        MusicSettings settings;
        const std::vector<MusicNote> notes = ParseMusic(c.music, settings);
        // Asserted, not just expected, since the next line reads the first note.
        ASSERT_EQ(notes.size(), 1u) << c.music;
        // The tolerance of 0.01 Hz lets the rounded 261.63 stand for the exact 261.6256.
        EXPECT_NEAR(notes[0].frequency, c.frequency, 0.01) << c.music;
    }
}

struct LengthCase {
    std::string music;
    double seconds;  // sounding + rest
};

// A plain C at the defaults gives 240 / 120 / 4 = 0.5 s, and each dot multiplies by 1.5, so two
// dots give 0.5 x 2.25 = 1.125 s.
TEST(ParseMusic, LengthsTempoAndDots) {
    // A whole note lasts 4 x 60 / tempo seconds.
    const std::vector<LengthCase> cases = {
        {"C", 0.5},           // L4 at T120
        {"L8 C", 0.25},
        {"C8", 0.25},         // a length right after the note
        {"L8 C2", 1.0},       // overrides the default for this note only
        {"T60 C", 1.0},
        {"T240 L1 C", 1.0},
        {"C.", 0.75},         // one dot: 1.5
        {"C..", 1.125},       // each dot again: 2.25
        {"C8.", 0.375},
        {"P4", 0.5},
        {"P8.", 0.375},
        {"N0", 0.5},          // note 0 is a rest
        {"L16 N10", 0.125},
        {"T 9999 L4 C", 240.0 / 255 / 4},  // tempo kept to 255
        {"L4 C 64", 240.0 / 120 / 64},     // blanks ignored before the length
    };
    for (const LengthCase& c : cases) {
        MusicSettings settings;
        const std::vector<MusicNote> notes = ParseMusic(c.music, settings);
        ASSERT_EQ(notes.size(), 1u) << c.music;
        // The sum is compared so that the style's split, and the silence of pauses, do not matter
        // here.
        EXPECT_NEAR(notes[0].sounding + notes[0].rest, c.seconds, 1e-9) << c.music;
    }
}

TEST(ParseMusic, StylesShareTheLengthBetweenToneAndSilence) {
    struct StyleCase {
        std::string music;
        // A share of the note's length, while the parsed note holds seconds.
        double sounding;
    };
    // Normal style is also the default, and the last row shows that a later style replaces an
    // earlier one.
    for (const StyleCase& c : {StyleCase{"C", 7.0 / 8}, StyleCase{"MN C", 7.0 / 8}, StyleCase{"ML C", 1.0},
                               StyleCase{"MS C", 3.0 / 4}, StyleCase{"MS MN C", 7.0 / 8}}) {
        MusicSettings settings;
        const std::vector<MusicNote> notes = ParseMusic(c.music, settings);
        ASSERT_EQ(notes.size(), 1u) << c.music;
        // A quarter note at tempo 120 lasts 0.5 s, so the normal style sounds for 0.4375 s and
        // rests for 0.0625 s.
        EXPECT_NEAR(notes[0].sounding, 0.5 * c.sounding, 1e-9) << c.music;
        EXPECT_NEAR(notes[0].rest, 0.5 * (1 - c.sounding), 1e-9) << c.music;
    }
    // Pauses are silent whatever the style.
    MusicSettings settings;
    // Legato would give the whole length to the tone, so any use of the style on a pause would
    // show here.
    const std::vector<MusicNote> pause = ParseMusic("ML P4", settings);
    ASSERT_EQ(pause.size(), 1u);
    EXPECT_EQ(pause[0].frequency, 0);
    EXPECT_EQ(pause[0].sounding, 0);
}

TEST(ParseMusic, TheHighScoreFanfare) {
    MusicSettings settings;
    const std::vector<MusicNote> notes = ParseMusic("MB MS O3 L9 T210  C E E E D P9 C L4 E.", settings);
    const double whole = 240.0 / 210;
    // Semitones from the A of octave 3, as the tune is set in O3.
    const double C = Tempered(-9), D = Tempered(-7), E = Tempered(-5);
    struct Expected {
        // Zero marks the pause, which also expects no sounding time below.
        double frequency;
        double length;
    };
    const std::vector<Expected> expected = {
        {C, whole / 9}, {E, whole / 9}, {E, whole / 9}, {E, whole / 9}, {D, whole / 9},
        {0, whole / 9}, {C, whole / 9}, {E, whole / 4 * 1.5},
    };
    ASSERT_EQ(notes.size(), expected.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_NEAR(notes[i].frequency, expected[i].frequency, 1e-6) << i;
        EXPECT_NEAR(notes[i].sounding + notes[i].rest, expected[i].length, 1e-9) << i;
        const double sounding = expected[i].frequency > 0 ? 0.75 * expected[i].length : 0;
        EXPECT_NEAR(notes[i].sounding, sounding, 1e-9) << i;
    }
    EXPECT_TRUE(settings.background);
    EXPECT_EQ(settings.octave, 3);
    // The later L4 has replaced L9, and the dot on the last E belongs to that note alone.
    EXPECT_EQ(settings.length, 4);
    EXPECT_EQ(settings.tempo, 210);
    EXPECT_DOUBLE_EQ(settings.style, 0.75);
}

TEST(ParseMusic, SettingsLastFromOneStringToTheNext) {
    MusicSettings settings;
    // A string of settings alone returns no notes but changes the object passed in.
    EXPECT_TRUE(ParseMusic("MB O2 L8 T60 ML", settings).empty());
    const std::vector<MusicNote> notes = ParseMusic("A", settings);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NEAR(notes[0].frequency, 220.0, 1e-9);
    // An eighth at tempo 60 is 240 / 60 / 8 = 0.5 s, all of it sounding because ML was kept.
    EXPECT_NEAR(notes[0].sounding, 0.5, 1e-9);
    EXPECT_TRUE(settings.background);
    ParseMusic("MF", settings);
    EXPECT_FALSE(settings.background);
}

TEST(ParseMusic, UnknownCharactersAndEmptyStringsPlayNothing) {
    MusicSettings settings;
    EXPECT_TRUE(ParseMusic("", settings).empty());
    EXPECT_TRUE(ParseMusic("   ", settings).empty());
    EXPECT_TRUE(ParseMusic("; , X", settings).empty());
    // Unknown characters are skipped without ending the parse, so the notes after them still
    // count.
    EXPECT_EQ(ParseMusic("C;D,E", settings).size(), 3u);
    EXPECT_EQ(settings.octave, 4);
}

}  // namespace
