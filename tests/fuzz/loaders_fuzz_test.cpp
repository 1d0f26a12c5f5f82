// Seeded mutation loops over every loader: the four data files, the shape-set
// check and DRMVL.SCO. Each runs for a bounded time (DRMVL_FUZZ_SECONDS, two
// seconds by default) from the real files; a crash, a hang (the test's time
// limit) or a sanitizer report in the ASan+UBSan build is a failure.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "art_formats.h"
#include "core/game_state.h"
#include "core/image_bank.h"
#include "platform/pc/devices.h"
#include "platform/pc/files.h"
#include "platform/machine.h"
#include "scores/high_score_screen.h"
#include "scores/high_scores.h"
#include "setup/islands.h"
#include "setup/shape_set_check.h"
#include "support/machine_fixture.h"
#include "support/temp_folder.h"
#include "text/text.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

double FuzzSeconds() {
    const char* text = std::getenv("DRMVL_FUZZ_SECONDS");
    const double seconds = text ? std::atof(text) : 2.0;
    return seconds > 0 ? seconds : 2.0;
}

// Runs `one` with a fresh iteration number until the time is up or the
// number of rounds is reached; stops at the first failure.
template <class Round>
int Loop(Round one, int most = 50000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(FuzzSeconds());
    int rounds = 0;
    while (rounds < most && std::chrono::steady_clock::now() < end && !::testing::Test::HasFailure()) one(rounds++);
    return rounds;
}

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Mutations in the style of a fuzzer: bits, bytes, the values a parser is
// likely to mind at word boundaries, cuts, growth and copied blocks.
class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : random_(seed) {}

    Bytes Mutate(Bytes bytes) {
        const int count = Below(6) + 1;
        for (int k = 0; k < count; ++k) MutateOnce(bytes);
        return bytes;
    }

    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

private:
    void PutWordAt(Bytes& b, std::size_t at, int value) {
        if (at + 1 >= b.size()) return;
        b[at] = static_cast<std::uint8_t>(value & 0xFF);
        b[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    }

    void MutateOnce(Bytes& b) {
        static constexpr int Words[] = {0, 1, 2, -1, 7, 8, 15, 16, 85, 88, 89, 0x7FFF, -0x8000, 0xFF, 330, 0x100};
        const auto at = [&] { return static_cast<std::size_t>(Below(static_cast<int>(b.size()))); };
        switch (Below(8)) {
            case 0:
                if (!b.empty()) b[at()] ^= static_cast<std::uint8_t>(1 << Below(8));
                break;
            case 1:
                if (!b.empty()) b[at()] = static_cast<std::uint8_t>(Below(256));
                break;
            case 2:
                if (!b.empty()) PutWordAt(b, at() & ~std::size_t{1}, Words[Below(std::size(Words))]);
                break;
            case 3:  // the first bytes hold the headers and records
                if (b.size() > 8) PutWordAt(b, static_cast<std::size_t>(Below(std::min<int>(400, static_cast<int>(b.size())))),
                                            Words[Below(std::size(Words))]);
                break;
            case 4:
                b.resize(static_cast<std::size_t>(Below(static_cast<int>(b.size()) + 1)));
                break;
            case 5: {
                const int extra = Below(200) + 1;
                for (int i = 0; i < extra; ++i) b.push_back(static_cast<std::uint8_t>(Below(256)));
                break;
            }
            case 6:
                if (b.size() > 16) {
                    const std::size_t from = at(), to = at();
                    const std::size_t n = std::min({static_cast<std::size_t>(Below(64) + 1), b.size() - from, b.size() - to});
                    std::copy_n(b.begin() + static_cast<long>(from), n, b.begin() + static_cast<long>(to));
                }
                break;
            default:  // the loadable header's length field
                PutWordAt(b, 5, Below(2) ? Words[Below(std::size(Words))] : Below(65536));
                break;
        }
    }

    std::mt19937 random_;
};

void EmptyGrids() {
    for (int side = 1; side <= 2; ++side)
        for (int c = 0; c <= 16; ++c)
            for (int r = 0; r <= 20; ++r) gs.grids[side][c][r] = (c == 16 || r == 20) && c > 0 && r > 0 ? Spent : Water;
}

int SpentInSea(int side) {
    int n = 0;
    for (int c = 1; c <= 15; ++c)
        for (int r = 1; r <= 19; ++r) n += gs.grids[side][c][r] == Spent;
    return n;
}

// A set the check lets through must place its islands within the budget.
void PlaceAcceptedSet(std::span<const std::uint8_t> data) {
    if (!CheckShapeSet(data).empty()) return;
    std::copy(data.begin(), data.end(), gs.ImageBank.begin());
    EmptyGrids();
    ASSERT_TRUE(PlaceIslandsFromBank(1)) << "an accepted set did not fit";
    EXPECT_GE(SpentInSea(1), 85);
    EXPECT_LE(SpentInSea(1), 88);
}

class FuzzLoaders : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        SetGraphicsMode();
        LocateRomFonts();
        gs.romFont = gs.currentFont;
        SetDataFolder(folder_.Path());
    }
    void TearDown() override {
        ResetDataFolder();
        MachineTest::TearDown();
    }
    static Bytes RealFile(const std::string& name) { return ReadFile(fs::path(DRMVL_DATA_DIR) / name); }
    void Put(const std::string& name, const Bytes& bytes) const { WriteFile(fs::path(folder_.Path()) / name, bytes); }

    TempFolder folder_;
};

TEST_F(FuzzLoaders, ImageFile) {
    const Bytes seed = RealFile("DRMVL.IMG");
    Mutator mutator(1);
    const int rounds = Loop([&](int) {
        Put("DRMVL.IMG", mutator.Mutate(seed));
        gs.ImageBank.fill(0x5A);
        const auto before = gs.ImageBank;
        LoadDetails details;
        const LoadResult result = LoadBinary("DRMVL.IMG", gs.ImageBank, details);
        if (result != LoadResult::Ok) {
            ASSERT_TRUE(gs.ImageBank == before) << "a refused file changed the bank";
            return;
        }
        for (const artc::BankSlot& slot : artc::BankIndex) PutImage(0, 0, ImageAt(slot.offset), PutPset);
        PutImage(465, 300, ImageAt(Pic::Title), PutXor);
    });
    EXPECT_GT(rounds, 0);
}

TEST_F(FuzzLoaders, FontFile) {
    const Bytes seed = RealFile("DRMVL.FNT");
    Mutator mutator(2);
    const int rounds = Loop([&](int) {
        Put("DRMVL.FNT", mutator.Mutate(seed));
        const LoadResult result = LoadBinary("DRMVL.FNT", gs.FontBank);
        if (result != LoadResult::Ok) return;
        for (const char* name : artc::FontNames) {
            SelectFont(name);
            DrawTextAt(gs.currentFont, "Required file DRMVL.FNT \x7F\x01", 0, 0, 8, 14);
        }
    });
    EXPECT_GT(rounds, 0);
}

// The shape sets through the loader, as the islands load them.
TEST_F(FuzzLoaders, ShapeSetFiles) {
    for (const char* name : {"DRMVL.SH1", "DRMVL.SH2"}) {
        SCOPED_TRACE(name);
        const Bytes seed = RealFile(name);
        Mutator mutator(name[8] == '1' ? 3 : 4);
        const int rounds = Loop([&](int) {
            Put(name, mutator.Mutate(seed));
            LoadDetails details;
            if (LoadBinary(name, gs.ImageBank, details) != LoadResult::Ok) return;
            PlaceAcceptedSet(std::span<const std::uint8_t>(gs.ImageBank).first(details.length));
        });
        EXPECT_GT(rounds, 0);
    }
}

// The check alone, on record bytes mutated far more often than a file would be.
TEST_F(FuzzLoaders, ShapeSetCheck) {
    Bytes sh1 = RealFile("DRMVL.SH1");
    ASSERT_GT(sh1.size(), 7u);
    const Bytes seed(sh1.begin() + 7, sh1.end());
    ASSERT_EQ(CheckShapeSet(seed), "");
    Mutator mutator(5);
    int accepted = 0;
    const int rounds = Loop([&](int) {
        Bytes data = mutator.Mutate(seed);
        if (data.size() > gs.ImageBank.size()) data.resize(gs.ImageBank.size());
        if (CheckShapeSet(data).empty()) ++accepted;
        PlaceAcceptedSet(data);
    });
    EXPECT_GT(rounds, 0);
    RecordProperty("accepted", accepted);
}

// DRMVL.SCO: whatever the file holds, the ranking, the writing and the screen
// hold up; the file never shrinks and nothing behind the table changes.
TEST_F(FuzzLoaders, ScoreFile) {
    for (const char* name : {"DRMVL.FNT", "DRMVL.IMG"}) Put(name, RealFile(name));
    ASSERT_EQ(LoadBinary("DRMVL.FNT", gs.FontBank), LoadResult::Ok);
    ASSERT_EQ(LoadBinary("DRMVL.IMG", gs.ImageBank), LoadResult::Ok);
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
    // Scores written to a memory-backed folder where there is one: every
    // round flushes the table to the disk.
    std::string pattern = fs::exists("/dev/shm") ? "/dev/shm/drmvl-fuzz-XXXXXX" : folder_.File("scores-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path scores = pattern;
    InDirectory here(scores.string());
    Mutator mutator(6);
    const int rounds = Loop(
        [&](int round) {
            const Bytes before = mutator.Mutate(seed);
            WriteFile(scores / "DRMVL.SCO", before);
            gs.playerName = round % 7 == 0 ? "     " : "Fuzz";
            for (int figure = 2; figure <= 6; ++figure) gs.panelCache[1][figure] = static_cast<i16>(mutator.Below(70) - 3);
            RecordResult();
            const Bytes after = ReadFile(scores / "DRMVL.SCO");
            ASSERT_GE(after.size(), before.size()) << "the file shrank";
            if (before.size() > 20 * 46) {
                ASSERT_TRUE(std::equal(before.begin() + 20 * 46, before.end(), after.begin() + 20 * 46))
                    << "bytes behind the table changed";
            }
            if (gs.newHighScoreRank > 0) {
                const std::size_t at = static_cast<std::size_t>(gs.newHighScoreRank - 1) * 46;
                ASSERT_GE(after.size(), at + 46);
                ASSERT_EQ(ScoreRecord::Decode(std::span<const std::uint8_t, 46>(after.data() + at, 46)).shotsFired,
                          gs.panelCache[1][2]);
            } else {
                ASSERT_EQ(after, before) << "a result that did not rank changed the file";
            }
            if (round % 4 == 0) {
                TheKeyboard().PushChar('x');
                ShowHighScores();
            }
        },
        20000);
    EXPECT_GT(rounds, 0);
    std::error_code ignored;
    fs::remove_all(scores, ignored);
}

}  // namespace
