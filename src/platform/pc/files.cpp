#include "platform/pc/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/machine.h"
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

void SetFileOptions(const std::string& dataOption, const std::string& scoresOption) {
    TheMachine().files.dataOption = dataOption;
    TheMachine().files.scoresOption = scoresOption;
}

void SetDataFolder(const DataChoice& choice) { Chosen() = choice; }

void SetDataFolder(const std::string& folder) { Chosen() = DataChoice{folder, DataSource::Option}; }

const std::string& DataFolder() {
    std::optional<DataChoice>& chosen = Chosen();
    if (!chosen) chosen = ChooseData(TheMachine().files.dataOption);
    return chosen->folder;
}

DataSource DataFolderSource() {
    DataFolder();
    return Chosen()->source;
}

void ResetDataFolder() { Chosen().reset(); }

std::string ScoreFilePath() {
    const std::string& named = TheMachine().files.scoresOption;
    if (!named.empty()) return named;
    if (DataFolderSource() != DataSource::Installed) return ScoreFileName;
    const fs::path userData = UserDataHome();
    if (userData.empty()) return ScoreFileName;
    const fs::path folder = userData / "drmvl";
    MakeFolders(folder);
    return (folder / ScoreFileName).string();
}

// ---- Data files ---------------------------------------------------------------

namespace {

std::string Reason(int error) { return std::strerror(error); }

// Closes the descriptor at the end of the scope.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// Reads exactly `size` bytes from `at`; false on an error or an early end.
bool ReadAt(int fd, std::uint8_t* into, std::size_t size, off_t at, int& error) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, into + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            return false;
        }
        if (n == 0) {
            error = 0;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAt(int fd, const std::uint8_t* from, std::size_t size, off_t at) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, from + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Opens a regular file without waiting on a FIFO or a device that took its
// place after the check.
int OpenRegular(const char* path, int flags, int& error) {
    const int fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

bool FileExists(const std::string& name) {
    std::error_code error;
    return fs::exists(DataPath(name), error);
}

LoadResult LoadBinary(const std::string& name, std::span<std::uint8_t> destination) {
    LoadDetails details;
    return LoadBinary(name, destination, details);
}

LoadResult LoadBinary(const std::string& name, std::span<std::uint8_t> destination, LoadDetails& details) {
    details = LoadDetails{};
    const std::string path = DataPath(name).string();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return LoadResult::Missing;
        details.reason = Reason(errno);
        return LoadResult::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) return LoadResult::Damaged;
    int error = 0;
    Descriptor in(OpenRegular(path.c_str(), O_RDONLY, error));
    if (in.fd < 0) {
        if (error == EINVAL) return LoadResult::Damaged;
        if (error == ENOENT) return LoadResult::Missing;
        details.reason = Reason(error);
        return LoadResult::Unreadable;
    }
    std::uint8_t header[HeaderSize];
    if (!ReadAt(in.fd, header, HeaderSize, 0, error)) {
        if (error == 0) return LoadResult::Damaged;
        details.reason = Reason(error);
        return LoadResult::Unreadable;
    }
    const std::size_t length = header[5] | static_cast<std::size_t>(header[6]) << 8;
    if (length > destination.size()) return LoadResult::Damaged;
    // Read into a staging copy so that a short file leaves the buffer as it was.
    std::vector<std::uint8_t> data(length);
    if (!ReadAt(in.fd, data.data(), length, HeaderSize, error)) {
        if (error == 0) return LoadResult::Damaged;
        details.reason = Reason(error);
        return LoadResult::Unreadable;
    }
    std::copy(data.begin(), data.end(), destination.begin());
    details.length = length;
    return LoadResult::Ok;
}

// ---- Record files (current directory) ------------------------------------------

namespace {

// A file that carries no write permission at all is read-only to us, even
// for a user the system would let write it.
bool MayWrite(const std::string& path, const struct stat& st) {
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool RefusedByFolder(int error) { return error == EACCES || error == EPERM || error == EROFS; }

mode_t CurrentUmask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

RecordFile::RecordFile(RecordFile&& other) noexcept { *this = std::move(other); }

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        Close();
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
        recordLength_ = other.recordLength_;
        fd_ = other.fd_;
        writable_ = other.writable_;
        other.fd_ = -1;
        other.recordLength_ = 0;
        other.writable_ = false;
    }
    return *this;
}

bool RecordFile::Open(const std::string& name, int recordLength) {
    Close();
    error_.clear();
    if (recordLength <= 0) {
        error_ = "no record length";
        return false;
    }
    int error = 0;
    int fd = -1;
    bool writable = false;
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            error_ = "not a regular file";
            return false;
        }
        if (MayWrite(name, st)) {
            fd = OpenRegular(name.c_str(), O_RDWR, error);
            writable = fd >= 0;
        }
        if (fd < 0) fd = OpenRegular(name.c_str(), O_RDONLY, error);
    } else if (errno == ENOENT) {
        fd = OpenRegular(name.c_str(), O_RDWR | O_CREAT, error);
        writable = fd >= 0;
    } else {
        error = errno;
    }
    if (fd < 0) {
        error_ = error == EINVAL ? "not a regular file" : Reason(error);
        return false;
    }
    fd_ = fd;
    path_ = name;
    recordLength_ = recordLength;
    writable_ = writable;
    return true;
}

std::int64_t RecordFile::RecordCount() const {
    if (fd_ < 0) return 0;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size < 0) return 0;
    return static_cast<std::int64_t>(st.st_size) / recordLength_;
}

bool RecordFile::Read(std::int64_t record, std::span<std::uint8_t> into) {
    if (fd_ < 0 || record < 1 || into.size() < static_cast<std::size_t>(recordLength_)) return false;
    int error = 0;
    if (ReadAt(fd_, into.data(), static_cast<std::size_t>(recordLength_), static_cast<off_t>((record - 1) * recordLength_),
               error))
        return true;
    error_ = error == 0 ? "the file ends inside the record" : Reason(error);
    return false;
}

bool RecordFile::Write(std::int64_t record, std::span<const std::uint8_t> from) {
    if (fd_ < 0 || record < 1 || from.size() < static_cast<std::size_t>(recordLength_)) return false;
    if (!writable_) {
        error_ = "the file is read-only";
        return false;
    }
    // Writing past the end extends the file (with zero bytes between).
    if (WriteAt(fd_, from.data(), static_cast<std::size_t>(recordLength_), static_cast<off_t>((record - 1) * recordLength_)))
        return true;
    error_ = Reason(errno);
    return false;
}

void RecordFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
    recordLength_ = 0;
    writable_ = false;
}

RecordFile::~RecordFile() { Close(); }

namespace {

// Copies bytes [from, size) of `in` to the same places of `out`, skipping the
// holes of a sparse file so that a huge, mostly empty file copies quickly.
bool CopyTail(int in, int out, off_t from, off_t size, std::string& why) {
    std::vector<std::uint8_t> buffer(1 << 16);
    off_t at = from;
    bool sparse = true;
    while (at < size) {
        off_t dataStart = at, dataEnd = size;
        if (sparse) {
#if defined(SEEK_DATA) && defined(SEEK_HOLE)
            dataStart = ::lseek(in, at, SEEK_DATA);
            if (dataStart < 0 && errno == ENXIO) break;  // only a hole is left
            if (dataStart < 0) {
                sparse = false;  // the file system cannot tell: copy everything
                continue;
            }
            dataEnd = ::lseek(in, dataStart, SEEK_HOLE);
            if (dataEnd < 0) dataEnd = size;
            dataEnd = std::min(dataEnd, size);
#else
            sparse = false;  // no way to find the holes here: copy everything
            continue;
#endif
        }
        for (off_t pos = dataStart; pos < dataEnd;) {
            const std::size_t chunk = static_cast<std::size_t>(std::min<off_t>(dataEnd - pos, static_cast<off_t>(buffer.size())));
            int error = 0;
            if (!ReadAt(in, buffer.data(), chunk, pos, error)) {
                why = error == 0 ? "the file shrank while it was copied" : Reason(error);
                return false;
            }
            if (!WriteAt(out, buffer.data(), chunk, pos)) {
                why = Reason(errno);
                return false;
            }
            pos += static_cast<off_t>(chunk);
        }
        at = dataEnd;
    }
    if (::ftruncate(out, size) != 0) {
        why = Reason(errno);
        return false;
    }
    return true;
}

// The place the name stands for: a symbolic link is followed, so that the
// rename replaces the file it points at and the link stays.
std::string RealPlace(const std::string& name) {
    std::error_code error;
    const fs::path real = fs::canonical(name, error);
    return error ? name : real.string();
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool WriteInPlace(const std::string& path, std::span<const std::uint8_t> head, std::string& why) {
    int error = 0;
    Descriptor out(OpenRegular(path.c_str(), O_WRONLY, error));
    if (out.fd < 0) {
        why = error == EINVAL ? "not a regular file" : Reason(error);
        return false;
    }
    if (!WriteAt(out.fd, head.data(), head.size(), 0) || ::fsync(out.fd) != 0) {
        why = Reason(errno);
        return false;
    }
    return true;
}

}  // namespace

bool ReplaceFileHead(const std::string& name, std::span<const std::uint8_t> head, std::string& why) {
    const std::string path = RealPlace(name);
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        why = Reason(errno);
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return false;
    }
    if (exists && !MayWrite(path, st)) {
        why = "the file is read-only";
        return false;
    }

    int error = 0;
    Descriptor old(exists ? OpenRegular(path.c_str(), O_RDONLY, error) : -1);
    if (exists && old.fd < 0) return WriteInPlace(path, head, why);

    const fs::path place(path);
    std::string pattern = (place.parent_path() / (place.filename().string() + ".XXXXXX")).string();
    Descriptor temp(::mkostemp(pattern.data(), O_CLOEXEC));
    if (temp.fd < 0) {
        const int refused = errno;
        if (exists && RefusedByFolder(refused)) return WriteInPlace(path, head, why);
        why = Reason(refused);
        return false;
    }
    const auto discard = [&](const std::string& reason) {
        why = reason;
        ::unlink(pattern.c_str());
        return false;
    };
    ::fchmod(temp.fd, exists ? (st.st_mode & 07777) : 0666 & ~CurrentUmask());
    if (exists && ::geteuid() == 0) (void)!::fchown(temp.fd, st.st_uid, st.st_gid);
    if (!WriteAt(temp.fd, head.data(), head.size(), 0)) return discard(Reason(errno));
    const off_t headEnd = static_cast<off_t>(head.size());
    if (exists && st.st_size > headEnd && !CopyTail(old.fd, temp.fd, headEnd, st.st_size, why)) return discard(why);
    if (::fsync(temp.fd) != 0) return discard(Reason(errno));
    if (::rename(pattern.c_str(), path.c_str()) != 0) return discard(Reason(errno));
    SyncFolder(place.parent_path());
    return true;
}

bool WriteTextFile(const std::string& name, const std::vector<std::string>& lines, std::string* why) {
    std::string reason;
    const auto fail = [&](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return fail("not a regular file");
        if (!MayWrite(name, st)) return fail("the file is read-only");
    }
    int error = 0;
    Descriptor out(OpenRegular(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, error));
    if (out.fd < 0) return fail(error == EINVAL ? "not a regular file" : Reason(error));
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    if (!WriteAt(out.fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0) || ::fsync(out.fd) != 0)
        return fail(Reason(errno));
    return true;
}
