// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores/high_scores.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/mouse.h"
#include "platform/machine.h"
#include "platform/pc/files.h"
#include "text/text.h"

namespace {

using ScoreTable = std::array<ScoreRecord, ScoreTableSlots + 1>;  // slots 1..20

// Low byte first: 300 is 0x012C and is stored as 2C 01. Going through the unsigned type keeps the
// bit pattern of negative values, so -2 becomes FE FF.
void PutInt16(std::uint8_t* at, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    at[0] = static_cast<std::uint8_t>(bits & 0xFF);
    at[1] = static_cast<std::uint8_t>(bits >> 8);
}

// The exact reverse of PutInt16: FE FF is joined to 0xFFFE, and the last cast gives it back its
// sign as -2.
std::int16_t GetInt16(const std::uint8_t* at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

// Left-justified, padded with spaces or cut to the width.
std::string Fitted(const std::string& text, std::size_t width) {
    // The result has exactly width bytes whatever comes in, even an empty text. PutText's loop and
    // the substr calls in DateText and TimeText depend on that.
    std::string fitted = text.substr(0, width);
    fitted.resize(width, ' ');
    return fitted;
}

void PutText(std::uint8_t* at, const std::string& text, std::size_t width) {
    const std::string fitted = Fitted(text, width);
    for (std::size_t i = 0; i < width; ++i) at[i] = static_cast<std::uint8_t>(fitted[i]);
}

// Takes the full width, padding included, so a text read from the file keeps the length the
// printed row counts on.
std::string GetText(const std::uint8_t* at, std::size_t width) {
    return std::string(reinterpret_cast<const char*>(at), width);
}

void Complain(const std::string& what) { std::fprintf(stderr, "%s: %s\n", ScoreFilePath().c_str(), what.c_str()); }

// The sum that breaks a tie on shots fired: the larger ranks higher.
int TieBreakSum(const ScoreRecord& record) { return record.hits + record.hitRatio + record.shotsLeft; }

// Fewer shots fired rank higher, and 0 shots marks a free slot. On a full tie, the same shots and
// the same sum, the older result keeps its place and the new one goes below it.
bool NewResultGoesHere(const ScoreRecord& slot, const ScoreRecord& result) {
    if (slot.shotsFired == 0) return true;
    if (slot.shotsFired > result.shotsFired) return true;
    return slot.shotsFired == result.shotsFired && TieBreakSum(slot) < TieBreakSum(result);
}

// The first slot that gives way is the rank, which relies on the table being sorted best first. 0
// means that all twenty slots hold their place.
i16 RankOf(const ScoreTable& table, const ScoreRecord& result) {
    for (int i = 1; i <= ScoreTableSlots; ++i)
        if (NewResultGoesHere(table[i], result)) return static_cast<i16>(i);
    return 0;
}

// MM-DD-YYYY becomes MM/DD/YY.
std::string DateText() {
    const std::string date = Fitted(CurrentDate(), 10);
    // Positions 0, 3 and 8 step over the dashes and the first two digits of the year. Without the
    // fixed length of 10, substr would throw on a text shorter than 8.
    return date.substr(0, 2) + "/" + date.substr(3, 2) + "/" + date.substr(8, 2);
}

// HH:MM:SS becomes a 12-hour reading: the hour after midnight is 12 AM,
// the hour after noon 12 PM.
std::string TimeText() {
    const std::string time = Fitted(CurrentTime(), 8);
    int hour = std::atoi(time.substr(0, 2).c_str());
    // The suffix must be chosen before the hour is reduced. 00:05 becomes "12:05 AM", 12:30
    // becomes "12:30 PM" and 13:05 becomes " 1:05 PM", each filling the 8 bytes of the record's
    // time field.
    const std::string suffix = hour >= 12 ? "PM" : "AM";
    if (hour > 12) hour -= 12;
    if (hour == 0) hour = 12;
    std::string hourText = std::to_string(hour);
    if (hourText.size() < 2) hourText.insert(0, 2 - hourText.size(), ' ');
    return hourText + ":" + time.substr(3, 2) + " " + suffix;
}

ScoreRecord FinalResult() {
    ScoreRecord result;
    result.admiral = Fitted(gs.playerName, 20);
    const auto& figures = gs.panelCache[1];
    result.shotsFired = figures[2];
    result.hits = figures[3];
    result.misses = figures[4];
    result.hitRatio = figures[5];
    result.shotsLeft = figures[6];
    result.date = DateText();
    result.time = TimeText();
    return result;
}

// The first twenty records; false, with the reason, when the file cannot be read.
bool ReadTable(ScoreTable& table, std::string& why) {
    RecordFile file;
    if (!file.Open(ScoreFilePath(), ScoreRecordBytes)) {
        why = file.Error();
        return false;
    }
    // With fewer than twenty records, the slots behind them keep their default of 0 shots and so
    // count as free. On a failed read the table may be half filled, and the caller must drop it.
    const std::int64_t count = std::min<std::int64_t>(file.RecordCount(), ScoreTableSlots);
    std::array<std::uint8_t, ScoreRecordBytes> bytes{};
    for (int i = 1; i <= count; ++i) {
        if (!file.Read(i, bytes)) {
            why = "record " + std::to_string(i) + ": " + file.Error();
            return false;
        }
        table[static_cast<std::size_t>(i)] = ScoreRecord::Decode(bytes);
    }
    return true;
}

// Every filled slot (shots fired not 0), the new result's and those above
// them, whatever their names; the file's records behind them stay as they are.
std::vector<std::uint8_t> TableBytes(const ScoreTable& table, int rank) {
    // Starting from rank keeps the new result in the output even if its shots fired are 0. With
    // rank 3 and slots 1 to 5 filled, last becomes 5 and 5 * 46 = 230 bytes result.
    int last = rank;
    for (int i = 1; i <= ScoreTableSlots; ++i)
        if (table[static_cast<std::size_t>(i)].shotsFired != 0) last = i;
    std::vector<std::uint8_t> bytes;
    for (int i = 1; i <= last; ++i) {
        const auto record = table[static_cast<std::size_t>(i)].Encode();
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

void InsertResult(ScoreTable& table, int rank, const ScoreRecord& result) {
    // Moves from the bottom up, so each slot is copied before it is overwritten; slot 20 drops
    // out. For rank 18, 19 goes to 20, 18 goes to 19, and the result takes 18. The rank must be 1
    // to 20.
    for (int i = ScoreTableSlots; i > rank; --i) table[i] = table[i - 1];
    table[rank] = result;
}

void DrawBadgeText(int x, int y, int colour) {
    DrawRom14Text("High Score!", x, y, 8, 0, colour);
}

}  // namespace

// The layout is 20 bytes of name, five 2-byte numbers and two 8-byte texts: 20 + 10 + 16 = 46.
// Decode reads the same offsets, so the two must change together, and files already written follow
// this order.
std::array<std::uint8_t, ScoreRecordBytes> ScoreRecord::Encode() const {
    std::array<std::uint8_t, ScoreRecordBytes> bytes{};
    PutText(&bytes[0], admiral, 20);
    PutInt16(&bytes[20], shotsFired);
    PutInt16(&bytes[22], hits);
    PutInt16(&bytes[24], misses);
    PutInt16(&bytes[26], hitRatio);
    PutInt16(&bytes[28], shotsLeft);
    PutText(&bytes[30], date, 8);
    PutText(&bytes[38], time, 8);
    return bytes;
}

ScoreRecord ScoreRecord::Decode(std::span<const std::uint8_t, ScoreRecordBytes> bytes) {
    ScoreRecord record;
    record.admiral = GetText(&bytes[0], 20);
    record.shotsFired = GetInt16(&bytes[20]);
    record.hits = GetInt16(&bytes[22]);
    record.misses = GetInt16(&bytes[24]);
    record.hitRatio = GetInt16(&bytes[26]);
    record.shotsLeft = GetInt16(&bytes[28]);
    record.date = GetText(&bytes[30], 8);
    record.time = GetText(&bytes[38], 8);
    return record;
}

void RecordResult() {
    // Cleared first, so that each early return leaves no rank behind for the badge or the
    // highlighted row.
    gs.newHighScoreRank = 0;
    std::string why;
    // Read, ranked and written by one game at a time: a game that finishes
    // while another writes ranks against the table that one leaves.
    const FileSizeSignalIgnored quiet;  // the message too may pass the limit
    FileWriteLock lock;
    if (!lock.Acquire(ScoreFilePath(), why)) {
        Complain("the result is not kept: " + why);
        return;
    }
    ScoreTable table{};
    if (!ReadTable(table, why)) {
        Complain("the result is not kept: " + why);
        return;
    }
    const ScoreRecord result = FinalResult();
    const i16 rank = RankOf(table, result);
    // A result that misses the table is no error: nothing is written and no message appears.
    if (rank < 1) return;
    InsertResult(table, rank, result);
    if (!ReplaceFileHead(ScoreFilePath(), TableBytes(table, rank), why)) {
        Complain("the result is not kept: " + why);
        return;
    }
    // Set only once the file holds the result, so a rank is never shown for a result that was not
    // kept.
    gs.newHighScoreRank = rank;
}

// Needs the rank left by RecordResult and draws nothing without one. The pointer is hidden while
// the badge is painted, and the colour 12 text comes last to lie on top of its shadows.
void ShowHighScoreBadge() {
    if (gs.newHighScoreRank < 1 || gs.newHighScoreRank > ScoreTableSlots) return;
    MouseHide();
    DrawBox(409, 455, 508, 479, 7);
    DrawBox(410, 456, 507, 478, 15);
    DrawBox(411, 457, 506, 477, 7);
    FillBox(412, 458, 505, 476, 9);
    DrawBadgeText(418, 458, 1);
    DrawBadgeText(417, 459, 1);
    DrawBadgeText(416, 460, 1);
    DrawBadgeText(415, 461, 8);
    DrawBadgeText(414, 462, 12);
    MouseShow();
    gs.highScoreMade = 1;
}

bool ResetHighScores() {
    // One line of a lone carriage return: three bytes, less than a record.
    std::string why;
    const FileSizeSignalIgnored quiet;
    FileWriteLock lock;
    // Without the lock the write is not even tried, and why then holds the reason from the step
    // that failed.
    if (lock.Acquire(ScoreFilePath(), why) && WriteTextFile(ScoreFilePath(), {"\r"}, &why)) return true;
    Complain("the high scores could not be reset: " + why);
    return false;
}
