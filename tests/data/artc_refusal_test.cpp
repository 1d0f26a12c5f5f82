// SPDX-License-Identifier: GPL-2.0-or-later
// The data tool refuses broken art: each case breaks one rule in a copy of
// the art sources and expects a non-zero exit with a message naming the file,
// the shape or picture and the rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The tool lies beside the data directory. DRMVL_DATA_DIR must not end in a slash, since
// parent_path would then remove no more than the slash.
fs::path ArtcBinary() { return fs::path(DRMVL_DATA_DIR).parent_path() / "artc"; }

Lines ReadLines(const fs::path& p) {
    std::ifstream in(p);
    Lines lines;
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
    return lines;
}

// Replaces the whole file and ends each line, the last one too, with a line feed.
void WriteLines(const fs::path& p, const Lines& lines) {
    std::ofstream out(p, std::ios::trunc);
    for (const std::string& l : lines) out << l << "\n";
}

// Index of the first line starting with `prefix` at or after `from`.
std::size_t Find(const Lines& lines, const std::string& prefix, std::size_t from = 0) {
    // rfind with position 0 tries no later position, so this is a plain test for a prefix.
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i].rfind(prefix, 0) == 0) return i;
    }
    // Marks the test as failed but does not stop it. The last index is returned so that the caller
    // still edits an existing line.
    ADD_FAILURE() << "no line starting with " << prefix;
    return lines.size() - 1;
}

// status is the raw value of std::system, which is why the tests compare it with 0 and nothing
// else. messages is what the tool wrote to stderr.
struct ToolRun {
    int status;
    std::string messages;
};

// Gives each test its own scratch directory with a full copy of the art, so that a case can break
// files without touching the sources.
class ArtcRefusal : public ::testing::Test {
protected:
    fs::path root;

    void SetUp() override {
        // The test name keeps tests of this fixture apart when they run at the same time.
        root = fs::temp_directory_path() / ("artc_fixture_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run with the same name may have left.
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(fs::path(DRMVL_SOURCE_DIR) / "art", root / "art", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root); }

    void Edit(const std::string& file, const std::function<void(Lines&)>& change) {
        Lines lines = ReadLines(root / "art" / file);
        change(lines);
        WriteLines(root / "art" / file, lines);
    }

    ToolRun RunArtc() {
        fs::path log = root / "messages.txt";
        // Each path is quoted because it may contain spaces. Stderr goes to a file, since
        // std::system hands back a status and no text.
        std::string cmd = "\"" + ArtcBinary().string() + "\" --art \"" + (root / "art").string() + "\" --out \"" +
                          (root / "data").string() + "\" 2> \"" + log.string() + "\"";
        int status = std::system(cmd.c_str());
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return {status, text.str()};
    }
};

// The counterpart to the refusals: without it, a tool that rejects everything would pass the test
// below.
TEST_F(ArtcRefusal, TheUnchangedArtBuilds) {
    ToolRun r = RunArtc();
    EXPECT_EQ(r.status, 0) << r.messages;
    EXPECT_TRUE(fs::exists(root / "data" / "DRMVL.SH1"));
}

// One way to break the art: the file, relative to art, the edit made to it, and the texts that
// must all turn up in the messages.
struct BrokenCase {
    const char* what;
    const char* file;
    std::function<void(Lines&)> change;
    std::vector<std::string> message;  // fragments the refusal must name
};

const std::vector<BrokenCase>& Cases() {
    static const std::vector<BrokenCase> cases = {
        {"wrong cell count", "islands/SH1.txt",
         [](Lines& l) {
             // The first count line belongs to shape 0. substr(6) skips "count " so that the
             // number can be raised by one.
             std::size_t i = Find(l, "count ");
             l[i] = "count " + std::to_string(std::stoi(l[i].substr(6)) + 1);
         },
         {"SH1.txt", "shape 0", "count"}},
        {"mask outside the box", "islands/SH2.txt",
         [](Lines& l) {
             // The line after "cells" is the first mask row. One more # puts a cell to the right
             // of the box.
             std::size_t i = Find(l, "cells") + 1;
             l[i] += "#";
         },
         {"SH2.txt", "shape 0", "outside the box"}},
        {"island picture one row short", "islands/SH1.txt",
         [](Lines& l) {
             std::size_t i = Find(l, "picture") + 1;
             l.erase(l.begin() + static_cast<long>(i));
         },
         {"SH1.txt", "shape 0", "rows"}},
        {"island picture one pixel narrow", "islands/SH1.txt",
         [](Lines& l) {
             // Shortens the first pixel row alone, so the number of rows stays right and the width
             // is what fails.
             std::size_t i = Find(l, "picture") + 1;
             l[i].pop_back();
         },
         {"SH1.txt", "shape 0", "19 x width - 2"}},
        {"row with no cell in its first four columns", "islands/SH1.txt",
         [](Lines& l) {
             // The range stops before "end", so the new lines take the shape's place and its
             // closing line stays.
             std::size_t start = Find(l, "shape 0"), end = Find(l, "end", start);
             // Row 2 has its one cell in column 5. The picture has the right size for a 5 by 2
             // box, 93 by 36, so the size rule does not get in the way.
             Lines shape = {"shape 0", "box 5 2", "count 2", "cells", "#....", "....#", "picture"};
             for (int y = 0; y < 36; ++y) shape.push_back(std::string(93, '5'));
             l.erase(l.begin() + static_cast<long>(start), l.begin() + static_cast<long>(end));
             l.insert(l.begin() + static_cast<long>(start), shape.begin(), shape.end());
         },
         {"SH1.txt", "shape 0", "row 2", "columns 1 to 4"}},
        {"land over a sea cell", "islands/SH2.txt",
         [](Lines& l) {
             // two cells corner to corner, the two sea cells of the box painted as land
             std::size_t start = Find(l, "shape 5"), end = Find(l, "end", start);
             // Two cells make 19 x 2 - 2 = 36 pixels each way, so the size is right and the
             // painted sea cells are what breaks the rule.
             Lines shape = {"shape 5", "box 2 2", "count 2", "cells", "#.", ".#", "picture"};
             for (int y = 0; y < 36; ++y) shape.push_back(std::string(36, '5'));
             l.erase(l.begin() + static_cast<long>(start), l.begin() + static_cast<long>(end));
             l.insert(l.begin() + static_cast<long>(start), shape.begin(), shape.end());
         },
         {"SH2.txt", "shape 5", "hides no playable cell"}},
        {"no small islands to finish the budget", "islands/SH1.txt",
         [](Lines& l) {
             // Turns all ten shapes from 5 to 14 into six-cell blocks, leaving no small one to
             // fill the last gap. Each picture is 55 by 36, the right size for 3 by 2 cells.
             for (int k = 5; k < 15; ++k) {
                 std::size_t start = Find(l, "shape " + std::to_string(k)), end = Find(l, "end", start);
                 Lines shape = {"shape " + std::to_string(k), "box 3 2", "count 6", "cells", "###", "###", "picture"};
                 for (int y = 0; y < 36; ++y) shape.push_back(std::string(55, '5'));
                 l.erase(l.begin() + static_cast<long>(start), l.begin() + static_cast<long>(end));
                 l.insert(l.begin() + static_cast<long>(start), shape.begin(), shape.end());
             }
         },
         {"SH1.txt", "85 to 88"}},
        {"ship picture of the wrong size", "images/ships.pic",
         [](Lines& l) {
             std::size_t i = Find(l, "size ");
             l[i] = "size 36 92";
             // One pixel row goes as well, so the rows agree with the new size line and it is the
             // size itself that is wrong.
             l.erase(l.begin() + static_cast<long>(i) + 1);
         },
         {"ships.pic", "aircraft carrier, vertical", "36 x 92"}},
        {"picture at no place of the bank", "images/markers.pic",
         [](Lines& l) { l[Find(l, "offset ")] = "offset 30000"; },
         {"markers.pic", "30000", "not a place"}},
        {"missing picture", "images/markers.pic",
         [](Lines& l) {
             std::size_t start = Find(l, "picture mine"), end = Find(l, "end", start);
             // Here "end" goes too, hence the + 1: the whole picture entry disappears and the rest
             // of the file keeps its form.
             l.erase(l.begin() + static_cast<long>(start), l.begin() + static_cast<long>(end) + 1);
         },
         {"mine", "missing"}},
        {"pixel that is no palette index", "images/markers.pic",
         [](Lines& l) { l[Find(l, "size ") + 1][3] = 'G'; },
         {"markers.pic", "'G'"}},
    };
    return cases;
}

TEST_F(ArtcRefusal, BrokenArtStopsTheBuild) {
    for (const BrokenCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, or the damage of earlier cases would still be there and
        // could cause the refusal.
        fs::remove_all(root / "art");
        fs::copy(fs::path(DRMVL_SOURCE_DIR) / "art", root / "art", fs::copy_options::recursive);
        Edit(c.file, c.change);
        ToolRun r = RunArtc();
        EXPECT_NE(r.status, 0);
        // Each fragment is looked for on its own, so their order in the message is free, and each
        // missing one is reported.
        for (const std::string& fragment : c.message) {
            EXPECT_NE(r.messages.find(fragment), std::string::npos) << "message lacks \"" << fragment << "\": " << r.messages;
        }
    }
}

}  // namespace
