// SPDX-License-Identifier: GPL-2.0-or-later
// Loadable data files, the data folder, record files and text files, and
// the links in shared folders that no writer follows.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "core/game_state.h"
#include "scores/high_scores.h"
#include "platform/pc/files.h"
#include "platform/pc/options.h"
#include "support/child_process.h"
#include "support/environment_variable.h"
#include "support/machine_fixture.h"
#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A loadable file: identification byte, segment, offset, announced length, data.
Bytes Loadable(int announced, const Bytes& data) {
    // The announced length is separate from the data's real size, so a test can build a file whose
    // header disagrees with its contents. The length is stored low byte first: 300 is 0x012C and
    // becomes 0x2C, 0x01.
    Bytes file(7 + data.size());
    const std::uint8_t header[7] = {0xFD, 0x00, 0xA0, 0x00, 0x00, static_cast<std::uint8_t>(announced & 0xFF),
                                    static_cast<std::uint8_t>(announced >> 8)};
    std::copy(header, header + 7, file.begin());
    std::copy(data.begin(), data.end(), file.begin() + 7);
    return file;
}

// 37 is odd, so the values repeat only after 256 bytes; a copy shifted by less than that, or two
// records mixed up, gives different bytes. The first ones are 1, 38 and 75.
Bytes Counting(std::size_t n) {
    Bytes data(n);
    for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i * 37 + 1);
    return data;
}

class LoadBinaryTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The setting is held outside the fixture, so each test points it at its own folder once
        // the base machine is up, and TearDown undoes the two steps in reverse. The member
        // `folder` is destroyed after TearDown, so the setting is reset while the folder still
        // exists.
        SetDataFolder(folder.Path());
    }
    void TearDown() override {
        ResetDataFolder();
        MachineTest::TearDown();
    }
    TempFolder folder;
};

TEST_F(LoadBinaryTest, CopiesTheAnnouncedBytesToTheStartOfTheDestination) {
    const Bytes data = Counting(300);
    folder.Write("DRMVL.IMG", Loadable(300, data));
    EXPECT_TRUE(FileExists("DRMVL.IMG"));
    // Larger than the data and filled with a marker, so a write past byte 300 shows up.
    Bytes destination(400, 0xCC);
    EXPECT_EQ(LoadBinary("DRMVL.IMG", destination), LoadResult::Ok);
    EXPECT_EQ(Bytes(destination.begin(), destination.begin() + 300), data);
    EXPECT_EQ(Bytes(destination.begin() + 300, destination.end()), Bytes(100, 0xCC));

    // Exactly the destination's size, and bytes after the announced length ignored.
    Bytes extra = data;
    extra.push_back(0x99);
    folder.Write("DRMVL.FNT", Loadable(300, extra));
    Bytes exact(300, 0);
    EXPECT_EQ(LoadBinary("DRMVL.FNT", exact), LoadResult::Ok);
    EXPECT_EQ(exact, data);
}

TEST_F(LoadBinaryTest, DamagedOrMissingFilesLeaveTheDestinationUntouched) {
    struct DamageCase {
        const char* what;
        Bytes file;
        std::size_t destination;
        LoadResult result;
    };
    // The first case ties the size check to the announced length: all 301 bytes are there, but the
    // destination takes only 300. The short header has 6 bytes where 7 are needed. A length of 0
    // is valid and copies nothing.
    const std::vector<DamageCase> cases = {
        {"length larger than the destination", Loadable(301, Counting(301)), 300, LoadResult::Damaged},
        {"file ends before its length", Loadable(300, Counting(299)), 400, LoadResult::Damaged},
        {"header cut short", Bytes{0xFD, 0, 0, 0, 0, 10}, 400, LoadResult::Damaged},
        {"empty file", Bytes{}, 400, LoadResult::Damaged},
        {"length 0", Loadable(0, {}), 400, LoadResult::Ok},
    };
    for (const DamageCase& c : cases) {
        folder.Write("DRMVL.SH1", c.file);
        Bytes destination(c.destination, 0x77);
        EXPECT_EQ(LoadBinary("DRMVL.SH1", destination), c.result) << c.what;
        // The whole buffer is compared, so a partial copy fails too. The file with 299 of 300
        // bytes means the loader has to know that the data is complete before it touches the
        // destination.
        EXPECT_EQ(destination, Bytes(c.destination, 0x77)) << c.what;
    }
    Bytes destination(10, 0x77);
    EXPECT_FALSE(FileExists("DRMVL.SH2"));
    EXPECT_EQ(LoadBinary("DRMVL.SH2", destination), LoadResult::Missing);
    EXPECT_EQ(destination, Bytes(10, 0x77));
}

// A folder, a FIFO or a device in a data file's place is refused like a
// damaged file, without being read (a FIFO would wait for a writer for ever).
TEST_F(LoadBinaryTest, AnythingButARegularFileIsDamagedAndNotRead) {
    const struct {
        const char* what;
        void (*make)(const std::string& path);
    } cases[] = {
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
#ifndef _WIN32  // no FIFOs, nor links to devices
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); }},
        {"a device", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder.File("DRMVL.IMG"));
        c.make(folder.File("DRMVL.IMG"));
        Bytes destination(400, 0x55);
        LoadDetails details;
        {
            // A read that waits on the FIFO, or never ends on /dev/zero, would otherwise hang the
            // whole run. The inner braces end the watchdog before the remaining checks.
            Watchdog watchdog(20);
            EXPECT_EQ(LoadBinary("DRMVL.IMG", destination, details), LoadResult::Damaged);
        }
        EXPECT_EQ(destination, Bytes(400, 0x55));
    }
}

#ifndef _WIN32  // no user to switch to, whom permission bits would bind
// Unreadable is not damaged: the system's reason comes back. Permission bits
// do not stop root, so the read is made by an unprivileged child.
TEST_F(LoadBinaryTest, AFileThatMayNotBeReadIsUnreadableWithTheReason) {
    if (!CanRunUnprivileged()) GTEST_SKIP() << "this process cannot become an unprivileged user";
    folder.Write("DRMVL.FNT", Loadable(3, {1, 2, 3}));
    chmod(folder.File("DRMVL.FNT").c_str(), 0);
    // Other users need search permission on the folder to get as far as the file; without it the
    // refusal would not come from the file's own mode.
    chmod(folder.Path().c_str(), 0755);
    // A failed expectation in a child process would not reach this process's results, so each
    // outcome has its own exit status: 99 when privileges could not be dropped, 1 for a wrong
    // result, 2 for a wrong reason, 3 for a changed destination and 0 when all is as expected.
    const ChildEnd end = RunInChild([] {
        if (!DropPrivileges()) return 99;
        Bytes destination(10, 0);
        LoadDetails details;
        const LoadResult result = LoadBinary("DRMVL.FNT", destination, details);
        if (result != LoadResult::Unreadable) return 1;
        if (details.reason != std::strerror(EACCES)) return 2;
        return destination == Bytes(10, 0) ? 0 : 3;
    });
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 0);
}
#endif

TEST_F(LoadBinaryTest, OnlyTheDataFolderIsSearched) {
    TempFolder elsewhere;
    elsewhere.Write("DRMVL.IMG", Loadable(1, {5}));
    // The current directory now holds a loadable file of that name, yet lookups must go to the
    // folder given in SetUp, which has none.
    InDirectory inside(elsewhere.Path());
    EXPECT_FALSE(FileExists("DRMVL.IMG"));
    Bytes destination(1, 0);
    EXPECT_EQ(LoadBinary("DRMVL.IMG", destination), LoadResult::Missing);
}

#ifndef _WIN32  // /proc/self/exe and the installed tree; Windows' own rules are in tests/windows
TEST(DataFolder, OptionThenCurrentDirectoryThenBesideTheProgramThenInstalled) {
    // A program folder with data beside it as in the build tree, one as installed, one with none.
    TempFolder tree;
    const std::filesystem::path top = tree.Path();
    const std::filesystem::path games = top / "usr/games", build = top / "build";
    // From usr/games the relative path ../share/games/drmvl leads to usr/share/games/drmvl. It is
    // normalised because the folder is compared as text later, where a leftover ".." would count
    // as a difference.
    const std::filesystem::path installed = (games / InstalledDataFromProgram()).lexically_normal();
    for (const auto& folder : {games, build / "data", installed}) std::filesystem::create_directories(folder);
    // Each place gets a different one of the data files, so a single file, whichever of these it
    // is, has to be enough to recognise a data folder.
    tree.Write("build/data/DRMVL.IMG", {0});
    tree.Write((installed.lexically_relative(top) / "DRMVL.SH2").string(), {0});
    TempFolder withData, empty;
    withData.Write("DRMVL.FNT", {0});

    struct Case {
        const char* what;
        std::string option, currentDirectory;
        std::filesystem::path program;
        std::string folder;
        DataSource source;
    };
    // The rows go down the ranking, each without the source that won the row before. In the first,
    // the current directory and the installed tree hold data as well, so --data has to win over
    // both; the test never makes /given, so the option is taken as it stands.
    const std::vector<Case> cases = {
        {"--data wins", "/given", withData.Path(), games, "/given", DataSource::Option},
        {"then the current directory", "", withData.Path(), games, ".", DataSource::CurrentDirectory},
        {"then data beside the program", "", empty.Path(), build, (build / "data").string(), DataSource::BesideProgram},
        {"then the installed folder", "", empty.Path(), games, installed.string(), DataSource::Installed},
        {"else the program's folder", "", empty.Path(), top, top.string(), DataSource::ProgramFolder},
    };
    for (const Case& c : cases) {
        InDirectory inside(c.currentDirectory);
        const DataChoice choice = ChooseData(c.option, c.program);
        EXPECT_EQ(choice.folder, c.folder) << c.what;
        EXPECT_EQ(choice.source, c.source) << c.what;
    }
    EXPECT_EQ(std::string(InstalledDataFromProgram()), "../share/games/drmvl");

    // This program's own folder comes from /proc/self/exe.
    InDirectory inside(empty.Path());
    // The current directory is empty here, so the answer depends on where the test program itself
    // lies: its own folder, or the data folder beside it if there is one.
    const std::filesystem::path chosen = ChooseDataFolder("");
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_TRUE(chosen == program || chosen == program / "data") << chosen;

    // With nothing chosen yet, the first use takes the --data handed over.
    SetFileOptions(withData.Path(), "");
    // Forgets the folder already chosen; only then does DataFolder() choose afresh and see the new
    // option.
    ResetDataFolder();
    EXPECT_EQ(DataFolder(), withData.Path());
    EXPECT_EQ(DataFolderSource(), DataSource::Option);
    SetFileOptions("", "");
    ResetDataFolder();
}
#endif

#ifndef _WIN32  // XDG folders; Windows' %APPDATA% is in tests/windows
TEST(ScoreFile, CurrentDirectoryUnlessInstalledDataOrNamed) {
    TempFolder home;
    const std::string xdg = home.File("xdg");
    struct Case {
        const char* what;
        DataSource source;
        std::string scoresOption;
        const char* xdgDataHome;
        std::string path;
    };
    // Only installed data moves the score file to the user's own folder; with the other sources it
    // stays a bare name in the current directory. XDG_DATA_HOME counts only as an absolute path,
    // as the XDG rules require, so unset, empty and relative values all fall back to .local/share
    // under HOME. An explicit --scores beats both the source and the environment.
    const std::vector<Case> cases = {
        {"data from --data", DataSource::Option, "", xdg.c_str(), "DRMVL.SCO"},
        {"data in the current directory", DataSource::CurrentDirectory, "", xdg.c_str(), "DRMVL.SCO"},
        {"data beside the program", DataSource::BesideProgram, "", xdg.c_str(), "DRMVL.SCO"},
        {"no data found", DataSource::ProgramFolder, "", xdg.c_str(), "DRMVL.SCO"},
        {"installed data", DataSource::Installed, "", xdg.c_str(), xdg + "/drmvl/DRMVL.SCO"},
        {"installed, no XDG_DATA_HOME", DataSource::Installed, "", nullptr, home.Path() + "/.local/share/drmvl/DRMVL.SCO"},
        {"installed, empty XDG_DATA_HOME", DataSource::Installed, "", "", home.Path() + "/.local/share/drmvl/DRMVL.SCO"},
        {"installed, relative XDG_DATA_HOME", DataSource::Installed, "", "rel", home.Path() + "/.local/share/drmvl/DRMVL.SCO"},
        {"--scores wins", DataSource::Installed, "my.sco", xdg.c_str(), "my.sco"},
        {"--scores wins here too", DataSource::CurrentDirectory, "/x/my.sco", xdg.c_str(), "/x/my.sco"},
    };
    // HOME points into the temporary folder, so the rows that fall back to it make their folders
    // there and not in the real home.
    EnvironmentVariable userHome("HOME", home.Path().c_str());
    for (const Case& c : cases) {
        EnvironmentVariable dataHome("XDG_DATA_HOME", c.xdgDataHome);
        SetFileOptions("", c.scoresOption);
        SetDataFolder(DataChoice{"/somewhere", c.source});
        EXPECT_EQ(ScoreFilePath(), c.path) << c.what;
    }
    SetFileOptions("", "");
    ResetDataFolder();

    // The folder is made when needed, private to the user; nothing else is made.
    EXPECT_TRUE(std::filesystem::is_directory(xdg + "/drmvl"));
    EXPECT_EQ(std::filesystem::status(xdg + "/drmvl").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_FALSE(std::filesystem::exists(xdg + "/drmvl/DRMVL.SCO"));
    EXPECT_FALSE(std::filesystem::exists("my.sco"));
}
#endif

// ---- Record files and text files (current directory) ---------------------------

class CurrentDirectoryTest : public ::testing::Test {
protected:
    // The order of these two members matters. `inside` is built from folder.Path(), so `folder`
    // must come first, and as members are destroyed in reverse, `inside` ends before the folder it
    // refers to.
    TempFolder folder;
    InDirectory inside{folder.Path()};
};

TEST_F(CurrentDirectoryTest, RecordFileCreatesCountsReadsAndWritesRecords) {
    constexpr int Length = 46;
    RecordFile file;
    ASSERT_TRUE(file.Open("DRMVL.SCO", Length));
    EXPECT_TRUE(std::filesystem::exists("DRMVL.SCO"));
    EXPECT_EQ(file.RecordCount(), 0);
    Bytes record(Length);
    EXPECT_FALSE(file.Read(1, record));

    const Bytes first = Counting(Length), third = Bytes(Length, 0x33);
    ASSERT_TRUE(file.Write(1, first));
    EXPECT_EQ(file.RecordCount(), 1);
    // Records are numbered from 1, so record 3 starts at byte 2 * 46 = 92. Record 2 becomes a gap
    // that counts towards RecordCount though nothing was written to it.
    ASSERT_TRUE(file.Write(3, third));  // past the end: the file grows
    EXPECT_EQ(file.RecordCount(), 3);
    ASSERT_TRUE(file.Read(3, record));
    EXPECT_EQ(record, third);
    ASSERT_TRUE(file.Read(1, record));
    EXPECT_EQ(record, first);
    EXPECT_FALSE(file.Read(4, record));
    EXPECT_FALSE(file.Read(0, record));
    // Number 0 would work out to an offset of -46, so it is refused for writing as well as for
    // reading.
    EXPECT_FALSE(file.Write(0, first));
    file.Close();
    EXPECT_EQ(folder.Read("DRMVL.SCO").size(), 3u * Length);

    // Reopened, the records are still there; a partial record does not count.
    std::ofstream("DRMVL.SCO", std::ios::binary | std::ios::app) << "abc";
    RecordFile again;
    ASSERT_TRUE(again.Open("DRMVL.SCO", Length));
    // The file is now 3 * 46 + 3 = 141 bytes long; dividing by 46 and dropping the remainder still
    // gives 3.
    EXPECT_EQ(again.RecordCount(), 3);
    ASSERT_TRUE(again.Read(1, record));
    EXPECT_EQ(record, first);
    ASSERT_TRUE(again.Write(2, first));
    ASSERT_TRUE(again.Read(2, record));
    EXPECT_EQ(record, first);
}

// Bytes 46 to 91 of the pattern, which is what record 2 holds in a file written as Counting(92)
// with records of 46 bytes.
Bytes SecondRecord() {
    const Bytes both = Counting(92);
    return Bytes(both.begin() + 46, both.end());
}

// One owner for the open file: a moved-from file no longer closes it.
TEST_F(CurrentDirectoryTest, ARecordFileMovesButDoesNotCopy) {
    // Checked while compiling. A copy would give one handle two owners that both close it. Moves
    // that can't throw let containers such as std::vector move these objects when they grow.
    static_assert(!std::is_copy_constructible_v<RecordFile> && !std::is_copy_assignable_v<RecordFile>);
    static_assert(std::is_nothrow_move_constructible_v<RecordFile> && std::is_nothrow_move_assignable_v<RecordFile>);
    folder.Write("DRMVL.SCO", Counting(92));
    RecordFile first;
    ASSERT_TRUE(first.Open("DRMVL.SCO", 46));
    RecordFile second(std::move(first));
    Bytes record(46);
    EXPECT_FALSE(first.Read(1, record));
    first.Close();  // closes nothing: the handle went with the move
    ASSERT_TRUE(second.Read(2, record));
    EXPECT_EQ(record, SecondRecord());
    RecordFile third;
    // Unlike the construction above, this moves into an object that already exists. The record
    // length has to travel with the handle, because the count depends on it: 92 / 46 = 2.
    third = std::move(second);
    EXPECT_EQ(third.RecordCount(), 2);
    EXPECT_TRUE(third.Read(1, record));
}

// A file that may be read but not written opens for reading alone.
TEST_F(CurrentDirectoryTest, AReadOnlyRecordFileOpensForReading) {
    folder.Write("DRMVL.SCO", Counting(92));
    chmod("DRMVL.SCO", 0444);
    // Returns a number instead of using expectations, because the same check also runs in a child
    // process: 1 when the file does not open, 2 when it claims to be writable or its records can't
    // be counted or read, 3 for wrong bytes, 4 when a write is accepted, and 0 otherwise.
    const auto readOnly = [] {
        RecordFile file;
        Bytes record(46);
        if (!file.Open("DRMVL.SCO", 46)) return 1;
        if (file.Writable() || file.RecordCount() != 2 || !file.Read(2, record)) return 2;
        if (record != SecondRecord()) return 3;
        return file.Write(1, record) ? 4 : 0;
    };
    // Root may write a file whatever its mode, so when the tests run as root, Open has to go by
    // the permission bits to report the file as not writable.
    EXPECT_EQ(readOnly(), 0) << "a file without write permission";
#ifndef _WIN32  // no user to switch to, whom permission bits would bind
    if (!CanRunUnprivileged()) GTEST_SKIP() << "this process cannot become an unprivileged user";
    chmod("DRMVL.SCO", 0644);  // writable by its owner alone
    chmod(folder.Path().c_str(), 0755);
    const ChildEnd end = RunInChild([&] { return DropPrivileges() ? readOnly() : 99; });
    EXPECT_EQ(end.status, 0) << "a file the system lets us read but not write";
    EXPECT_EQ(folder.Read("DRMVL.SCO"), Counting(92));
#endif
}

TEST_F(CurrentDirectoryTest, AnythingButARegularFileIsRefusedUnopened) {
    const struct {
        const char* what;
        void (*make)(const char* path);
    } cases[] = {
        {"a folder", [](const char* path) { std::filesystem::create_directory(path); }},
#ifndef _WIN32  // no FIFOs, nor links to devices
        {"a FIFO", [](const char* path) { ASSERT_EQ(mkfifo(path, 0666), 0); }},
        {"a device", [](const char* path) { std::filesystem::create_symlink("/dev/zero", path); }},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("DRMVL.SCO");
        c.make("DRMVL.SCO");
        // Opening a FIFO in one direction can wait for ever for the other end, so the three calls
        // below have to look at the file's type before they open it.
        Watchdog watchdog(20);
        RecordFile file;
        EXPECT_FALSE(file.Open("DRMVL.SCO", 46));
        EXPECT_EQ(file.Error(), "not a regular file");
        std::string why;
        EXPECT_FALSE(ReplaceFileHead("DRMVL.SCO", Counting(46), why));
        EXPECT_EQ(why, "not a regular file");
        EXPECT_FALSE(WriteTextFile("DRMVL.SCO", {"\r"}, &why));
    }
}

#ifndef _WIN32  // symbolic links and file modes
// The head is put in place, the bytes behind it stay, the file never shrinks,
// and a link keeps pointing at the table.
TEST_F(CurrentDirectoryTest, ReplaceFileHeadKeepsTheTailAndTheLink) {
    struct Case {
        const char* what;
        Bytes before, head, after;
    };
    // The result is as long as the longer of the head and the old file: {1, 2} over five 9s leaves
    // three of them, and {1, 2, 3} over a single 9 makes the file grow. An empty head changes
    // nothing.
    const Case cases[] = {
        {"no file", {}, {1, 2, 3}, {1, 2, 3}},
        {"a longer file", {9, 9, 9, 9, 9}, {1, 2}, {1, 2, 9, 9, 9}},
        {"a shorter file", {9}, {1, 2, 3}, {1, 2, 3}},
        {"an empty head", {9, 8}, {}, {9, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("DRMVL.SCO");
        if (!c.before.empty() || std::string(c.what) != "no file") folder.Write("DRMVL.SCO", c.before);
        std::string why;
        ASSERT_TRUE(ReplaceFileHead("DRMVL.SCO", c.head, why)) << why;
        EXPECT_EQ(folder.Read("DRMVL.SCO"), c.after);
    }
    std::filesystem::create_directory("elsewhere");
    folder.Write("elsewhere/table", {9, 9, 9});
    chmod("elsewhere/table", 0640);
    std::filesystem::remove("DRMVL.SCO");
    std::filesystem::create_symlink("elsewhere/table", "DRMVL.SCO");
    std::string why;
    ASSERT_TRUE(ReplaceFileHead("DRMVL.SCO", Bytes{1}, why)) << why;
    // Renaming a new file onto the link's own name would turn the link into a regular file and
    // leave the table behind it unchanged; this check and the next rule that out.
    EXPECT_TRUE(std::filesystem::is_symlink("DRMVL.SCO"));
    EXPECT_EQ(folder.Read("elsewhere/table"), (Bytes{1, 9, 9}));
    struct stat st {};
    stat("elsewhere/table", &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the permissions stay";
}
#endif

TEST_F(CurrentDirectoryTest, TextFileLinesEndInCarriageReturnLineFeed) {
    struct TextCase {
        std::vector<std::string> lines;
        Bytes bytes;
    };
    // A line's own "\r" is kept and the ending follows it, which gives two carriage returns. An
    // empty line still writes its ending, while an empty list leaves a file of 0 bytes.
    const std::vector<TextCase> cases = {
        {{"\r"}, {0x0D, 0x0D, 0x0A}},
        {{"AB", "", "C"}, {'A', 'B', 0x0D, 0x0A, 0x0D, 0x0A, 'C', 0x0D, 0x0A}},
        {{}, {}},
    };
    folder.WriteText("DRMVL.SCO", std::string(500, 'x'));  // replaced, not appended to
    for (const TextCase& c : cases) {
        ASSERT_TRUE(WriteTextFile("DRMVL.SCO", c.lines));
        EXPECT_EQ(folder.Read("DRMVL.SCO"), c.bytes);
    }
    EXPECT_FALSE(WriteTextFile("no-such-folder/DRMVL.SCO", {"x"}));
}

// ---- Links planted in shared folders ------------------------------------------

#ifndef _WIN32  // symbolic links, sticky folders and the users who own them

int EntriesIn(const std::string& folder) {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// remove_all deletes a link itself and not what it points to, so the files in `target` survive.
void EmptyFolder(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
}


// A sticky folder everyone may write, as /tmp, and a file of ours elsewhere
// that a link planted there by another user (nobody) would reach.
class PlantedLinkTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The skip leaves SetUp, and gtest then does not run the test body. Since the tests run as
        // root, user 0 stands for "us" in the tables below.
        if (geteuid() != 0) GTEST_SKIP() << "planting a link as another user needs root";
        Share(01777, 0);
        target.WriteText("victim", "precious");
    }
    void Share(mode_t mode, uid_t owner) {
        ASSERT_EQ(chown(shared.Path().c_str(), owner, owner), 0);
        ASSERT_EQ(chmod(shared.Path().c_str(), mode), 0);
    }
    // A link at shared/NAME to `to`, owned by `owner`.
    std::string Plant(const std::string& name, const std::string& to, uid_t owner = NobodyId) {
        // The target is stored as written, so a relative one such as "theirs" is resolved from the
        // folder that holds the link.
        const std::string link = shared.File(name);
        std::filesystem::create_symlink(to, link);
        // lchown changes the owner of the link; chown would follow it and hand over the target.
        // This is an EXPECT because gtest's ASSERT macros can't be used in a function that returns
        // a value.
        EXPECT_EQ(lchown(link.c_str(), owner, owner), 0);
        return link;
    }
    std::string Victim() const {
        const Bytes bytes = target.Read("victim");
        return std::string(bytes.begin(), bytes.end());
    }
    TempFolder shared, target;
};

TEST_F(PlantedLinkTest, ALinkIsFollowedOnlyForItsOwnerOrTheFolders) {
    // Each row changes one thing from the first: the link's owner, the folder's owner, the sticky
    // bit, or the write permission for others. Each change alone is enough for the link to be
    // followed, so a link counts as planted only when all the conditions hold together.
    const struct Case {
        const char* what;
        mode_t mode;
        uid_t folderOwner, linkOwner;
        bool planted;
    } cases[] = {
        {"another's link in a sticky folder all may write", 01777, 0, NobodyId, true},
        {"our own link there", 01777, 0, 0, false},
        {"the folder owner's link", 01777, NobodyId, NobodyId, false},
        {"a folder that is not sticky", 0777, 0, NobodyId, false},
        {"a sticky folder that only its owner may write", 01755, 0, NobodyId, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyFolder(shared.Path());
        Share(c.mode, c.folderOwner);
        const std::string link = Plant("link", target.File("victim"), c.linkOwner);
        EXPECT_EQ(PassesPlantedLink(link), c.planted);
    }
    Share(01777, 0);
    EmptyFolder(shared.Path());
    Plant("theirs", target.File("victim"));
    Plant("mine", "theirs", 0);
    Plant("folder", target.Path());
    // The check has to follow the path part by part and link by link. "mine" is ours but leads on
    // to "theirs"; "folder" is passed on the way, though the file at the end is ours;
    // "theirs/deeper" counts even though the link leads to a plain file with nothing below it. A
    // name that does not exist is not planted.
    const struct {
        std::string path;
        bool planted;
    } paths[] = {
        {shared.File("mine"), true},                    // ours, on to theirs
        {shared.File("folder") + "/victim", true},     // theirs, on the way
        {shared.File("folder/../theirs"), true},
        {target.File("victim"), false},
        {shared.File("no-such-name"), false},
        {shared.File("theirs/deeper"), true},
    };
    for (const auto& p : paths) EXPECT_EQ(PassesPlantedLink(p.path), p.planted) << p.path;
    InDirectory inside(shared.Path());
    EXPECT_TRUE(PassesPlantedLink("theirs"));
    EXPECT_TRUE(PassesPlantedLink("./mine"));
}

// Every file the game writes refuses the planted link, whether its target
// exists or not, and the target stays as it was or is not made. The links
// are named as the score file the game writes in the current directory.
TEST_F(PlantedLinkTest, NoWriterFollowsAPlantedLink) {
    // Both links need the name DRMVL.SCO, because the last two writers work on that name in the
    // current directory, so the second link goes in a folder of its own.
    TempFolder sharedToo;
    chmod(sharedToo.Path().c_str(), 01777);
    const std::string toVictim = Plant("DRMVL.SCO", target.File("victim"));
    const std::string dangling = sharedToo.File("DRMVL.SCO");
    // The target does not exist, so an ordinary create through this link would make "made" in the
    // target folder.
    std::filesystem::create_symlink(target.File("made"), dangling);
    ASSERT_EQ(lchown(dangling.c_str(), NobodyId, NobodyId), 0);
    const Bytes record(46, 'r');
    const struct {
        const char* what;
        std::function<bool(const std::string&)> write;  // true when it wrote
    } writers[] = {
        {"an output file", [](const std::string& path) {
             std::FILE* file = OpenOutputFile(path);
             const bool opened = file != nullptr;
             if (file) std::fclose(file);
             else EXPECT_EQ(errno, EACCES);
             return opened;
         }},
        {"an output file appended to", [](const std::string& path) {
             std::FILE* file = OpenOutputFile(path, true);
             if (file) std::fclose(file);
             return file != nullptr;
         }},
        {"a record file", [&](const std::string& path) {
             RecordFile file;
             if (file.Open(path, 46)) return file.Write(1, record);
             EXPECT_EQ(file.Error(), "a link another user put in a shared folder");
             return false;
         }},
        {"a new head", [&](const std::string& path) {
             std::string why;
             return ReplaceFileHead(path, record, why);
         }},
        {"a text file", [](const std::string& path) { return WriteTextFile(path, {"\r"}); }},
        {"the write lock", [](const std::string& path) {
             FileWriteLock lock;
             std::string why;
             return lock.Acquire(path, why);
         }},
        {"a recorded result", [](const std::string& path) {
             // RecordResult takes no path, so the entry moves to the folder that holds the link to
             // make it meet that link as its score file.
             InDirectory inside(std::filesystem::path(path).parent_path());
             gs.panelCache[1][2] = 30;
             testing::internal::CaptureStderr();
             RecordResult();
             const std::string message = testing::internal::GetCapturedStderr();
             EXPECT_EQ(message, "DRMVL.SCO: the result is not kept: a link another user put in a shared folder\n");
             return gs.newHighScoreRank != 0;
         }},
        {"a reset table", [](const std::string& path) {
             InDirectory inside(std::filesystem::path(path).parent_path());
             testing::internal::CaptureStderr();
             const bool reset = ResetHighScores();
             testing::internal::GetCapturedStderr();
             return reset;
         }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        EXPECT_FALSE(w.write(toVictim));
        EXPECT_EQ(Victim(), "precious");
        EXPECT_FALSE(w.write(dangling));
        EXPECT_FALSE(std::filesystem::exists(target.File("made")));
        // One link in each folder makes 2; a temporary or lock file left behind would raise the
        // sum.
        EXPECT_EQ(EntriesIn(shared.Path()) + EntriesIn(sharedToo.Path()), 2) << "nothing made beside the links";
    }
    // Our own link in the same folder is followed.
    const std::string mine = Plant("mine", target.File("victim"), 0);
    std::FILE* file = OpenOutputFile(mine);
    ASSERT_NE(file, nullptr);
    std::fputs("new", file);
    // stdio may hold the text back until the file is closed, so the close has to come before
    // Victim() reads. Finding just "new" also shows that the old contents were cut off and not
    // merely overwritten at the front.
    std::fclose(file);
    EXPECT_EQ(Victim(), "new");
}
#endif

}  // namespace
