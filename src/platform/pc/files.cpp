// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/machine.h"

namespace fs = std::filesystem;

#ifndef DRMVL_INSTALLED_DATA
// Relative to the program's folder; a build can define another value.
#define DRMVL_INSTALLED_DATA "../share/games/drmvl"
#endif

namespace {

constexpr std::size_t HeaderSize = 7;

fs::path DataPath(const std::string& name) { return fs::path(DataFolder()) / name; }

// $XDG_DATA_HOME, else ~/.local/share; empty when neither is known.
fs::path UserDataHome() {
    fs::path home = AbsoluteFromEnvironment("XDG_DATA_HOME");
    if (!home.empty()) return home;
    const fs::path user = HomeFolder();
    return user.empty() ? fs::path() : user / ".local" / "share";
}

// Makes the missing folders of `folder`, private to the user as data folders are.
void MakeFolders(const fs::path& folder) {
    std::error_code error;
    // Ends the recursion at an empty path, at the root, which is its own parent, or at a folder
    // that exists.
    if (folder.empty() || folder == folder.parent_path() || fs::is_directory(folder, error)) return;
    // mkdir makes a single level, so the parents come first.
    MakeFolders(folder.parent_path());
    ::mkdir(folder.c_str(), 0700);
}

}  // namespace

// An absolute path from the environment, or empty: relative ones are ignored.
fs::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return value;
}

fs::path HomeFolder() {
    fs::path home = AbsoluteFromEnvironment("HOME");
    if (!home.empty()) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/') return entry->pw_dir;
    return {};
}

// ---- The data folder's system calls ----------------------------------------------

const char* InstalledDataFromProgram() { return DRMVL_INSTALLED_DATA; }

fs::path ProgramFolder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return fs::current_path(error);
    return exe.parent_path();
}

// $XDG_DATA_HOME/drmvl, else ~/.local/share/drmvl.
fs::path UserGameFolder() {
    const fs::path userData = UserDataHome();
    if (userData.empty()) return {};
    const fs::path folder = userData / "drmvl";
    MakeFolders(folder);
    return folder;
}

// ---- Data files ---------------------------------------------------------------

namespace {

// Not errno values: a non-regular file, and a link another user planted.
constexpr int NotRegular = -2;
constexpr int PlantedLink = -1;

std::string Reason(int error) {
    if (error == NotRegular) return "not a regular file";
    if (error == PlantedLink) return "a link another user put in a shared folder";
    if (error == EFBIG) return "file too large";
    return std::strerror(error);
}

// Closes the descriptor at the end of the scope.
struct Descriptor {
    int fd = -1;
    // A failed open can be passed straight in: a negative descriptor is held but not closed.
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    // A copy would close the same descriptor a second time.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// Reads exactly `size` bytes from `at`; false on an error or an early end.
bool ReadAt(int fd, std::uint8_t* into, std::size_t size, off_t at, int& error) {
    std::size_t done = 0;
    while (done < size) {
        // May return fewer bytes than asked, so the loop goes on from what is done. pread takes
        // its own position and leaves the descriptor's offset alone.
        const ssize_t n = ::pread(fd, into + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            return false;
        }
        if (n == 0) {
            // 0 tells an early end of the file from a system error; callers test for it.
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
            // A write of no bytes sets no errno, and callers turn errno into their reason.
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The kernel's rule for protected links: in a sticky folder that everyone
// may write, a link is followed only for its owner or the folder's owner.
bool MayFollow(const std::string& folder, const struct stat& link) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return true;
    const bool shared = (st.st_mode & S_ISVTX) != 0 && (st.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == st.st_uid;
}

void PushParts(const std::string& path, std::vector<std::string>& todo) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, end - at);
        if (!part.empty() && part != ".") parts.push_back(part);
        at = end + 1;
    }
    todo.insert(todo.end(), parts.rbegin(), parts.rend());
}

// open(2), refusing a planted link, and a link or file put at the final name
// between the look and the open. O_TRUNC waits until the open is known good.
int OpenUnplanted(const char* path, int flags, int& error) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (PassesPlantedLink(path)) {
            error = PlantedLink;
            return -1;
        }
        struct stat st {};
        const bool there = ::lstat(path, &st) == 0;
        const bool link = there && S_ISLNK(st.st_mode);
        int how = flags & ~O_TRUNC;
        if (!there && (flags & O_CREAT)) how |= O_EXCL;
        if (there && !link) how |= O_NOFOLLOW;
        const int fd = ::open(path, how | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            struct stat opened {};
            if ((flags & O_TRUNC) && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::ftruncate(fd, 0) != 0) {
                error = errno;
                ::close(fd);
                return -1;
            }
            return fd;
        }
        error = errno;
        const bool changed = (error == EEXIST && (how & O_EXCL)) || (error == ELOOP && (how & O_NOFOLLOW));
        if (!changed) return -1;
    }
    return -1;
}

// Opens a regular file without waiting on a FIFO or a device that took its
// place after the check.
int OpenRegular(const char* path, int flags, int& error, bool guardLinks = true) {
    int fd = -1;
    if (guardLinks) {
        fd = OpenUnplanted(path, flags | O_NONBLOCK, error);
    } else {
        fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0) error = errno;
    }
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = NotRegular;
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
    Descriptor in(OpenRegular(path.c_str(), O_RDONLY, error, false));
    if (in.fd < 0) {
        if (error == NotRegular) return LoadResult::Damaged;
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
    // Asks for the effective user, whose rights the open itself goes by.
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// These errors say that the folder takes no new file; an existing file in it may still be
// writable, so ReplaceFileHead then writes in place.
bool RefusedByFolder(int error) { return error == EACCES || error == EPERM || error == EROFS; }

mode_t CurrentUmask() {
    // umask hands out the old mask only while setting a new one, so the old one is put back at
    // once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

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
        error_ = Reason(error);
        return false;
    }
    fd_ = fd;
    path_ = name;
    recordLength_ = recordLength;
    writable_ = writable;
    return true;
}

std::int64_t RecordFile::RecordCount() const {
    // Also keeps the division below from a record length of 0, which a closed file has.
    if (fd_ < 0) return 0;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size < 0) return 0;
    // Rounds down: 250 bytes in records of 100 make 2, and the last 50 bytes do not count.
    return static_cast<std::int64_t>(st.st_size) / recordLength_;
}

// Records count from 1, so record 3 of length 100 starts at byte 200. A closed file, a record
// below 1 or too small a buffer gives false and leaves error_ as it was.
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

// error_ is kept, so the reason can still be read; Open clears it. Calling this twice does no
// harm, since fd_ is then -1.
void RecordFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
    recordLength_ = 0;
    writable_ = false;
}

namespace {

// Whether the first `size` bytes of a file fit under the file-size limit: a
// write that passes it is cut part-way.
bool WithinSizeLimit(std::uint64_t size) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    return size <= static_cast<std::uint64_t>(limit.rlim_cur);
}

// Copies bytes [from, size) of `in` to the same places of `out`, skipping the
// holes of a sparse file so that a huge, mostly empty file copies quickly.
bool CopyTail(int in, int out, off_t from, off_t size, std::string& why) {
    std::vector<std::uint8_t> buffer(1 << 16);
    off_t at = from;
    // Turned off once holes cannot be found; the whole rest then counts as data.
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
            // The file may have grown since its size was taken; only the bytes up to that size are
            // copied.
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
    // Skipped holes write nothing, so a hole at the end would leave the copy short. This sets the
    // full length, and the skipped stretches read as zeros.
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
    // canonical fails for a file that does not exist yet; the name is then used as it is.
    return error ? name : real.string();
}

// The new name is an entry in the folder, so the folder is synced as well as the file. The
// replacement has already happened by then, so a failure here is not reported.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Where no temporary copy can be made. The final size is reserved first, so
// that a full disk or the size limit fails before any record is changed.
bool WriteInPlace(const std::string& path, std::span<const std::uint8_t> head, std::string& why) {
    int error = 0;
    Descriptor out(OpenRegular(path.c_str(), O_WRONLY, error));
    if (out.fd < 0) {
        why = Reason(error);
        return false;
    }
    struct stat st {};
    if (::fstat(out.fd, &st) != 0) {
        why = Reason(errno);
        return false;
    }
    if (!WithinSizeLimit(head.size())) {
        why = Reason(EFBIG);
        return false;
    }
    const off_t size = static_cast<off_t>(head.size());
    if (size > st.st_size) {
        const int refused = ::posix_fallocate(out.fd, st.st_size, size - st.st_size);
        if (refused != 0) {
            (void)!::ftruncate(out.fd, st.st_size);
            why = Reason(refused);
            return false;
        }
    }
    if (!WriteAt(out.fd, head.data(), head.size(), 0) || ::fsync(out.fd) != 0) {
        why = Reason(errno);
        return false;
    }
    return true;
}

// NAME.XXXXXX, as mkostemp names the copies of NAME.
bool IsCopyOf(const std::string& entry, const std::string& name) {
    if (entry.size() != name.size() + 7 || entry.compare(0, name.size(), name) != 0 || entry[name.size()] != '.')
        return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(name.size()) + 1, entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Removes the copies of the file that writers stopped before their rename
// left behind. Only regular files: mkostemp makes nothing else.
void RemoveStrayCopies(const std::string& place) {
    const fs::path file(place);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string name = file.filename().string();
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (!IsCopyOf(entry->path().filename().string(), name)) continue;
        std::error_code ignored;
        if (entry->symlink_status(ignored).type() == fs::file_type::regular) fs::remove(entry->path(), ignored);
    }
}

// The lock's system calls, apart so that another system's can take their place.
enum class LockTry { Held, Busy, NoLocks };
LockTry TryLockExclusive(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockTry::Held;
    return errno == EWOULDBLOCK || errno == EINTR ? LockTry::Busy : LockTry::NoLocks;
}
void Unlock(int fd) { ::flock(fd, LOCK_UN); }
bool NamesThisFile(int fd, const std::string& name) {
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::stat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// What a writer that renames a new file into place replaces: the file our
// own links lead to, never one a planted link does, and only a regular file.
struct Place {
    std::string path;
    struct stat st {};
    bool exists = false;
};

bool PlaceToReplace(const std::string& name, Place& place, std::string& why) {
    if (PassesPlantedLink(name)) {
        why = Reason(PlantedLink);
        return false;
    }
    place.path = RealPlace(name);
    place.exists = ::stat(place.path.c_str(), &place.st) == 0;
    if (!place.exists && errno != ENOENT) {
        why = Reason(errno);
        return false;
    }
    if (place.exists && !S_ISREG(place.st.st_mode)) {
        why = Reason(NotRegular);
        return false;
    }
    return true;
}

}  // namespace

bool ReplaceFileHead(const std::string& name, std::span<const std::uint8_t> head, std::string& why) {
    const FileSizeSignalIgnored quiet;
    Place target;
    if (!PlaceToReplace(name, target, why)) return false;
    const std::string& path = target.path;
    const struct stat& st = target.st;
    const bool exists = target.exists;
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
    const FileSizeSignalIgnored quiet;
    const auto fail = [&](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return fail(Reason(NotRegular));
        if (!MayWrite(name, st)) return fail("the file is read-only");
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    // Refused before the file is emptied, not after.
    if (!WithinSizeLimit(text.size())) return fail(Reason(EFBIG));
    int error = 0;
    Descriptor out(OpenRegular(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, error));
    if (out.fd < 0) return fail(Reason(error));
    if (!WriteAt(out.fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0) || ::fsync(out.fd) != 0)
        return fail(Reason(errno));
    return true;
}

FileSizeSignalIgnored::FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previous_);
}

FileSizeSignalIgnored::~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &previous_, nullptr); }

FileWriteLock::~FileWriteLock() { Release(); }

void FileWriteLock::Release() {
    if (fd_ < 0) return;
    Unlock(fd_);
    ::close(fd_);
    fd_ = -1;
}

bool FileWriteLock::Acquire(const std::string& name, std::string& why, double waitSeconds) {
    Release();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    for (;;) {
        // Checked before the open, which would otherwise make a file where a dangling link points.
        struct stat st {};
        if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            why = Reason(NotRegular);
            return false;
        }
        int error = 0;
        const int fd = OpenRegular(name.c_str(), O_RDONLY | O_CREAT, error);
        if (fd < 0) {
            why = Reason(error);
            return false;
        }
        const LockTry tried = TryLockExclusive(fd);
        if (tried == LockTry::NoLocks) {
            // A file system without locks: written as before, and no copy
            // beside it can be told from a live one.
            fd_ = fd;
            return true;
        }
        if (tried == LockTry::Held) {
            if (NamesThisFile(fd, name)) {
                fd_ = fd;
                RemoveStrayCopies(RealPlace(name));
                return true;
            }
            Unlock(fd);  // the name went on to a newer file while we waited
        }
        ::close(fd);
        if (std::chrono::steady_clock::now() >= deadline) {
            why = "another program kept the file locked";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool PassesPlantedLink(const std::string& path) {
    std::vector<std::string> todo;  // the parts still to walk, the next one last
    PushParts(path, todo);
    std::string at = !path.empty() && path[0] == '/' ? "" : ".";
    int links = 0;
    while (!todo.empty()) {
        const std::string part = todo.back();
        todo.pop_back();
        const std::string next = at + "/" + part;
        struct stat st {};
        if (part != ".." && ::lstat(next.c_str(), &st) != 0) return false;  // the rest is not there yet
        if (part == ".." || !S_ISLNK(st.st_mode)) {
            at = next;
            continue;
        }
        if (!MayFollow(at.empty() ? "/" : at, st)) return true;
        if (++links > 40) return false;  // the open will fail on the loop itself
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(next.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return false;
        target.resize(static_cast<std::size_t>(length));
        if (!target.empty() && target[0] == '/') at = "";
        PushParts(target, todo);
    }
    return false;
}

std::FILE* OpenOutputFile(const std::string& path, bool append) {
    int error = 0;
    const int fd = OpenUnplanted(path.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), error);
    if (fd < 0) {
        errno = error == PlantedLink ? EACCES : error;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, append ? "a" : "w");
    if (file == nullptr) {
        error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

SmallFileRead ReadSmallFile(const std::string& path, std::size_t limit, std::string& text, std::string& why) {
    text.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return SmallFileRead::Missing;
        why = Reason(errno);
        return SmallFileRead::Unreadable;
    }
    int error = S_ISREG(st.st_mode) ? 0 : NotRegular;
    Descriptor in(error == 0 ? OpenRegular(path.c_str(), O_RDONLY, error) : -1);
    if (in.fd < 0) {
        why = Reason(error);
        return error == NotRegular || error == PlantedLink ? SmallFileRead::Refused : SmallFileRead::Unreadable;
    }
    char chunk[4096];
    while (text.size() <= limit) {
        const ssize_t n = ::read(in.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = Reason(errno);
            return SmallFileRead::Unreadable;
        }
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    if (text.size() > limit + 1) text.resize(limit + 1);
    return SmallFileRead::Read;
}

bool ReplaceWholeFile(const std::string& name, const std::string& text, std::string& why) {
    Place place;
    if (!PlaceToReplace(name, place, why)) return false;
    const std::string& path = place.path;
    const std::string temporary = path + ".new";
    ::unlink(temporary.c_str());
    Descriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                          place.exists ? (place.st.st_mode & 0777) : 0666));
    if (out.fd < 0) {
        why = temporary + ": " + Reason(errno);
        return false;
    }
    const auto discard = [&](int error) {
        why = Reason(error);
        ::unlink(temporary.c_str());
        return false;
    };
    if (!WriteAt(out.fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0) || ::fsync(out.fd) != 0)
        return discard(errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) return discard(errno);
    SyncFolder(fs::path(path).parent_path());
    return true;
}
