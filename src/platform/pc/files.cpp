#include "platform/pc/files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/machine.h"
#include "platform/options.h"
#include "platform/pc/pc_machine.h"

namespace fs = std::filesystem;

#ifndef DRMVL_INSTALLED_DATA
#define DRMVL_INSTALLED_DATA "../share/games/drmvl"
#endif

namespace {

constexpr const char* DataFileNames[] = {"DRMVL.IMG", "DRMVL.SH1", "DRMVL.SH2", "DRMVL.FNT"};
constexpr const char* ScoreFileName = "DRMVL.SCO";
constexpr std::size_t HeaderSize = 7;

std::optional<DataChoice>& Chosen() { return TheMachine().files.dataFolder; }

bool HoldsDataFiles(const fs::path& folder) {
    std::error_code error;
    for (const char* name : DataFileNames)
        if (fs::is_regular_file(folder / name, error)) return true;
    return false;
}

fs::path ExecutableFolder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return fs::current_path(error);
    return exe.parent_path();
}

fs::path DataPath(const std::string& name) { return fs::path(DataFolder()) / name; }

// An absolute path from the environment, or empty: relative ones are ignored.
fs::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return value;
}

// $XDG_DATA_HOME, else ~/.local/share; empty when neither is known.
fs::path UserDataHome() {
    fs::path home = AbsoluteFromEnvironment("XDG_DATA_HOME");
    if (!home.empty()) return home;
    fs::path user = AbsoluteFromEnvironment("HOME");
    if (user.empty()) {
        if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
            user = entry->pw_dir;
    }
    return user.empty() ? fs::path() : user / ".local" / "share";
}

// Makes the missing folders of `folder`, private to the user as data folders are.
void MakeFolders(const fs::path& folder) {
    std::error_code error;
    if (folder.empty() || folder == folder.parent_path() || fs::is_directory(folder, error)) return;
    MakeFolders(folder.parent_path());
    ::mkdir(folder.c_str(), 0700);
}

}  // namespace

const char* InstalledDataFromProgram() { return DRMVL_INSTALLED_DATA; }

DataChoice ChooseData(const std::string& dataOption, const fs::path& programFolder) {
    if (!dataOption.empty()) return {dataOption, DataSource::Option};
    if (HoldsDataFiles(".")) return {".", DataSource::CurrentDirectory};
    if (HoldsDataFiles(programFolder / "data")) return {(programFolder / "data").string(), DataSource::BesideProgram};
    const fs::path installed = (programFolder / InstalledDataFromProgram()).lexically_normal();
    if (HoldsDataFiles(installed)) return {installed.string(), DataSource::Installed};
    return {programFolder.string(), DataSource::ProgramFolder};
}

DataChoice ChooseData(const std::string& dataOption) { return ChooseData(dataOption, ExecutableFolder()); }

std::string ChooseDataFolder(const std::string& dataOption) { return ChooseData(dataOption).folder; }

void SetDataFolder(const DataChoice& choice) { Chosen() = choice; }

void SetDataFolder(const std::string& folder) { Chosen() = DataChoice{folder, DataSource::Option}; }

const std::string& DataFolder() {
    std::optional<DataChoice>& chosen = Chosen();
    if (!chosen) chosen = ChooseData(TheOptions().dataDir);
    return chosen->folder;
}

DataSource DataFolderSource() {
    DataFolder();
    return Chosen()->source;
}

void ResetDataFolder() { Chosen().reset(); }

std::string ScoreFilePath() {
    if (!TheOptions().scoresFile.empty()) return TheOptions().scoresFile;
    if (DataFolderSource() != DataSource::Installed) return ScoreFileName;
    const fs::path userData = UserDataHome();
    if (userData.empty()) return ScoreFileName;
    const fs::path folder = userData / "drmvl";
    MakeFolders(folder);
    return (folder / ScoreFileName).string();
}

// ---- Data files ---------------------------------------------------------------

bool FileExists(const std::string& name) {
    std::error_code error;
    return fs::exists(DataPath(name), error);
}

LoadResult LoadBinary(const std::string& name, std::span<std::uint8_t> destination) {
    std::ifstream in(DataPath(name), std::ios::binary);
    if (!in) return FileExists(name) ? LoadResult::Damaged : LoadResult::Missing;
    std::uint8_t header[HeaderSize];
    if (!in.read(reinterpret_cast<char*>(header), HeaderSize)) return LoadResult::Damaged;
    const std::size_t length = header[5] | static_cast<std::size_t>(header[6]) << 8;
    if (length > destination.size()) return LoadResult::Damaged;
    // Read into a staging copy so that a short file leaves the buffer as it was.
    std::vector<std::uint8_t> data(length);
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(length)))
        return LoadResult::Damaged;
    std::copy(data.begin(), data.end(), destination.begin());
    return LoadResult::Ok;
}

// ---- Record files (current directory) ------------------------------------------

namespace {
std::FILE* AsFile(void* file) { return static_cast<std::FILE*>(file); }
}  // namespace

bool RecordFile::Open(const std::string& name, int recordLength) {
    Close();
    if (recordLength <= 0) return false;
    std::FILE* file = std::fopen(name.c_str(), "r+b");
    if (!file) file = std::fopen(name.c_str(), "w+b");
    if (!file) return false;
    file_ = file;
    path_ = name;
    recordLength_ = recordLength;
    return true;
}

int RecordFile::RecordCount() const {
    if (!file_) return 0;
    std::FILE* file = AsFile(file_);
    std::fflush(file);
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long size = std::ftell(file);
    return size < 0 ? 0 : static_cast<int>(size / recordLength_);
}

bool RecordFile::Read(int record, std::span<std::uint8_t> into) {
    if (!file_ || record < 1 || into.size() < static_cast<std::size_t>(recordLength_)) return false;
    std::FILE* file = AsFile(file_);
    if (std::fseek(file, static_cast<long>(record - 1) * recordLength_, SEEK_SET) != 0) return false;
    return std::fread(into.data(), 1, static_cast<std::size_t>(recordLength_), file) ==
           static_cast<std::size_t>(recordLength_);
}

bool RecordFile::Write(int record, std::span<const std::uint8_t> from) {
    if (!file_ || record < 1 || from.size() < static_cast<std::size_t>(recordLength_)) return false;
    std::FILE* file = AsFile(file_);
    // Seeking past the end and writing extends the file (with zero bytes between).
    if (std::fseek(file, static_cast<long>(record - 1) * recordLength_, SEEK_SET) != 0) return false;
    const bool written = std::fwrite(from.data(), 1, static_cast<std::size_t>(recordLength_), file) ==
                         static_cast<std::size_t>(recordLength_);
    return std::fflush(file) == 0 && written;
}

void RecordFile::Close() {
    if (file_) std::fclose(AsFile(file_));
    file_ = nullptr;
    path_.clear();
    recordLength_ = 0;
}

RecordFile::~RecordFile() { Close(); }

bool WriteTextFile(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const std::string& line : lines) out << line << "\r\n";
    out.flush();
    return static_cast<bool>(out);
}
