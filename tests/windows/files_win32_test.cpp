// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows file layer: where the data and the user's files are found,
// the safe score-file write, and UTF-8 paths that reach the system intact.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/pc/options.h"
#include "platform/pc/files.h"
#include "platform/sdl/window_settings.h"
#include "platform/utf8_path.h"
#include "platform/windows/wide_text.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Points %APPDATA% at a folder for the test, and back after.
class ScratchAppData {
public:
    explicit ScratchAppData(const std::wstring& value) {
        // The old text is copied into previous_ before the variable changes, because _wgetenv
        // returns a pointer into the runtime's own environment.
        if (const wchar_t* old = _wgetenv(L"APPDATA")) previous_ = old, hadOne_ = true;
        _wputenv_s(L"APPDATA", value.c_str());
    }
    // On Windows an empty value removes the variable, so a run that began without %APPDATA% ends
    // without it.
    ~ScratchAppData() { _wputenv_s(L"APPDATA", hadOne_ ? previous_.c_str() : L""); }

private:
    std::wstring previous_;
    bool hadOne_ = false;
};

// Puts a 7-byte header before the data: the mark, two address words and the length, low byte
// first. Three bytes of data give a 10-byte file that starts FD 00 A0 00 00 03 00. The length has
// 16 bits, so the data must stay under 65,536 bytes.
Bytes Loadable(const Bytes& data) {
    Bytes file(7 + data.size());
    file[0] = 0xFD;
    file[2] = 0xA0;
    file[5] = static_cast<std::uint8_t>(data.size() & 0xFF);
    file[6] = static_cast<std::uint8_t>(data.size() >> 8);
    std::copy(data.begin(), data.end(), file.begin() + 7);
    return file;
}

// Binary mode keeps CR LF as it is on disk, which the text-file test compares byte for byte. A
// file that cannot be opened gives an empty result.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream closes on return, so the bytes have left its buffer
// before a test opens the file again.
void WriteAll(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A directory is listed in no promised order, so the names are sorted to compare with a fixed
// list. A temporary file left behind shows up as an extra name.
std::vector<std::wstring> Names(const fs::path& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().wstring());
    std::sort(names.begin(), names.end());
    return names;
}

// Windows refuses to delete a read-only file, so a test that sets the mark clears it again before
// its TempFolder goes.
void SetReadOnly(const fs::path& path, bool readOnly) {
    SetFileAttributesW(path.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
}

// A name with letters outside every ANSI code page, as a UTF-8 text.
const std::string Unicode = "\xC3\xBC" "ber \xE2\x9A\x93 \xE8\x88\xB9";  // "über ⚓ 船"

// That name, with `suffix`, in the test's folder.
fs::path UnicodeIn(const TempFolder& root, const std::string& suffix = "") {
    // Builds the path and nothing on disk; a test that needs a folder there creates it.
    return PathFromUtf8(root.Path()) / PathFromUtf8(Unicode + suffix);
}

}  // namespace

// The three folders that come to hold data each have a different file, so the test also shows that
// one file is enough to recognise a data folder.
TEST(WindowsDataFolder, FoundByTheOptionTheCurrentDirectoryTheBuildTreeThenBesideTheProgram) {
    TempFolder root;
    const fs::path top(root.Path());
    const fs::path program = top / "game", elsewhere = top / "elsewhere", built = top / "built";
    for (const fs::path& folder : {program, elsewhere, built / "data"}) fs::create_directories(folder);
    WriteAll(program / "DRMVL.IMG", Loadable({1}));
    WriteAll(built / "data" / "DRMVL.FNT", Loadable({1}));
    // `elsewhere` stays empty through the loop, so the current directory cannot win there. This
    // object is declared after `root` and so is destroyed first: Windows will not remove a folder
    // that is a process's current directory.
    const InDirectory in(elsewhere.string());

    // The option wins although `program` holds data, and its folder comes back as given though the
    // test creates no such folder. In the last case no place holds data, and the program's own
    // folder is the answer.
    struct Case {
        std::string option;
        fs::path programFolder;
        DataSource source;
        fs::path folder;
    } cases[] = {
        {"D:\\given", program, DataSource::Option, "D:\\given"},
        {"", program, DataSource::Installed, program},
        {"", built, DataSource::BesideProgram, built / "data"},
        {"", elsewhere, DataSource::ProgramFolder, elsewhere},
    };
    for (const Case& c : cases) {
        const DataChoice choice = ChooseData(c.option, c.programFolder);
        EXPECT_EQ(choice.source, c.source) << c.programFolder;
        EXPECT_EQ(fs::path(choice.folder), c.folder) << c.programFolder;
    }
    // Now the current directory and the program's folder both hold data, and the current directory
    // comes first.
    WriteAll(elsewhere / "DRMVL.SH1", Loadable({1}));
    EXPECT_EQ(ChooseData("", program).source, DataSource::CurrentDirectory);
}

TEST(WindowsDataFolder, TheGameBesideItsDataKeepsItsFilesInAppData) {
    TempFolder root;
    // This folder does not exist yet, so asking for the score path below has to make both it and
    // `drmvl` inside it.
    const ScratchAppData appData(UnicodeIn(root).wstring());
    SetOptions(Options{});
    SetDataFolder(DataChoice{root.Path(), DataSource::Installed});
    const fs::path folder = UnicodeIn(root) / L"drmvl";
    EXPECT_EQ(PathFromUtf8(ScoreFilePath()), folder / L"DRMVL.SCO");
    EXPECT_TRUE(fs::is_directory(folder)) << "the folder is made for the table";
    EXPECT_EQ(PathFromUtf8(WindowSettingsPath()), folder / L"window.conf");

    // Started from a folder that holds the data, the table stays there.
    SetDataFolder(DataChoice{".", DataSource::CurrentDirectory});
    // A bare name, with no folder before it, leaves the table in the current directory.
    EXPECT_EQ(ScoreFilePath(), "DRMVL.SCO");
    // The chosen folder is shared by the whole test program, so it is put back for the tests that
    // follow.
    ResetDataFolder();
}

TEST(WindowsDataFolder, ARelativeAppDataNamesNoPlace) {
    const ScratchAppData appData(L"relative\\folder");
    const std::string path = WindowSettingsPath();
    // Two answers pass: no place at all, or an absolute one. A path built on the relative value
    // fails.
    EXPECT_TRUE(path.empty() || fs::path(Widen(path)).is_absolute()) << path;
}

TEST(WindowsSettingsFile, WrittenOverAnEarlierOneAndReadBack) {
    TempFolder root;
    const ScratchAppData appData(UnicodeIn(root).wstring());
    const std::string path = WindowSettingsPath();
    WindowSettings first;
    first.volume = 65;
    first.scale = 3;
    std::string why;
    ASSERT_TRUE(SaveWindowSettings(path, first, why)) << why;
    WindowSettings second;
    second.volume = 10;
    // A plain rename fails on Windows when the target exists, so the second save is the one that
    // tests replacing. Reading back a volume of 65 would mean that the first file survived.
    ASSERT_TRUE(SaveWindowSettings(path, second, why)) << "the second save replaces the first: " << why;
    EXPECT_EQ(LoadWindowSettings(path), second);
    EXPECT_EQ(Names(PathFromUtf8(path).parent_path()), std::vector<std::wstring>{L"window.conf"});
}

TEST(WindowsFiles, LoadsADataFileFromAFolderWithAUnicodeName) {
    TempFolder root;
    const fs::path folder = UnicodeIn(root);
    fs::create_directories(folder);
    WriteAll(folder / L"DRMVL.FNT", Loadable({7, 8, 9}));
    SetDataFolder(Utf8FromPath(folder));
    // Sized for the data alone; the 7 header bytes do not reach the caller.
    Bytes into(3);
    EXPECT_TRUE(FileExists("DRMVL.FNT"));
    EXPECT_EQ(LoadBinary("DRMVL.FNT", into), LoadResult::Ok);
    EXPECT_EQ(into, (Bytes{7, 8, 9}));
    EXPECT_EQ(LoadBinary("DRMVL.IMG", into), LoadResult::Missing);
    // The same name now exists as a folder, which turns the result from Missing to Damaged.
    fs::create_directory(folder / L"DRMVL.IMG");
    EXPECT_EQ(LoadBinary("DRMVL.IMG", into), LoadResult::Damaged) << "a folder is never read";
    ResetDataFolder();
}

TEST(WindowsFiles, ARecordFileGrowsWithZerosAndARecordOnlyOneIsRefusedWriting) {
    TempFolder root;
    const std::string name = Utf8FromPath(UnicodeIn(root, ".SCO"));
    Bytes record = {1, 2, 3, 4};
    {
        // The inner scope ends this RecordFile before the file is marked read-only and opened
        // afresh.
        RecordFile file;
        ASSERT_TRUE(file.Open(name, 4)) << file.Error();
        EXPECT_TRUE(file.Writable());
        EXPECT_EQ(file.RecordCount(), 0);
        // Records count from 1. Writing record 3 into an empty file of 4-byte records makes it 12
        // bytes long, with records 1 and 2 filled with zeros.
        ASSERT_TRUE(file.Write(3, record)) << file.Error();
        EXPECT_EQ(file.RecordCount(), 3);
        // The 0xCC filler proves that the zeros come from the file and not from a fresh buffer.
        Bytes read(4, 0xCC);
        ASSERT_TRUE(file.Read(1, read));
        EXPECT_EQ(read, Bytes(4, 0));
        ASSERT_TRUE(file.Read(3, read));
        EXPECT_EQ(read, record);
        EXPECT_FALSE(file.Read(4, read));
        EXPECT_EQ(file.Error(), "the file ends inside the record");
    }
    SetReadOnly(PathFromUtf8(name), true);
    RecordFile file;
    ASSERT_TRUE(file.Open(name, 4)) << "a read-only file is still shown";
    EXPECT_FALSE(file.Writable());
    EXPECT_FALSE(file.Write(1, record));
    EXPECT_EQ(file.Error(), "the file is read-only");
    file.Close();
    SetReadOnly(PathFromUtf8(name), false);
}

TEST(WindowsFiles, ReplacingTheHeadKeepsTheTailAndLeavesNoTemporaryFile) {
    TempFolder root;
    const fs::path folder = UnicodeIn(root);
    fs::create_directories(folder);
    const fs::path path = folder / L"DRMVL.SCO";
    WriteAll(path, {1, 2, 3, 4, 5, 6});
    std::string why;
    // Two new bytes go over the first two of six, and bytes 3 to 6 stay. The 8-byte head further
    // down is longer than the file, so no old byte remains.
    ASSERT_TRUE(ReplaceFileHead(Utf8FromPath(path), Bytes{9, 9}, why)) << why;
    EXPECT_EQ(ReadAll(path), (Bytes{9, 9, 3, 4, 5, 6}));
    ASSERT_TRUE(ReplaceFileHead(Utf8FromPath(path), Bytes{7, 7, 7, 7, 7, 7, 7, 7}, why)) << why;
    EXPECT_EQ(ReadAll(path), Bytes(8, 7)) << "a longer head replaces the whole file";
    EXPECT_EQ(Names(folder), std::vector<std::wstring>{L"DRMVL.SCO"});

    const fs::path made = folder / L"NEW.SCO";
    // A target that does not exist yet is created, with the head as its whole content.
    ASSERT_TRUE(ReplaceFileHead(Utf8FromPath(made), Bytes{5}, why)) << why;
    EXPECT_EQ(ReadAll(made), Bytes{5});
}

TEST(WindowsFiles, WhatIsNotAWritableFileIsRefusedAndLeftAsItWas) {
    TempFolder root;
    const fs::path folder(PathFromUtf8(root.Path()));
    const fs::path readOnly = folder / L"LOCKED.SCO";
    WriteAll(readOnly, {1, 2});
    SetReadOnly(readOnly, true);
    fs::create_directory(folder / L"FOLDER.SCO");
    struct Case {
        std::string name;
        std::string why;
    } cases[] = {
        {Utf8FromPath(readOnly), "the file is read-only"},
        {Utf8FromPath(folder / L"FOLDER.SCO"), "not a regular file"},
        {"NUL", "not a regular file"},
    };
    // Both writers must refuse each target with the same reason. NUL is the Windows null device:
    // it accepts writes and drops them, so without a check a save to it would seem to succeed.
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(ReplaceFileHead(c.name, Bytes{9}, why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        EXPECT_FALSE(WriteTextFile(c.name, {"x"}, &why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        RecordFile file;
        // The read-only file is left out here because RecordFile does open one, for reading.
        if (c.why == "not a regular file") {
            EXPECT_FALSE(file.Open(c.name, 2)) << c.name;
            EXPECT_EQ(file.Error(), c.why) << c.name;
        }
    }
    EXPECT_EQ(ReadAll(readOnly), (Bytes{1, 2}));
    SetReadOnly(readOnly, false);
    EXPECT_EQ(Names(folder).size(), 2u) << "no temporary file is left";
}

TEST(WindowsFiles, ATextFileIsWrittenWithCrLfOverALongerOne) {
    TempFolder root;
    const std::string name = Utf8FromPath(UnicodeIn(root, ".TXT"));
    // The old content is 100 bytes and the new text 10, so leftovers of the old file would show in
    // the comparison.
    WriteAll(PathFromUtf8(name), Bytes(100, 'x'));
    std::string why;
    ASSERT_TRUE(WriteTextFile(name, {"one", "two"}, &why)) << why;
    const std::string text = "one\r\ntwo\r\n";
    EXPECT_EQ(ReadAll(PathFromUtf8(name)), Bytes(text.begin(), text.end()));
}

TEST(WindowsFiles, OneWriterAtATimeAndTheStrayCopiesOfEarlierOnesGo) {
    TempFolder root;
    const fs::path folder = UnicodeIn(root);
    fs::create_directories(folder);
    const std::string table = Utf8FromPath(folder / L"DRMVL.SCO");
    WriteAll(folder / L"DRMVL.SCO.a1B2c3", {1});   // left by a writer that died
    WriteAll(folder / L"DRMVL.SCO.keep", {2});     // not a writer's copy
    std::string why;
    FileWriteLock first;
    // The table itself does not exist yet, and the lock can still be taken. Taking it removes the
    // copy whose ending has six characters and leaves the one ending in `keep`.
    ASSERT_TRUE(first.Acquire(table, why)) << why;
    EXPECT_EQ(Names(folder), (std::vector<std::wstring>{L"DRMVL.SCO.keep", L"DRMVL.SCO.lock"}));
    FileWriteLock second;
    EXPECT_FALSE(second.Acquire(table, why, 0.05));
    EXPECT_EQ(why, "another program kept the file locked");
    // The table is replaced while the lock is held.
    ASSERT_TRUE(ReplaceFileHead(table, Bytes{4, 4}, why)) << why;
    // The same request that failed above succeeds once the first holder lets go.
    first.Release();
    EXPECT_TRUE(second.Acquire(table, why, 0.05)) << why;
}

TEST(WindowsFiles, SmallFilesAreReadWholeAndReplacedWhole) {
    TempFolder root;
    const fs::path folder = UnicodeIn(root);
    fs::create_directories(folder / L"FOLDER");
    const std::string file = Utf8FromPath(folder / L"window.conf");
    std::string text, why;
    EXPECT_EQ(ReadSmallFile(file, 10, text, why), SmallFileRead::Missing);
    ASSERT_TRUE(ReplaceWholeFile(file, "scale 2\n", why)) << why;
    ASSERT_TRUE(ReplaceWholeFile(file, "scale 3\nvolume 9\n", why)) << why;
    EXPECT_EQ(ReadSmallFile(file, 100, text, why), SmallFileRead::Read);
    EXPECT_EQ(text, "scale 3\nvolume 9\n");
    // The file has 17 bytes and the limit is 4, yet the result is Read with 5 bytes. A caller
    // finds a file too large by comparing the text's length with its limit, not by the result.
    EXPECT_EQ(ReadSmallFile(file, 4, text, why), SmallFileRead::Read);
    EXPECT_EQ(text, "scale") << "one byte past the limit tells a file too large";
    const std::string notAFile = Utf8FromPath(folder / L"FOLDER");
    EXPECT_EQ(ReadSmallFile(notAFile, 10, text, why), SmallFileRead::Refused);
    EXPECT_FALSE(ReplaceWholeFile(notAFile, "x", why));
    EXPECT_EQ(why, "not a regular file");
    EXPECT_EQ(Names(folder), (std::vector<std::wstring>{L"FOLDER", L"window.conf"})) << "no .new is left";

    std::FILE* out = OpenOutputFile(Utf8FromPath(folder / L"shot.png"));
    ASSERT_NE(out, nullptr);
    std::fputs("PNG", out);
    // Closing flushes the stdio buffer, so it must come before the file is read back.
    std::fclose(out);
    EXPECT_EQ(ReadAll(folder / L"shot.png"), (Bytes{'P', 'N', 'G'}));
    EXPECT_EQ(OpenOutputFile(notAFile), nullptr);
}
