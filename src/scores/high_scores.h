// SPDX-License-Identifier: GPL-2.0-or-later
// The high-score table in DRMVL.SCO: twenty 46-byte records, best first.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

constexpr int ScoreRecordBytes = 46;
constexpr int ScoreTableSlots = 20;

struct ScoreRecord {
    std::string admiral = std::string(20, ' ');  // 20 characters
    std::int16_t shotsFired = 0;
    std::int16_t hits = 0;
    std::int16_t misses = 0;
    std::int16_t hitRatio = 0;
    std::int16_t shotsLeft = 0;
    std::string date = std::string(8, ' ');  // MM/DD/YY
    std::string time = std::string(8, ' ');  // hh:mm AM

    std::array<std::uint8_t, ScoreRecordBytes> Encode() const;
    static ScoreRecord Decode(std::span<const std::uint8_t, ScoreRecordBytes> bytes);
};

// Ranks the result and writes the table. When the table cannot be written,
// newHighScoreRank stays 0 and one line on standard error says why.
void RecordResult();
void ShowHighScoreBadge();
// False, with one line on standard error, when the file could not be emptied.
bool ResetHighScores();
