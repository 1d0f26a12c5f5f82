// SPDX-License-Identifier: GPL-2.0-or-later
// The high-score file: record bytes, ranking, what is written back, the
// badge and the reset.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/game_state.h"
#include "platform/pc/devices.h"
#include "platform/machine.h"
#include "platform/pc/files.h"
#include "scores/high_scores.h"
#include "support/child_process.h"
#include "support/clock_backend.h"
#include "support/machine_fixture.h"
#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A result as the ranking sees it: shots fired and the three tie-break figures.
struct Result {
    // The order matters, as the tables below fill it by position: {45, 20, 44, 3} is 45 shots, 20
    // hits, ratio 44 and 3 left. Misses are not listed because they follow as shots minus hits.
    int shots, hits, ratio, left;
};

// The name may have at most 20 characters: the padding length is unsigned, and a longer name would
// wrap it round to a huge count. The ratio is stored as given and not worked out from shots and
// hits, so a case can choose its tie-break sum freely.
ScoreRecord MakeRecord(const std::string& name, const Result& r) {
    ScoreRecord record;
    record.admiral = name + std::string(20 - name.size(), ' ');
    record.shotsFired = static_cast<std::int16_t>(r.shots);
    record.hits = static_cast<std::int16_t>(r.hits);
    record.misses = static_cast<std::int16_t>(r.shots - r.hits);
    record.hitRatio = static_cast<std::int16_t>(r.ratio);
    record.shotsLeft = static_cast<std::int16_t>(r.left);
    record.date = "01/02/90";
    record.time = " 3:04 PM";
    return record;
}

// The file is nothing but records one after the other, 46 bytes each, with no header and no
// separators. Two records therefore make 92 bytes.
Bytes FileOf(const std::vector<ScoreRecord>& records) {
    Bytes bytes;
    for (const ScoreRecord& record : records) {
        const auto encoded = record.Encode();
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    return bytes;
}

// The inverse of FileOf for whole records. Bytes at the end that do not fill a record are skipped,
// so 102 bytes give two records and the last 10 are ignored.
std::vector<ScoreRecord> RecordsOf(const Bytes& bytes) {
    std::vector<ScoreRecord> records;
    for (std::size_t at = 0; at + ScoreRecordBytes <= bytes.size(); at += ScoreRecordBytes)
        records.push_back(ScoreRecord::Decode(std::span<const std::uint8_t, ScoreRecordBytes>(bytes.data() + at, ScoreRecordBytes)));
    return records;
}

// Old entries are named "Old 1", "Old 2", ... after their place in the file.
std::vector<ScoreRecord> OldEntries(const std::vector<Result>& results) {
    std::vector<ScoreRecord> records;
    for (std::size_t i = 0; i < results.size(); ++i)
        records.push_back(MakeRecord("Old " + std::to_string(i + 1), results[i]));
    return records;
}

// Twenty entries with 10, 12, ..., 48 shots, each with the tie-break sum 30.
std::vector<Result> TwentyEntries() {
    std::vector<Result> results;
    // The shots rise by 2 and leave a gap between neighbours: a result with 11 shots falls between
    // entries 1 and 2 and must get rank 2. The other figures stay the same so that only the shots
    // order the table.
    for (int i = 0; i < 20; ++i) results.push_back({10 + 2 * i, 10, 15, 5});
    return results;
}

// Gives each test a folder of its own for the score file. The game opens the file by its bare
// name, so whatever calls it has to enter that folder first, as Record does.
class HighScoreFile : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        SetGraphicsMode();
        gs.playerName = "Winner";
    }

    // The player's final panel figures: shots, hits, misses, ratio, left.
    static void SetFinalFigures(const Result& r) {
        // Row 1 of the cache holds the player's figures. The result is taken from entries 2 to 6,
        // in the order in which the record stores them.
        gs.panelCache[1][1] = 8;  // ships sunk: not stored
        gs.panelCache[1][2] = static_cast<i16>(r.shots);
        gs.panelCache[1][3] = static_cast<i16>(r.hits);
        gs.panelCache[1][4] = static_cast<i16>(r.shots - r.hits);
        gs.panelCache[1][5] = static_cast<i16>(r.ratio);
        gs.panelCache[1][6] = static_cast<i16>(r.left);
    }

    // Plays the end of a won game: figures first, then the folder, then the call under test. The
    // rank comes back in gs.newHighScoreRank and the table in the file, which File reads afresh on
    // each call.
    void Record(const Result& r) {
        SetFinalFigures(r);
        InDirectory here(folder.Path());
        RecordResult();
    }

    Bytes File() const { return folder.Read("DRMVL.SCO"); }
    bool FileExists() const { return std::filesystem::exists(folder.File("DRMVL.SCO")); }

    TempFolder folder;
};

// Fixes the 46-byte layout: the name at 0, five 16-bit figures at 20, the date at 30 and the time
// at 38. Files already on disk depend on these offsets.
TEST(ScoreRecordBytes, FieldsSitAtTheirOffsetsLittleEndian) {
    ScoreRecord record;
    record.admiral = "Ann";  // padded when encoded
    record.shotsFired = 0x1234;
    record.hits = -2;
    record.misses = 300;
    record.hitRatio = 100;
    record.shotsLeft = -32768;
    record.date = "07/04/91";
    record.time = "10:25 PM";
    const auto bytes = record.Encode();

    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 20), "Ann                 ");
    const Bytes figures(bytes.begin() + 20, bytes.begin() + 30);
    // Low byte first, negatives in two's complement: 0x1234 is 34 12, -2 is FE FF, 300 (0x012C) is
    // 2C 01 and -32768 is 00 80.
    EXPECT_EQ(figures, (Bytes{0x34, 0x12, 0xFE, 0xFF, 0x2C, 0x01, 0x64, 0x00, 0x00, 0x80}));
    EXPECT_EQ(std::string(bytes.begin() + 30, bytes.begin() + 38), "07/04/91");
    EXPECT_EQ(std::string(bytes.begin() + 38, bytes.end()), "10:25 PM");

    const ScoreRecord back = ScoreRecord::Decode(bytes);
    // Decoding keeps the padding, so the short name does not come back as it went in.
    EXPECT_EQ(back.admiral, "Ann                 ");
    EXPECT_EQ(back.shotsFired, 0x1234);
    EXPECT_EQ(back.hits, -2);
    EXPECT_EQ(back.misses, 300);
    EXPECT_EQ(back.hitRatio, 100);
    EXPECT_EQ(back.shotsLeft, -32768);
    EXPECT_EQ(back.date, "07/04/91");
    EXPECT_EQ(back.time, "10:25 PM");
}

TEST(ScoreRecordBytes, LongTextsAreCutToTheirFields) {
    ScoreRecord record;
    record.admiral = "An admiral with a very long name";
    record.date = "07/04/1991";
    record.time = "10:25:00 PM";
    const auto bytes = record.Encode();
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 20), "An admiral with a ve");
    // The figures were left at their default of 0. Two zero bytes right behind the name show that
    // its cut-off part did not run into the shots.
    EXPECT_EQ(std::string(bytes.begin() + 20, bytes.begin() + 22), std::string(2, '\0'));
    EXPECT_EQ(std::string(bytes.begin() + 30, bytes.begin() + 38), "07/04/19");
    EXPECT_EQ(std::string(bytes.begin() + 38, bytes.end()), "10:25:00");
}

// Fewer shots rank higher; with equal shots the larger sum of hits, ratio and left wins; with
// equal sums the older entry stays above. For example, {20, 5, 50, 0} against {20, 10, 40, 5} is
// 55 against 55, so the new result goes below, while one more shot left makes 56 and puts it on
// top.
TEST_F(HighScoreFile, TheNewResultTakesThePlaceTheRulesGiveIt) {
    struct Case {
        const char* what;
        std::vector<Result> table;
        Result result;
        // Counted from 1. 0 means that the result does not reach the twenty places and the file
        // must stay as it was.
        int rank;
    };
    const Case cases[] = {
        {"no entries", {}, {40, 20, 50, 2}, 1},
        {"an empty slot below better entries", {{10, 8, 80, 1}, {11, 8, 72, 1}}, {60, 17, 28, 0}, 3},
        {"fewer shots rank higher", {{10, 8, 80, 1}, {20, 9, 45, 1}, {30, 9, 30, 1}}, {15, 1, 1, 1}, 2},
        {"fewer shots beat any sum", {{20, 17, 85, 9}}, {19, 8, 42, 0}, 1},
        {"more shots go below any sum", {{20, 8, 40, 0}}, {21, 17, 81, 9}, 2},
        {"equal shots, larger sum goes above", {{10, 8, 80, 1}, {20, 9, 45, 1}}, {20, 9, 45, 2}, 2},
        {"equal shots, smaller sum goes below", {{10, 8, 80, 1}, {20, 9, 45, 1}}, {20, 9, 45, 0}, 3},
        {"a tie on both keys goes below", {{10, 8, 80, 1}, {20, 9, 45, 1}, {30, 9, 30, 1}}, {20, 9, 45, 1}, 3},
        {"the sum is hits + ratio + left", {{20, 10, 40, 5}}, {20, 5, 50, 0}, 2},
        {"the sum counts the shots left", {{20, 10, 40, 5}}, {20, 10, 40, 6}, 1},
        {"equal to entry 5, better than entry 6",
         {{10, 8, 80, 1}, {12, 8, 66, 1}, {14, 8, 57, 1}, {16, 8, 50, 1}, {18, 8, 44, 1}, {18, 8, 44, 0}},
         {18, 8, 44, 1},
         6},
        {"ties entry 20 on shots with a larger sum", TwentyEntries(), {48, 10, 15, 6}, 20},
        {"ties entry 20 on both keys", TwentyEntries(), {48, 10, 15, 5}, 0},
        {"more shots than entry 20", TwentyEntries(), {49, 17, 35, 9}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(folder.File("DRMVL.SCO"));
        if (!c.table.empty()) folder.Write("DRMVL.SCO", FileOf(OldEntries(c.table)));
        // A value no ranking can produce, so a rank of 0 below must have been set by this call and
        // cannot be left from the case before.
        gs.newHighScoreRank = 99;
        Record(c.result);
        EXPECT_EQ(gs.newHighScoreRank, c.rank);

        const std::vector<ScoreRecord> after = RecordsOf(File());
        if (c.rank == 0) {
            EXPECT_EQ(File(), FileOf(OldEntries(c.table)));
            continue;
        }
        // Old entries above keep their places, the new one follows, the rest move down one.
        const std::size_t expectedCount = std::min<std::size_t>(c.table.size() + 1, 20);
        // The checks below index the records by slot, so a wrong count has to stop the test here.
        ASSERT_EQ(after.size(), expectedCount);
        EXPECT_EQ(File().size(), expectedCount * ScoreRecordBytes);
        for (std::size_t slot = 1; slot <= expectedCount; ++slot) {
            SCOPED_TRACE(testing::Message() << "slot " << slot);
            const ScoreRecord& got = after[slot - 1];
            if (static_cast<int>(slot) == c.rank) {
                EXPECT_EQ(got.admiral, "Winner              ");
                EXPECT_EQ(got.shotsFired, c.result.shots);
                EXPECT_EQ(got.shotsLeft, c.result.left);
            } else {
                // Slots above the new rank keep their old number and those below are shifted by
                // one: with rank 2, slot 1 holds "Old 1" and slot 3 holds "Old 2".
                const std::size_t old = static_cast<int>(slot) < c.rank ? slot : slot - 1;
                // Only the padded name is compared, so the figures of this helper record can stay
                // at zero.
                EXPECT_EQ(got.admiral, MakeRecord("Old " + std::to_string(old), {}).admiral);
            }
        }
    }
}

TEST_F(HighScoreFile, FirstWinWithoutAFileMakesOneRecordOfTheFinalFigures) {
    ASSERT_FALSE(FileExists());
    Record({45, 20, 44, 3});
    EXPECT_EQ(gs.newHighScoreRank, 1);

    const Bytes bytes = File();
    // 20 bytes of name, 10 of figures, 8 of date and 8 of time.
    ASSERT_EQ(bytes.size(), 46u);
    Bytes expected(bytes.size(), 0);
    const std::string name = "Winner              ";
    std::copy(name.begin(), name.end(), expected.begin());
    // The five figures as low and high byte. The 25 is the misses, 45 shots less 20 hits.
    const Bytes figures{45, 0, 20, 0, 25, 0, 44, 0, 3, 0};
    std::copy(figures.begin(), figures.end(), expected.begin() + 20);
    // The headless clock starts on 07-04-1991 at 10:00:00.
    const std::string stamp = "07/04/9110:00 AM";
    std::copy(stamp.begin(), stamp.end(), expected.begin() + 30);
    EXPECT_EQ(bytes, expected);
}

TEST_F(HighScoreFile, DateAndTimeTextsFollowTheClock) {
    struct Case {
        // The cases sit on both sides of noon and midnight, where a 12-hour clock goes wrong most
        // easily: hour 0 must read 12 AM and hour 12 must read 12 PM. The last two count days from
        // 4 July: 178 days lead to 29 December and 181 to 1 January of the next year.
        double secondsAfterStart;  // from 07-04-1991 10:00:00
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {0, "07/04/91", "10:00 AM"},
        {1 * 3600 + 59 * 60, "07/04/91", "11:59 AM"},
        {2 * 3600, "07/04/91", "12:00 PM"},             // noon
        {2 * 3600 + 5 * 60, "07/04/91", "12:05 PM"},
        {2 * 3600 + 59 * 60, "07/04/91", "12:59 PM"},
        {3 * 3600 + 5 * 60, "07/04/91", " 1:05 PM"},
        {13 * 3600 + 59 * 60, "07/04/91", "11:59 PM"},
        {14 * 3600, "07/05/91", "12:00 AM"},            // midnight
        {14 * 3600 + 30 * 60, "07/05/91", "12:30 AM"},
        {14 * 3600 + 59 * 60, "07/05/91", "12:59 AM"},
        {15 * 3600 + 5 * 60, "07/05/91", " 1:05 AM"},
        {23 * 3600 + 5 * 60, "07/05/91", " 9:05 AM"},
        {(178 * 24) * 3600.0, "12/29/91", "10:00 AM"},
        {(181 * 24) * 3600.0, "01/01/92", "10:00 AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // Each case needs a clock that is back at its start, since the seconds are counted from
        // there. The name is set after this call, because it belongs to the state of the new
        // machine.
        FreshMachine();
        gs.playerName = "Winner";
        std::filesystem::remove(folder.File("DRMVL.SCO"));
        MachineWaitUntil(c.secondsAfterStart);
        Record({45, 20, 44, 3});
        const std::vector<ScoreRecord> records = RecordsOf(File());
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].date, c.date);
        // An hour of one digit has a space in front, which keeps the text at the eight characters
        // of its field.
        EXPECT_EQ(records[0].time, c.time);
    }
}

TEST_F(HighScoreFile, TheNameIsCutOrPaddedToTwentyCharacters) {
    struct Case {
        std::string name, stored;
    };
    const Case cases[] = {
        {"Horatio Nelson of the Nile", "Horatio Nelson of th"},
        {"Exactly twenty chars", "Exactly twenty chars"},
        {"Jo", "Jo                  "},
        {"", "                    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One better entry stands in the file, so the new record becomes the second and its name
        // lies in bytes 46 to 65.
        folder.Write("DRMVL.SCO", FileOf(OldEntries({{10, 8, 80, 1}})));
        gs.playerName = c.name;
        Record({30, 9, 30, 1});
        ASSERT_EQ(gs.newHighScoreRank, 2);
        const Bytes bytes = File();
        ASSERT_EQ(bytes.size(), 92u);
        EXPECT_EQ(std::string(bytes.begin() + 46, bytes.begin() + 66), c.stored);
    }
}

// A result is kept whatever the name: a slot counts as filled by its shots.
TEST_F(HighScoreFile, ANameOfSpacesIsWrittenLikeAnyOther) {
    struct Case {
        const char* what;
        std::vector<Result> table;
        int rank;
    };
    const Case cases[] = {
        {"no earlier records", {}, 1},
        {"above earlier records", {{10, 8, 80, 1}, {20, 9, 45, 1}, {30, 9, 30, 1}}, 2},
        {"below earlier records", {{10, 8, 80, 1}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(folder.File("DRMVL.SCO"));
        const std::vector<ScoreRecord> old = OldEntries(c.table);
        if (!old.empty()) folder.Write("DRMVL.SCO", FileOf(old));
        // Five spaces are stored as twenty. The name cannot tell whether such a slot is in use, so
        // the 15 shots must.
        gs.playerName = "     ";
        Record({15, 9, 60, 1});
        EXPECT_EQ(gs.newHighScoreRank, c.rank);
        const std::vector<ScoreRecord> after = RecordsOf(File());
        ASSERT_EQ(after.size(), old.size() + 1);
        for (std::size_t slot = 1; slot <= after.size(); ++slot) {
            const int rank = c.rank;
            // The same shift as in the ranking test: the slot at the rank holds the blank name,
            // slots above it keep their entry and slots below it hold the entry from one place
            // higher.
            const std::string expected = static_cast<int>(slot) == rank ? std::string(20, ' ')
                                         : static_cast<int>(slot) < rank ? old[slot - 1].admiral
                                                                         : old[slot - 2].admiral;
            EXPECT_EQ(after[slot - 1].admiral, expected) << "slot " << slot;
        }
        EXPECT_EQ(after[static_cast<std::size_t>(c.rank - 1)].shotsFired, 15);
    }
}

// Twenty ranked records take 920 bytes; two more records and four loose bytes follow. A win may
// change only those first 920 bytes.
TEST_F(HighScoreFile, OnlyTheFirstTwentyRecordsAreRankedAndTheRestStay) {
    std::vector<Result> results = TwentyEntries();
    results.push_back({1, 1, 100, 9});  // record 21 would beat them all
    results.push_back({2, 2, 100, 9});
    const std::vector<ScoreRecord> old = OldEntries(results);
    Bytes before = FileOf(old);
    before.insert(before.end(), {'t', 'a', 'i', 'l'});  // and a fragment behind them
    folder.Write("DRMVL.SCO", before);

    // 11 shots lie between the 10 of entry 1 and the 12 of entry 2. Had records 21 and 22 taken
    // part, with 1 and 2 shots, the rank would have been lower down the table.
    Record({11, 10, 90, 1});
    EXPECT_EQ(gs.newHighScoreRank, 2);
    const Bytes after = File();
    ASSERT_EQ(after.size(), before.size());  // never shortened
    const std::vector<ScoreRecord> records = RecordsOf(after);
    EXPECT_EQ(records[0].admiral, old[0].admiral);
    EXPECT_EQ(records[1].admiral, "Winner              ");
    EXPECT_EQ(records[19].admiral, old[18].admiral);  // the old 20th fell out
    // The entry pushed out of place 20 is dropped and does not overwrite record 21, so everything
    // from byte 920 on must be unchanged.
    EXPECT_TRUE(std::equal(before.begin() + 20 * 46, before.end(), after.begin() + 20 * 46));
}

TEST_F(HighScoreFile, AFragmentBehindTheLastRecordIsNotARecord) {
    const std::vector<ScoreRecord> old = OldEntries({{10, 8, 80, 1}, {30, 9, 30, 1}});
    Bytes bytes = FileOf(old);
    // 92 + 45 = 137 bytes, one short of three records. The new third record starts at byte 92,
    // covers the fragment and ends the file at 138.
    bytes.resize(bytes.size() + 45, 'x');  // not a whole third record
    folder.Write("DRMVL.SCO", bytes);

    Record({50, 9, 18, 0});
    EXPECT_EQ(gs.newHighScoreRank, 3);
    const Bytes after = File();
    ASSERT_EQ(after.size(), 3u * 46);
    EXPECT_EQ(RecordsOf(after)[2].shotsFired, 50);
}

TEST_F(HighScoreFile, ResetLeavesThreeBytesAndTheNextWinMakesOneRecord) {
    folder.Write("DRMVL.SCO", FileOf(OldEntries(TwentyEntries())));
    {
        InDirectory here(folder.Path());
        ResetHighScores();
    }
    // Two carriage returns and a line feed. Being shorter than one record, they count as an empty
    // table, and the next win writes its record over them from byte 0.
    EXPECT_EQ(File(), (Bytes{0x0D, 0x0D, 0x0A}));

    gs.newHighScoreRank = 4;
    gs.highScoreMade = 1;
    {
        InDirectory here(folder.Path());
        ResetHighScores();
    }
    // A reset does not clear the last game's ranking.
    EXPECT_EQ(gs.newHighScoreRank, 4);
    EXPECT_EQ(gs.highScoreMade, 1);

    // 90 shots would be last in the table that stood there before, so rank 1 shows that no old
    // entry survived the reset.
    Record({90, 17, 18, 0});
    EXPECT_EQ(gs.newHighScoreRank, 1);
    const Bytes after = File();
    ASSERT_EQ(after.size(), 46u);
    EXPECT_EQ(RecordsOf(after)[0].shotsFired, 90);
}

// ---- The badge --------------------------------------------------------------

// Smallest rectangle holding every pixel of the colour inside the given one.
struct Bounds {
    // The starting values mean that nothing was found: x1 is then greater than x2. Limits such as
    // x1 >= 414 and x2 <= 501 also hold for this empty result, which is why the badge test counts
    // pixels as well.
    int x1 = 9999, y1 = 9999, x2 = -1, y2 = -1;
};

Bounds BoundsOfColour(int colour, int x1, int y1, int x2, int y2) {
    Bounds b;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (GetPixel(x, y) == colour) {
                b.x1 = std::min(b.x1, x);
                b.y1 = std::min(b.y1, y);
                b.x2 = std::max(b.x2, x);
                b.y2 = std::max(b.y2, y);
            }
    return b;
}

TEST_F(HighScoreFile, TheBadgeIsShownOnlyForARankInTheTable) {
    struct Case {
        int rank;
        bool shown;
    };
    // The table has places 1 to 20; 0, 21 and -1 lie outside and must leave the screen untouched.
    const Case cases[] = {{0, false}, {1, true}, {7, true}, {20, true}, {21, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rank " << c.rank);
        FreshMachine();
        SetGraphicsMode();
        MouseRegisters show;
        // Function 1 of the mouse interrupt shows the pointer. It is visible before the badge is
        // drawn, so the counter of 0 checked below means that any hiding during the drawing was
        // undone.
        show.ax = 1;
        MouseInterrupt(show);
        gs.newHighScoreRank = static_cast<i16>(c.rank);
        ShowHighScoreBadge();

        EXPECT_EQ(gs.highScoreMade, c.shown ? 1 : 0);
        EXPECT_EQ(gs.newHighScoreRank, c.rank);
        EXPECT_EQ(TheMouse().ShowCounter(), 0);  // the pointer is shown again
        if (!c.shown) {
            // Without a badge not one of the 307200 pixels may have been drawn.
            EXPECT_EQ(CountColour(0, 0, 0, 639, 479), 640 * 480);
            continue;
        }
        // Three outlines round a blue face.
        for (auto [x, y, colour] : std::vector<std::tuple<int, int, int>>{
                 {409, 455, 7}, {508, 479, 7}, {409, 479, 7}, {410, 456, 15}, {507, 478, 15},
                 {411, 457, 7}, {506, 477, 7}, {412, 476, 9}, {505, 476, 9}, {505, 458, 9}}) {
            EXPECT_EQ(GetPixel(x, y), colour) << x << "," << y;
        }
        EXPECT_EQ(GetPixel(408, 455), 0);
        // The red top layer lies in the cells of eleven characters from (414, 462).
        const Bounds red = BoundsOfColour(12, 409, 455, 508, 479);
        EXPECT_GE(red.x1, 414);
        // Eleven cells of 8 pixels from x 414 end at 501.
        EXPECT_LE(red.x2, 414 + 11 * 8 - 1);
        EXPECT_GE(red.y1, 462);
        EXPECT_LE(red.y2, 476);
        EXPECT_GT(CountColour(12, 409, 455, 508, 479), 100);
        // The darker layers show up and to the right of it.
        EXPECT_GT(CountColour(8, 409, 455, 508, 479), 0) << "the grey layer shows";
        const Bounds grey = BoundsOfColour(8, 409, 455, 508, 479);
        EXPECT_GE(grey.x1, 415);
        EXPECT_GE(grey.y1, 461);
        const Bounds shadow = BoundsOfColour(1, 409, 455, 508, 479);
        EXPECT_GE(shadow.y1, 458);
        // This also fails when the shadow is missing altogether, as x2 is then -1.
        EXPECT_GT(shadow.x2, red.x2);
    }
}

// ---- When the file cannot take the table ---------------------------------------

// What lies at a path: its kind, and its bytes when it is a regular file.
std::string Snapshot(const std::string& path) {
    // The status of the link itself is asked for, so a link replaced by a plain file shows up as a
    // change. Only a regular file is opened below; reading a FIFO with no writer would block the
    // test.
    const auto status = std::filesystem::symlink_status(path);
    if (!std::filesystem::exists(status)) return "nothing";
    if (std::filesystem::is_symlink(status)) return "link to " + std::filesystem::read_symlink(path).string();
    if (!std::filesystem::is_regular_file(status)) return "kind " + std::to_string(static_cast<int>(status.type()));
    std::ifstream in(path, std::ios::binary);
    return "file " + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Windows locks the table through a file beside it, which may stay: there
// it is not counted.
#ifdef _WIN32
constexpr const char* LockFile = "DRMVL.SCO.lock";
#else
constexpr const char* LockFile = "";
#endif

int EntriesIn(const std::string& folder) {
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) entries += entry.path().filename() != LockFile;
    return entries;
}

// A read-only file, too: on Windows that bit stops its removal.
void EmptyFolder(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // With an error code the call does not throw when the permissions cannot be changed, and
        // the removal is still tried.
        std::error_code notAFile;
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                     notAFile);
        std::filesystem::remove_all(entry.path());
    }
}

// What may stand where the table goes and refuse to take it: a file of one
// record that may only be read, a folder, a FIFO.
struct Obstacle {
    const char* what;
    std::function<void(const std::string&)> make;
};

// The first maker keeps a reference to the folder, so the list must not outlive it. The makers
// expect the place to be free, which PutInPlace sees to.
std::vector<Obstacle> Obstacles(const TempFolder& folder) {
    return {
        {"a read-only file",
         [&folder](const std::string& path) {
             // The file has to be written before its permissions are taken away. Its 30 shots
             // would lose to the 15 that the test records, so a refusal cannot be mistaken for a
             // result that missed the table.
             folder.Write("DRMVL.SCO", FileOf(OldEntries({{30, 9, 30, 1}})));
             std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
         }},
        {"a folder in its place", [](const std::string& path) { std::filesystem::create_directory(path); }},
#ifndef _WIN32  // no FIFOs
        {"a FIFO in its place", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); }},
#endif
    };
}

// Alone in the folder, where the table goes; returns what lies there then.
std::string PutInPlace(const Obstacle& obstacle, const TempFolder& folder) {
    // The order counts: empty the folder, build the obstacle, then take the snapshot, so that it
    // describes the obstacle and nothing older.
    EmptyFolder(folder.Path());
    obstacle.make(folder.File("DRMVL.SCO"));
    return Snapshot(folder.File("DRMVL.SCO"));
}

// A failed write must leave no trace in the game or on disk: rank 0, no badge, a single line on
// standard error that names the file, the obstacle as it was and no second file in the folder.
TEST_F(HighScoreFile, ATableThatCannotBeWrittenLeavesNoRankAndSaysWhy) {
    std::vector<Obstacle> cases = Obstacles(folder);
#ifndef _WIN32  // no links to devices
    cases.push_back(
        {"a device in its place", [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); }});
#endif
    for (const Obstacle& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.File("DRMVL.SCO");
        const std::string before = PutInPlace(c, folder);
        testing::internal::CaptureStderr();
        {
            // Opening or reading a FIFO can block for good. The watchdog is there to end such a
            // run.
            Watchdog watchdog(20);
            Record({15, 9, 60, 1});
        }
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(gs.newHighScoreRank, 0);
        ShowHighScoreBadge();
        EXPECT_EQ(gs.highScoreMade, 0) << "no badge and so no fanfare";
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_NE(message.find("DRMVL.SCO"), std::string::npos) << message;
        EXPECT_EQ(Snapshot(path), before);
        EXPECT_EQ(EntriesIn(folder.Path()), 1) << "no file left behind";
    }
}

#ifndef _WIN32  // a file-size limit and its signal, and fork to run a game beside the test
// The new table is written beside the old one; a write that fails part-way
// (here the file-size limit, as a full disk would) must not touch the old.
TEST_F(HighScoreFile, AWriteThatFailsPartWayLeavesTheOldTableByteForByte) {
    Bytes before = FileOf(OldEntries(TwentyEntries()));
    before.resize(before.size() + 100, 'z');  // 1,020 bytes: a head of 920 and a tail
    // Set before the fork, so that each child starts with these figures in its copy of gs.
    SetFinalFigures({11, 10, 90, 1});
    // The values test the edges: nothing at all, one byte, one record, the middle, one byte short
    // of the 920-byte head, exactly the head, and one byte short of the whole 1,020.
    for (const rlim_t limit : {0, 1, 46, 500, 919, 920, 1019}) {
        SCOPED_TRACE(testing::Message() << "limit " << limit);
        EmptyFolder(folder.Path());
        folder.Write("DRMVL.SCO", before);
        // The lowered limit and the changed signal apply to the whole process, and a hard limit
        // cannot be raised again by an ordinary user. A child takes both with it when it ends.
        const ChildEnd end = RunInChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
            const rlimit size{limit, limit};
            setrlimit(RLIMIT_FSIZE, &size);
            // A device is not held to the file-size limit, so messages cannot fail here. The 99
            // cannot be mistaken for a rank, which is at most 20.
            if (!std::freopen("/dev/null", "w", stderr)) return 99;
            InDirectory here(folder.Path());
            RecordResult();
            return static_cast<int>(gs.newHighScoreRank);
        });
        EXPECT_TRUE(end.exited);
        EXPECT_EQ(end.status, 0) << "no rank for a table that was not written";
        EXPECT_EQ(File(), before);
        EXPECT_EQ(EntriesIn(folder.Path()), 1) << "the unfinished copy is removed";
    }
}

// A child's end and what it wrote on standard error, through a pipe: a file
// would be held to the child's file-size limit too.
struct ChildOutput {
    ChildEnd end;
    std::string errors;
};

// Runs the body in a child whose standard error goes into a pipe. The parent waits for the child
// before it reads, so the messages must fit into the pipe's buffer; a child with more to write
// would block and not end.
template <class Body>
ChildOutput RunCapturingErrors(Body body) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    const pid_t pid = StartChild([&] {
        close(ends[0]);
        dup2(ends[1], STDERR_FILENO);
        return body();
    });
    // The parent has to close its own writing end, or the read loop below would not see the end of
    // the data and would wait for good.
    close(ends[1]);
    ChildOutput output;
    output.end = WaitForChild(pid);
    char chunk[512];
    for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;) output.errors.append(chunk, static_cast<std::size_t>(n));
    close(ends[0]);
    return output;
}

// A writer cut by the file-size limit after any number of bytes, with the
// limit's signal left at its default: the game is not ended by the signal,
// and the file holds the new table, or the old one with a line saying why.
TEST_F(HighScoreFile, AWriteCutAfterAnyNumberOfBytesLeavesTheOldTableOrTheNewAndSaysSo) {
    Bytes before = FileOf(OldEntries(TwentyEntries()));
    before.resize(before.size() + 100, 'z');
    folder.Write("DRMVL.SCO", before);
    // One run without a limit supplies the reference for the new table. With 11 shots it ranks
    // second.
    Record({11, 10, 90, 1});
    ASSERT_EQ(gs.newHighScoreRank, 2);
    const Bytes after = File();
    ASSERT_EQ(after.size(), before.size());

    int refused = 0;
    // Steps of 13 give 81 limits from 0 to 1040. The 79 from 0 to 1014 are below 1,020 bytes and
    // must be refused; 1027 and 1040 leave room for the whole file.
    for (rlim_t limit = 0; limit <= 1040; limit += 13) {
        SCOPED_TRACE(testing::Message() << "cut at " << limit << " bytes");
        EmptyFolder(folder.Path());
        folder.Write("DRMVL.SCO", before);
        const auto [end, message] = RunCapturingErrors([&] {
            // A signal's setting is inherited across a fork. It is put back to the default here,
            // under which an unhandled SIGXFSZ would end the child.
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit size{limit, limit};
            setrlimit(RLIMIT_FSIZE, &size);
            InDirectory here(folder.Path());
            RecordResult();
            return static_cast<int>(gs.newHighScoreRank);
        });
        ASSERT_TRUE(end.exited) << "ended by signal " << end.signal;
        // The child returns its rank as exit status, so 0 means a refused result and 2 the place
        // between 10 and 12 shots.
        if (end.status == 0) {
            ++refused;
            EXPECT_EQ(File(), before);
            EXPECT_EQ(message, "DRMVL.SCO: the result is not kept: file too large\n");
        } else {
            EXPECT_EQ(end.status, 2);
            EXPECT_EQ(File(), after);
            EXPECT_EQ(message, "");
        }
        EXPECT_EQ(EntriesIn(folder.Path()), 1) << "the unfinished copy is removed";
    }
    EXPECT_EQ(refused, 79) << "every limit below the whole file's 1,020 bytes";

    // Standard error in a file is held to the limit too: the message is lost, not the game.
    TempFolder messages;
    folder.Write("DRMVL.SCO", before);
    const ChildEnd end = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_DFL);
        // The file is opened before the limit is set and lies in a second folder, apart from the
        // score file.
        if (!std::freopen(messages.File("stderr").c_str(), "w", stderr)) return 99;
        std::setvbuf(stderr, nullptr, _IONBF, 0);  // as a shell's redirection leaves it
        // With a limit of 0 neither the table nor the message can be written; the child must still
        // end normally with rank 0.
        const rlimit size{0, 0};
        setrlimit(RLIMIT_FSIZE, &size);
        InDirectory here(folder.Path());
        RecordResult();
        return static_cast<int>(gs.newHighScoreRank);
    });
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(File(), before);
}

// ---- Two games at once -------------------------------------------------------

// Holds a game when it dates its result, between reading the table and
// writing it back, until the test creates CONTROL/go.
class HeldAtTheDate : public ClockBackend {
public:
    explicit HeldAtTheDate(std::string control) : control_(std::move(control)) {}
    // The marker carries the process number, so two games leave two files. The wait is bounded at
    // 2000 * 10 ms, or 20 seconds, after which the game goes on even if the test has failed to
    // release it.
    std::string StartDate() override {
        std::ofstream(control_ + "/held-" + std::to_string(getpid()));
        for (int i = 0; i < 2000 && !std::filesystem::exists(control_ + "/go"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ClockBackend::StartDate();
    }

private:
    std::string control_;
};

// The markers are not removed, so this counts the games that have reached the date so far,
// including those that have since gone on.
int GamesHeld(const std::string& control) {
    int held = 0;
    for (const auto& entry : std::filesystem::directory_iterator(control))
        held += entry.path().filename().string().starts_with("held-") ? 1 : 0;
    return held;
}

std::vector<std::string> NamesIn(const Bytes& file) {
    std::vector<std::string> names;
    // Cuts the padding. For a name of nothing but spaces the search returns npos, and npos + 1
    // wraps to 0, which gives an empty string.
    for (const ScoreRecord& record : RecordsOf(file)) names.push_back(record.admiral.substr(0, record.admiral.find_last_not_of(' ') + 1));
    return names;
}

TEST_F(HighScoreFile, TwoGamesFinishingTogetherBothKeepTheirResultsInRankOrder) {
    folder.Write("DRMVL.SCO", FileOf(OldEntries({{10, 8, 80, 1}, {20, 9, 45, 1}})));
    TempFolder control;
    const auto game = [&](const char* name, Result result) {
        return StartChild([&, name, result] {
            // Installed in the child alone; the test's own process keeps its backend.
            UseBackend(std::make_unique<HeldAtTheDate>(control.Path()));
            gs.playerName = name;
            Record(result);
            return static_cast<int>(gs.newHighScoreRank);
        });
    };
    const pid_t slower = game("Slower", {15, 9, 60, 1});
    const pid_t faster = game("Faster", {12, 9, 75, 1});
    // Waits up to 10 seconds for whichever game comes first.
    for (int i = 0; i < 1000 && GamesHeld(control.Path()) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Gives the other game time to reach the date as well. If reading the table were not covered
    // by the lock, both markers would be there after this pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(GamesHeld(control.Path()), 1) << "the second game waits until the first has written";
    std::ofstream(control.File("go"));
    const ChildEnd first = WaitForChild(slower), second = WaitForChild(faster);
    EXPECT_EQ(GamesHeld(control.Path()), 2);
    // Either game may get the lock first. Slower, with 15 shots, is second behind "Old 1" if it
    // writes first and third if Faster is already in the table; Faster, with 12, is second in both
    // orders.
    EXPECT_TRUE(first.status == 2 || first.status == 3) << first.status;
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(NamesIn(File()), (std::vector<std::string>{"Old 1", "Faster", "Slower", "Old 2"}));
}

// A writer holds the lock for as long as its copy exists: that copy is not a
// stray, and the game waiting for the lock ranks against the table it leaves.
TEST_F(HighScoreFile, AGameWaitsForTheWriterHoldingTheLockAndRanksAgainstItsTable) {
    folder.Write("DRMVL.SCO", FileOf(OldEntries({{20, 9, 45, 1}})));
    InDirectory here(folder.Path());
    FileWriteLock lock;
    std::string why;
    ASSERT_TRUE(lock.Acquire("DRMVL.SCO", why)) << why;
    // The name has the form of a stray copy, the file's name and six letters or digits, so a game
    // that cleaned up before it had the lock would delete it.
    folder.Write("DRMVL.SCO.live01", FileOf(OldEntries({{10, 8, 80, 1}, {20, 9, 45, 1}})));
    const pid_t game = StartChild([&] {
        Record({15, 9, 60, 1});
        return static_cast<int>(gs.newHighScoreRank);
    });
    // Long enough for a game that ignored the lock to finish and be noticed below.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(std::filesystem::exists("DRMVL.SCO.live01")) << "a live copy is not a stray";
    siginfo_t ended{};
    // WNOHANG returns at once, with si_pid still 0 if the child is running. WNOWAIT leaves an
    // ended child to be collected, so that WaitForChild can still get its status.
    waitid(P_PID, static_cast<id_t>(game), &ended, WEXITED | WNOHANG | WNOWAIT);
    EXPECT_EQ(ended.si_pid, 0) << "the game waits for the lock";
    // The rename must come before the release: the waiting game has to find the new table as soon
    // as it gets the lock.
    std::filesystem::rename("DRMVL.SCO.live01", "DRMVL.SCO");
    lock.Release();
    const ChildEnd end = WaitForChild(game);
    // Against the table it could have read at its start, with 20 shots alone, the game's 15 would
    // be rank 1. Rank 2 proves that it read the file after the wait.
    EXPECT_EQ(end.status, 2);
    EXPECT_EQ(NamesIn(File()), (std::vector<std::string>{"Old 1", "Winner", "Old 2"}));
}

#endif

TEST_F(HighScoreFile, CopiesLeftByStoppedWritersAreRemovedByTheNextWriter) {
    folder.Write("DRMVL.SCO", FileOf(OldEntries({{20, 9, 45, 1}})));
    // A stray is the file's name, a dot and exactly six letters or digits.
    const std::vector<std::string> strays = {"DRMVL.SCO.a1B2c3", "DRMVL.SCO.ZZZZZZ"};
    // Each of these misses the pattern in one point: three or seven characters, a hyphen, another
    // name, something in front, or a fitting name that belongs to a folder or a link.
    const std::vector<std::string> others = {"DRMVL.SCO.bak", "DRMVL.SCO.abcdefg", "DRMVL.SCO.ab-def",
                                             "DRMVL.SCX.abcdef", "XDRMVL.SCO.abcdef", "DRMVL.SCO.dir123",
#ifndef _WIN32  // symbolic links need a privilege there
                                             "DRMVL.SCO.link12"
#endif
    };
    for (const std::string& name : others) {
        if (name.ends_with("dir123")) std::filesystem::create_directory(folder.File(name));
        else if (name.ends_with("link12")) std::filesystem::create_symlink("DRMVL.SCO", folder.File(name));
        else folder.WriteText(name, "not ours");
    }
    const std::pair<const char*, std::function<void()>> writers[] = {
        {"a recorded result", [&] { Record({15, 9, 60, 1}); }},
        {"a reset", [&] {
             InDirectory here(folder.Path());
             ResetHighScores();
         }},
    };
    for (const auto& [what, write] : writers) {
        SCOPED_TRACE(what);
        // The strays are laid out again for each writer, as the one before has removed them. The
        // other files stay and must survive both.
        for (const std::string& name : strays) folder.WriteText(name, "stray");
        write();
        for (const std::string& name : strays) EXPECT_FALSE(std::filesystem::exists(folder.File(name))) << name;
        for (const std::string& name : others)
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(folder.File(name)))) << name;
    }
}

#ifndef _WIN32  // fork to run a game beside the test, users to switch to, a file-size limit
TEST_F(HighScoreFile, AWriterThatKeepsTheLockCostsTheResultNotTheGame) {
    const Bytes before = FileOf(OldEntries({{20, 9, 45, 1}}));
    folder.Write("DRMVL.SCO", before);
    InDirectory here(folder.Path());
    FileWriteLock lock;
    std::string why;
    ASSERT_TRUE(lock.Acquire("DRMVL.SCO", why)) << why;
    // The test holds the lock until it ends, so the child cannot get it and must give up by
    // itself. The result is lost, with one line that says why.
    const auto [end, message] = RunCapturingErrors([&] {
        Record({15, 9, 60, 1});
        return static_cast<int>(gs.newHighScoreRank);
    });
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(message, "DRMVL.SCO: the result is not kept: another program kept the file locked\n");
    EXPECT_EQ(File(), before);
}

// Tests run as root here: the folder's refusal binds only an unprivileged user.
TEST_F(HighScoreFile, WhereTheFolderRefusesANewFileTheFileIsWrittenInPlace) {
    if (!CanRunUnprivileged()) GTEST_SKIP() << "this process cannot become an unprivileged user";
    const std::string path = folder.File("DRMVL.SCO");
    const std::vector<ScoreRecord> old = OldEntries({{10, 8, 80, 1}, {20, 9, 45, 1}});
    Bytes before = FileOf(old);
    before.resize(before.size() + 10, 'z');
    folder.Write("DRMVL.SCO", before);
    // The file goes to the unprivileged user, who may then write it; a group of -1 leaves the
    // group alone.
    ASSERT_EQ(chown(path.c_str(), UnprivilegedUser(), static_cast<gid_t>(-1)), 0);
    chmod(path.c_str(), 0644);
    // Without write permission on the folder no copy can be made beside the file and none renamed
    // over it, so writing in place is the only way left.
    chmod(folder.Path().c_str(), 0555);
    SetFinalFigures({15, 9, 60, 1});
    const auto recordUnprivileged = [&] {
        return RunInChild([&] {
            // 99 and 98 mark a failed preparation and cannot be confused with a rank.
            if (!DropPrivileges()) return 99;
            if (!std::freopen("/dev/null", "w", stderr)) return 98;
            InDirectory here(folder.Path());
            RecordResult();
            return static_cast<int>(gs.newHighScoreRank);
        });
    };

    const ChildEnd inPlace = recordUnprivileged();
    EXPECT_EQ(inPlace.status, 2);
    const std::vector<ScoreRecord> records = RecordsOf(File());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].admiral, old[0].admiral);
    EXPECT_EQ(records[1].admiral, "Winner              ");
    EXPECT_EQ(records[2].admiral, old[1].admiral);
    EXPECT_EQ(File().size(), 3u * 46) << "the fragment behind the records is written over";

    // The folder is opened just long enough to delete the file and is then closed again, so the
    // second run finds no file and cannot create one.
    chmod(folder.Path().c_str(), 0755);
    std::filesystem::remove(path);
    chmod(folder.Path().c_str(), 0555);
    const ChildEnd noFile = recordUnprivileged();
    EXPECT_EQ(noFile.status, 0) << "no file, and none can be made";
    EXPECT_FALSE(std::filesystem::exists(path));
    chmod(folder.Path().c_str(), 0755);
}

// In place there is no copy to fall back on: the size the table needs is
// made sure of before any byte changes, so that a cut at any point leaves
// the old table byte for byte.
TEST_F(HighScoreFile, AnInPlaceWriteCutAtAnyPointLeavesTheOldTableByteForByte) {
    if (!CanRunUnprivileged()) GTEST_SKIP() << "this process cannot become an unprivileged user";
    const std::string path = folder.File("DRMVL.SCO");
    const Bytes records = FileOf(OldEntries({{10, 8, 80, 1}, {20, 9, 45, 1}}));
    SetFinalFigures({15, 9, 60, 1});
    // The new table is 138 bytes: a file that must grow to hold it (with a
    // fragment behind its records), and one already longer (with empty
    // records behind), past the limit before anything is written.
    for (const auto& [size, fill] : {std::pair<std::size_t, std::uint8_t>{102, 'z'}, {200, 0}}) {
        Bytes before = records;
        // 102 bytes are two records and a fragment of 10. 200 bytes are the same two records and
        // 108 zeros, in which whole records have 0 shots and count as free places.
        before.resize(size, fill);
        // Each limit up to two past the needed 138 bytes is tried, so no point of the write is
        // left out.
        for (rlim_t limit = 0; limit <= 140; ++limit) {
            SCOPED_TRACE(testing::Message() << size << " bytes cut at " << limit);
            // These steps depend on their order: the folder must be writable for the new file, the
            // file must exist before it changes its owner, and the folder is closed last.
            chmod(folder.Path().c_str(), 0755);
            folder.Write("DRMVL.SCO", before);
            ASSERT_EQ(chown(path.c_str(), UnprivilegedUser(), static_cast<gid_t>(-1)), 0);
            chmod(folder.Path().c_str(), 0555);
            const auto [end, message] = RunCapturingErrors([&] {
                if (!DropPrivileges()) return 99;
                std::signal(SIGXFSZ, SIG_DFL);
                const rlimit limits{limit, limit};
                setrlimit(RLIMIT_FSIZE, &limits);
                InDirectory here(folder.Path());
                RecordResult();
                return static_cast<int>(gs.newHighScoreRank);
            });
            ASSERT_TRUE(end.exited) << "ended by signal " << end.signal;
            // Three records need 3 * 46 = 138 bytes. The 200-byte file follows the same rule,
            // although it is longer than each of the limits tried.
            if (limit < 138) {
                EXPECT_EQ(end.status, 0);
                EXPECT_EQ(File(), before);
                EXPECT_EQ(message, "DRMVL.SCO: the result is not kept: file too large\n");
            } else {
                EXPECT_EQ(end.status, 2);
                const Bytes after = File();
                // The 102-byte file grows to 138, while the 200-byte file keeps its length.
                EXPECT_EQ(after.size(), std::max<std::size_t>(size, 138));
                EXPECT_EQ(RecordsOf(after)[1].admiral, "Winner              ");
                EXPECT_TRUE(message.empty()) << message;
            }
        }
    }
    // The folder is left writable again, since an ordinary user could not remove its contents
    // otherwise.
    chmod(folder.Path().c_str(), 0755);
}

#endif

#ifndef _WIN32  // a sparse file of 98 GB: the C++ library there sizes no file past 2 GiB
// Reads one stretch, as the whole file would not fit into memory. The result is cut to what was
// really read, so a file that ends too early shows as a difference in size.
Bytes ReadPart(const std::string& path, std::uint64_t at, std::size_t size) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(at));
    Bytes bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// A count of records past 2^31 must not wrap round (and so lose the table):
// only the first twenty take part, and the rest of the file stays.
TEST_F(HighScoreFile, AFileOfMoreThanTwoToThe31RecordsIsRankedOnItsFirstTwenty) {
    const std::vector<ScoreRecord> old = OldEntries(TwentyEntries());
    folder.Write("DRMVL.SCO", FileOf(old));
    const std::string path = folder.File("DRMVL.SCO");
    // 2^31 + 3 records and 5 loose bytes, 98,784,247,951 bytes in all. In a signed 32-bit count,
    // 2147483651 records would turn negative.
    const std::uint64_t size = ((std::uint64_t{1} << 31) + 3) * 46 + 5;
    std::filesystem::resize_file(path, size);  // sparse: the rest reads as zeros
    {
        // Opening for both reading and writing keeps the contents; for output alone the file would
        // be emptied.
        std::fstream end(path, std::ios::in | std::ios::out | std::ios::binary);
        end.seekp(static_cast<std::streamoff>(size - 5));
        end.write("tail!", 5);
    }

    Record({11, 10, 90, 1});
    EXPECT_EQ(gs.newHighScoreRank, 2);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    const std::vector<ScoreRecord> head = RecordsOf(ReadPart(path, 0, 20 * 46));
    ASSERT_EQ(head.size(), 20u);
    EXPECT_EQ(head[0].admiral, old[0].admiral);
    EXPECT_EQ(head[1].admiral, "Winner              ");
    EXPECT_EQ(head[19].admiral, old[18].admiral);
    // Record 21 must still be zeros: the entry that fell out of place 20 was not moved into it.
    EXPECT_EQ(ReadPart(path, 20 * 46, 46), Bytes(46, 0));
    // The last 51 bytes are one whole record of zeros and the five loose bytes.
    EXPECT_EQ(ReadPart(path, size - 51, 51), [] {
        Bytes b(46, 0);
        b.insert(b.end(), {'t', 'a', 'i', 'l', '!'});
        return b;
    }());
}
#endif

// The reset meets the same obstacles as a recorded result. It must return false, write a single
// line on standard error and leave what it found as it was.
TEST_F(HighScoreFile, AResetThatCannotEmptyTheFileSaysSo) {
    for (const Obstacle& c : Obstacles(folder)) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.File("DRMVL.SCO");
        const std::string before = PutInPlace(c, folder);
        testing::internal::CaptureStderr();
        bool reset = true;
        {
            // As with a recorded result, the FIFO could block the call for good.
            Watchdog watchdog(20);
            InDirectory here(folder.Path());
            reset = ResetHighScores();
        }
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(reset);
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_EQ(Snapshot(path), before);
    }
}

}  // namespace
