#include "platform/pc/files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "platform/machine.h"
#include "platform/options.h"
#include "platform/pc/pc_machine.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* DataFileNames[] = {"DRMVL.IMG", "DRMVL.SH1", "DRMVL.SH2", "DRMVL.FNT"};
constexpr std::size_t HeaderSize = 7;

std::optional<std::string>& ChosenFolder() { return TheMachine().files.dataFolder; }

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

}  // namespace

std::string ChooseDataFolder(const std::string& dataOption) {
    if (!dataOption.empty()) return dataOption;
    if (HoldsDataFiles(".")) return ".";
    const fs::path exeFolder = ExecutableFolder();
    if (HoldsDataFiles(exeFolder / "data")) return (exeFolder / "data").string();
    return exeFolder.string();
}

void SetDataFolder(const std::string& folder) { ChosenFolder() = folder; }

const std::string& DataFolder() {
    std::optional<std::string>& chosen = ChosenFolder();
    if (!chosen) chosen = ChooseDataFolder(TheOptions().dataDir);
    return *chosen;
}

void ResetDataFolder() { ChosenFolder().reset(); }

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
