// SPDX-License-Identifier: GPL-2.0-or-later
// One round of each loader on one input, shared by the seeded mutation loops
// and the libFuzzer targets. Each returns "" or what went wrong. The machine
// must be in graphics mode with the fonts located; the data files are put in
// DataFolder() and DRMVL.SCO in the current directory.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "art_formats.h"
#include "core/game_state.h"
#include "core/image_bank.h"
#include "platform/machine.h"
#include "platform/pc/devices.h"
#include "platform/pc/files.h"
#include "scores/high_score_screen.h"
#include "scores/high_scores.h"
#include "setup/islands.h"
#include "setup/shape_set_check.h"
#include "text/text.h"

namespace fuzz {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void EmptyGrids() {
    for (int side = 1; side <= 2; ++side)
        for (int c = 0; c <= 16; ++c)
            for (int r = 0; r <= 20; ++r) gs.grids[side][c][r] = (c == 16 || r == 20) && c > 0 && r > 0 ? Spent : Water;
}

inline int SpentInSea(int side) {
    int n = 0;
    for (int c = 1; c <= 15; ++c)
        for (int r = 1; r <= 19; ++r) n += gs.grids[side][c][r] == Spent;
    return n;
}

// A set the check lets through must place its islands within the budget.
inline std::string ShapeSetDataRound(std::span<const std::uint8_t> data) {
    if (data.size() > gs.ImageBank.size()) data = data.first(gs.ImageBank.size());
    if (!CheckShapeSet(data).empty()) return "";
    std::copy(data.begin(), data.end(), gs.ImageBank.begin());
    EmptyGrids();
    if (!PlaceIslandsFromBank(1)) return "an accepted set did not fit";
    const int cells = SpentInSea(1);
    if (cells < 85 || cells > 88) return "an accepted set covered " + std::to_string(cells) + " cells";
    return "";
}

inline std::string ImageFileRound(const Bytes& file) {
    WriteFile(fs::path(DataFolder()) / "DRMVL.IMG", file);
    gs.ImageBank.fill(0x5A);
    const auto before = gs.ImageBank;
    if (LoadBinary("DRMVL.IMG", gs.ImageBank) != LoadResult::Ok)
        return gs.ImageBank == before ? "" : "a refused file changed the bank";
    for (const artc::BankSlot& slot : artc::BankIndex) PutImage(0, 0, ImageAt(slot.offset), PutPset);
    PutImage(465, 300, ImageAt(Pic::Title), PutXor);
    return "";
}

inline std::string FontFileRound(const Bytes& file) {
    WriteFile(fs::path(DataFolder()) / "DRMVL.FNT", file);
    if (LoadBinary("DRMVL.FNT", gs.FontBank) != LoadResult::Ok) return "";
    for (const char* name : artc::FontNames) {
        SelectFont(name);
        DrawTextAt(gs.currentFont, "Required file DRMVL.FNT \x7F\x01", 0, 0, 8, 14);
    }
    return "";
}

// The shape sets through the loader, as the islands load them.
inline std::string ShapeSetFileRound(const std::string& name, const Bytes& file) {
    WriteFile(fs::path(DataFolder()) / name, file);
    LoadDetails details;
    if (LoadBinary(name, gs.ImageBank, details) != LoadResult::Ok) return "";
    return ShapeSetDataRound(std::span<const std::uint8_t>(gs.ImageBank).first(details.length));
}

// Whatever DRMVL.SCO holds, the ranking, the writing and the screen hold up;
// the file never shrinks and nothing behind the table changes.
inline std::string ScoreFileRound(const Bytes& before, const std::array<i16, 5>& figures, bool blankName, bool screen) {
    WriteFile(ScoreFilePath(), before);
    gs.playerName = blankName ? "     " : "Fuzz";
    for (int figure = 2; figure <= 6; ++figure) gs.panelCache[1][figure] = figures[static_cast<std::size_t>(figure - 2)];
    RecordResult();
    const Bytes after = ReadFile(ScoreFilePath());
    if (after.size() < before.size()) return "the file shrank";
    if (before.size() > 20 * 46 && !std::equal(before.begin() + 20 * 46, before.end(), after.begin() + 20 * 46))
        return "bytes behind the table changed";
    if (gs.newHighScoreRank > 0) {
        const std::size_t at = static_cast<std::size_t>(gs.newHighScoreRank - 1) * 46;
        if (after.size() < at + 46) return "the ranked result is not in the file";
        const ScoreRecord kept = ScoreRecord::Decode(std::span<const std::uint8_t, 46>(after.data() + at, 46));
        if (kept.shotsFired != figures[0]) return "another record stands at the new rank";
    } else if (after != before) {
        return "a result that did not rank changed the file";
    }
    if (screen) {
        TheKeyboard().PushChar('x');
        ShowHighScores();
    }
    return "";
}

// Twenty-two records, best first: the seed of the score-file rounds.
inline Bytes ScoreSeed() {
    Bytes seed;
    for (int i = 1; i <= 22; ++i) {
        ScoreRecord record;
        record.admiral = "Admiral " + std::to_string(i);
        record.shotsFired = static_cast<std::int16_t>(20 + 2 * i);
        record.hits = 17;
        record.misses = static_cast<std::int16_t>(3 + 2 * i);
        record.hitRatio = static_cast<std::int16_t>(1700 / (20 + 2 * i));
        record.date = "07/04/91";
        record.time = "10:25 PM";
        const auto bytes = record.Encode();
        seed.insert(seed.end(), bytes.begin(), bytes.end());
    }
    return seed;
}

}  // namespace fuzz
