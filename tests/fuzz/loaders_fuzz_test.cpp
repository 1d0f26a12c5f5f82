// SPDX-License-Identifier: GPL-2.0-or-later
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

#include "fuzz/fuzz_rounds.h"
#include "support/machine_fixture.h"
#include "support/temp_folder.h"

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

using fuzz::ReadFile;
using fuzz::WriteFile;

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
    EXPECT_GT(Loop([&](int) { ASSERT_EQ(fuzz::ImageFileRound(mutator.Mutate(seed)), ""); }), 0);
}

TEST_F(FuzzLoaders, FontFile) {
    const Bytes seed = RealFile("DRMVL.FNT");
    Mutator mutator(2);
    EXPECT_GT(Loop([&](int) { ASSERT_EQ(fuzz::FontFileRound(mutator.Mutate(seed)), ""); }), 0);
}

TEST_F(FuzzLoaders, ShapeSetFiles) {
    for (const char* name : {"DRMVL.SH1", "DRMVL.SH2"}) {
        SCOPED_TRACE(name);
        const Bytes seed = RealFile(name);
        Mutator mutator(name[8] == '1' ? 3 : 4);
        EXPECT_GT(Loop([&](int) { ASSERT_EQ(fuzz::ShapeSetFileRound(name, mutator.Mutate(seed)), ""); }), 0);
    }
}

// The check alone, on record bytes mutated far more often than a file would be.
TEST_F(FuzzLoaders, ShapeSetCheck) {
    const Bytes sh1 = RealFile("DRMVL.SH1");
    ASSERT_GT(sh1.size(), 7u);
    const Bytes seed(sh1.begin() + 7, sh1.end());
    ASSERT_EQ(CheckShapeSet(seed), "");
    Mutator mutator(5);
    int accepted = 0;
    const int rounds = Loop([&](int) {
        const Bytes data = mutator.Mutate(seed);
        accepted += CheckShapeSet(data).empty();
        ASSERT_EQ(fuzz::ShapeSetDataRound(data), "");
    });
    EXPECT_GT(rounds, 0);
    RecordProperty("accepted", accepted);
}

TEST_F(FuzzLoaders, ScoreFile) {
    for (const char* name : {"DRMVL.FNT", "DRMVL.IMG"}) Put(name, RealFile(name));
    ASSERT_EQ(LoadBinary("DRMVL.FNT", gs.FontBank), LoadResult::Ok);
    ASSERT_EQ(LoadBinary("DRMVL.IMG", gs.ImageBank), LoadResult::Ok);
    // Scores go to a memory-backed folder where there is one: every round
    // flushes the table to the disk.
    std::string pattern = fs::exists("/dev/shm") ? "/dev/shm/drmvl-fuzz-XXXXXX" : folder_.File("scores-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path scores = pattern;
    const Bytes seed = fuzz::ScoreSeed();
    Mutator mutator(6);
    {
        InDirectory here(scores.string());
        const int rounds = Loop(
            [&](int round) {
                std::array<i16, 5> figures{};
                for (i16& figure : figures) figure = static_cast<i16>(mutator.Below(70) - 3);
                ASSERT_EQ(fuzz::ScoreFileRound(mutator.Mutate(seed), figures, round % 7 == 0, round % 4 == 0), "");
            },
            20000);
        EXPECT_GT(rounds, 0);
    }
    std::error_code ignored;
    fs::remove_all(scores, ignored);
}

}  // namespace
