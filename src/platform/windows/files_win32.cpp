// SPDX-License-Identifier: GPL-2.0-or-later
// The game's files on Windows, and what the data folder's choice asks of the
// system: the same promises as on other systems, kept with Windows' own
// calls. Paths are UTF-8 in the program and UTF-16 at every call.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <random>
#include <thread>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/machine.h"
#include "platform/pc/files.h"
#include "platform/windows/app_data.h"
#include "platform/utf8_path.h"
#include "platform/windows/wide_text.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t HeaderSize = 7;
// Other programs may read, write or rename a file we hold open, as on other
// systems; the safe write renames over the score file while it is shown.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// An absolute `name` replaces the data folder, as joining paths does; a relative one is found
// inside it.
fs::path DataPath(const std::string& name) { return PathFromUtf8(DataFolder()) / PathFromUtf8(name); }

std::wstring Wide(const std::string& path) { return PathFromUtf8(path).wstring(); }

// The system's reason in the words other systems give for the common cases,
// so that messages read the same everywhere.
std::string Reason(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return "No such file or directory";
        case ERROR_ACCESS_DENIED: return "Permission denied";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return "the file is in use by another program";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return "No space left on device";
        case ERROR_WRITE_PROTECT: return "Read-only file system";
        case ERROR_HANDLE_EOF: return "the file ends early";
        default: break;
    }
    wchar_t* text = nullptr;
    // The system allocates the text, which is copied before LocalFree gives it back. Its closing
    // full stop and line break are cut off, so the words can stand inside a longer message;
    // without a text the error's number is given.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length && text ? std::wstring(text, length) : L"";
    if (text) LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L'.'))
        words.pop_back();
    return words.empty() ? "system error " + std::to_string(error) : Narrow(words);
}

// What stands at a path: nothing, a folder or other non-file, or a file.
enum class Kind { Missing, Other, File, Unknown };

Kind KindOf(const std::wstring& path, DWORD& attributes, DWORD& error) {
    // `attributes` is of use for File and Other, `error` for Missing and Unknown. Nothing is held
    // open, so the file can come or go before the caller opens it, and the open has to be checked
    // on its own.
    attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Kind::Missing : Kind::Unknown;
    }
    return attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE) ? Kind::Other : Kind::File;
}

// A file that carries the read-only attribute is not written, even where the
// system would let this user change the attribute.
bool ReadOnly(DWORD attributes) { return attributes & FILE_ATTRIBUTE_READONLY; }

// Closes the handle at the end of the scope.
struct Handle {
    // INVALID_HANDLE_VALUE stands for no handle. Copying is forbidden because two owners would
    // close the same handle twice.
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit Handle(HANDLE handle) : h(handle) {}
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    // Gives up ownership: CloseHandle(x.Release()) closes a file early, before a rename or delete,
    // and leaves the destructor nothing to do.
    HANDLE Release() { return std::exchange(h, INVALID_HANDLE_VALUE); }
};

// Opens a file on a disk; a device (CON, NUL, a pipe) that answers to the
// name is closed again and refused with ERROR_BAD_FILE_TYPE.
HANDLE OpenFile(const std::wstring& path, DWORD access, DWORD disposition, DWORD& error) {
    HANDLE h = CreateFileW(path.c_str(), access, ShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return h;
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        error = ERROR_BAD_FILE_TYPE;
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

// Splits the offset into two 32-bit halves: 0x100000005 becomes Offset 5 and OffsetHigh 1. ReadAt
// and WriteAt give their place this way instead of relying on the handle's file position; the
// locks use it to name the byte they lock.
OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(offset);
    place.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return place;
}

// Reads exactly `size` bytes from `offset`; false on an error (error set) or
// an early end (error 0).
bool ReadAt(HANDLE h, std::uint8_t* into, std::size_t size, std::uint64_t offset, DWORD& error) {
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED place = At(offset + done);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 20));
        DWORD got = 0;
        if (!ReadFile(h, into + done, want, &got, &place)) {
            error = GetLastError();
            // Reading at or past the end with an offset is reported as an error; it becomes 0 so
            // that callers can tell a short file from a failed read.
            if (error == ERROR_HANDLE_EOF) error = 0;
            return false;
        }
        if (got == 0) {
            error = 0;
            return false;
        }
        done += got;
    }
    return true;
}

// Writes all `size` bytes or returns false with `error` set; a failure can come after some of the
// bytes were written.
bool WriteAt(HANDLE h, const std::uint8_t* from, std::size_t size, std::uint64_t offset, DWORD& error) {
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED place = At(offset + done);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 20));
        DWORD put = 0;
        if (!WriteFile(h, from + done, want, &put, &place) || put == 0) {
            // A call that writes nothing and reports no error still has to end the loop, with a
            // code that Reason can put into words.
            error = put == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_WRITE_FAULT : GetLastError();
            return false;
        }
        done += put;
    }
    return true;
}

std::uint64_t SizeOf(HANDLE h) {
    LARGE_INTEGER size{};
    return GetFileSizeEx(h, &size) && size.QuadPart > 0 ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

// The record file keeps a C runtime descriptor; its Windows handle does the work.
HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

// ---- The data folder's system calls ----------------------------------------------

// Unpacked from the zip, the data files sit beside drmvl.exe.
const char* InstalledDataFromProgram() { return "."; }

fs::path ProgramFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        // A name that doesn't fit is cut and fills the buffer, so a length below the buffer's size
        // means the whole name is there. Otherwise the buffer doubles, from 260 to 520 and on.
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            std::error_code error;
            return fs::current_path(error);
        }
        if (length < name.size()) {
            name.resize(length);
            return fs::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
}

fs::path UserGameFolder() {
    const fs::path folder = GameAppDataFolder();
    if (folder.empty()) return {};
    std::error_code error;
    // A failure to make the folder isn't reported; the path is returned either way, so the caller
    // can't take the folder for granted.
    fs::create_directories(folder, error);
    return folder;
}

// ---- Data files ---------------------------------------------------------------

bool FileExists(const std::string& name) {
    return GetFileAttributesW(DataPath(name).wstring().c_str()) != INVALID_FILE_ATTRIBUTES;
}

LoadResult LoadBinary(const std::string& name, std::span<std::uint8_t> destination) {
    LoadDetails details;
    return LoadBinary(name, destination, details);
}

LoadResult LoadBinary(const std::string& name, std::span<std::uint8_t> destination, LoadDetails& details) {
    // Cleared first, so a reason left from an earlier load does not survive. Damaged covers a
    // non-file, a file that ends early and one whose contents are too long for `destination`;
    // Unreadable means the system refused and comes with a reason.
    details = LoadDetails{};
    const std::wstring path = DataPath(name).wstring();
    DWORD attributes = 0, error = 0;
    switch (KindOf(path, attributes, error)) {
        case Kind::Missing: return LoadResult::Missing;
        case Kind::Other: return LoadResult::Damaged;
        case Kind::Unknown: details.reason = Reason(error); return LoadResult::Unreadable;
        case Kind::File: break;
    }
    Handle in(OpenFile(path, GENERIC_READ, OPEN_EXISTING, error));
    if (in.h == INVALID_HANDLE_VALUE) {
        if (error == ERROR_BAD_FILE_TYPE) return LoadResult::Damaged;
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return LoadResult::Missing;
        details.reason = Reason(error);
        return LoadResult::Unreadable;
    }
    std::uint8_t header[HeaderSize];
    if (!ReadAt(in.h, header, HeaderSize, 0, error)) {
        if (error == 0) return LoadResult::Damaged;
        details.reason = Reason(error);
        return LoadResult::Unreadable;
    }
    // Low byte first: 0x00 and 0x7D give 0x7D00, 32000 bytes. Two bytes can't name more than
    // 65535.
    const std::size_t length = header[5] | static_cast<std::size_t>(header[6]) << 8;
    if (length > destination.size()) return LoadResult::Damaged;
    // Read into a staging copy so that a short file leaves the buffer as it was.
    std::vector<std::uint8_t> data(length);
    if (!ReadAt(in.h, data.data(), length, HeaderSize, error)) {
        if (error == 0) return LoadResult::Damaged;
        details.reason = Reason(error);
        return LoadResult::Unreadable;
    }
    // Bytes of `destination` past `length` keep their old values; bytes of the file past it are
    // not read.
    std::copy(data.begin(), data.end(), destination.begin());
    details.length = length;
    return LoadResult::Ok;
}

// ---- Record files (current directory) ------------------------------------------

bool RecordFile::Open(const std::string& name, int recordLength) {
    // The old file goes first, so after a failed Open the object is closed. The fields are set at
    // the very end, once nothing can fail.
    Close();
    error_.clear();
    if (recordLength <= 0) {
        error_ = "no record length";
        return false;
    }
    const std::wstring path = Wide(name);
    DWORD attributes = 0, error = 0;
    HANDLE h = INVALID_HANDLE_VALUE;
    bool writable = false;
    switch (KindOf(path, attributes, error)) {
        case Kind::Other: error_ = "not a regular file"; return false;
        case Kind::Unknown: error_ = Reason(error); return false;
        case Kind::File:
            if (!ReadOnly(attributes)) {
                h = OpenFile(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, error);
                writable = h != INVALID_HANDLE_VALUE;
            }
            // Reached with a read-only file, or one that this user may not write or another
            // program guards: reading may still work, and `writable` stays false. A device was
            // refused for what it is, so it isn't tried again.
            if (h == INVALID_HANDLE_VALUE && error != ERROR_BAD_FILE_TYPE)
                h = OpenFile(path, GENERIC_READ, OPEN_EXISTING, error);
            break;
        case Kind::Missing:
            h = OpenFile(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, error);
            writable = h != INVALID_HANDLE_VALUE;
            break;
    }
    if (h == INVALID_HANDLE_VALUE) {
        error_ = error == ERROR_BAD_FILE_TYPE ? "not a regular file" : Reason(error);
        return false;
    }
    // On success the descriptor owns the handle and _close closes both; on failure the handle is
    // still ours to close.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), writable ? _O_RDWR | _O_BINARY : _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        error_ = "too many open files";
        return false;
    }
    fd_ = fd;
    path_ = name;
    recordLength_ = recordLength;
    writable_ = writable;
    return true;
}

std::int64_t RecordFile::RecordCount() const {
    // A closed file has record length 0, so this check also keeps the division below from dividing
    // by zero.
    if (fd_ < 0) return 0;
    // An unfinished last record doesn't count: 90 bytes with a length of 40 are 2 records.
    return static_cast<std::int64_t>(SizeOf(HandleOf(fd_)) / static_cast<std::uint64_t>(recordLength_));
}

bool RecordFile::Read(std::int64_t record, std::span<std::uint8_t> into) {
    // Records are numbered from 1: with a length of 40, record 3 starts at byte 80. These refusals
    // leave error_ as it was; `into` may be longer than a record, and the rest of it is untouched.
    if (fd_ < 0 || record < 1 || into.size() < static_cast<std::size_t>(recordLength_)) return false;
    DWORD error = 0;
    if (ReadAt(HandleOf(fd_), into.data(), static_cast<std::size_t>(recordLength_),
               static_cast<std::uint64_t>(record - 1) * static_cast<std::uint64_t>(recordLength_), error))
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
    // Writing past the end extends the file (Windows fills the gap with zero bytes).
    DWORD error = 0;
    if (WriteAt(HandleOf(fd_), from.data(), static_cast<std::size_t>(recordLength_),
                static_cast<std::uint64_t>(record - 1) * static_cast<std::uint64_t>(recordLength_), error))
        return true;
    error_ = Reason(error);
    return false;
}

void RecordFile::Close() {
    if (fd_ >= 0) _close(fd_);
    fd_ = -1;
    path_.clear();
    recordLength_ = 0;
    writable_ = false;
}

namespace {

// Copies bytes [from, size) of `in` to the same places of `out`.
bool CopyTail(HANDLE in, HANDLE out, std::uint64_t from, std::uint64_t size, std::string& why) {
    // Goes in pieces of 64 KiB. `size` was measured beforehand, so a file that grows meanwhile is
    // copied up to that size, while one that shrinks is an error.
    std::vector<std::uint8_t> buffer(1 << 16);
    for (std::uint64_t at = from; at < size;) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(size - at, buffer.size()));
        DWORD error = 0;
        if (!ReadAt(in, buffer.data(), chunk, at, error)) {
            why = error == 0 ? "the file shrank while it was copied" : Reason(error);
            return false;
        }
        if (!WriteAt(out, buffer.data(), chunk, at, error)) {
            why = Reason(error);
            return false;
        }
        at += chunk;
    }
    return true;
}

// The place the name stands for: a symbolic link is followed, so that the
// rename replaces the file it points at and the link stays.
fs::path RealPlace(const std::string& name) {
    std::error_code error;
    const fs::path path = PathFromUtf8(name);
    // canonical needs the file to exist; for a new file, or when it fails otherwise, the name is
    // used as given.
    const fs::path real = fs::canonical(path, error);
    return error ? path : real;
}

// A folder that takes no new file may still hold a file that can be written, so ReplaceFileHead
// answers these two errors by writing in place.
bool RefusedByFolder(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT; }

// OPEN_EXISTING keeps the contents, so bytes past `head` stay as they are. An interruption can
// leave the head half written, so ReplaceFileHead turns to this only when it can't open the old
// file for reading or can't make one beside it.
bool WriteInPlace(const std::wstring& path, std::span<const std::uint8_t> head, std::string& why) {
    DWORD error = 0;
    Handle out(OpenFile(path, GENERIC_WRITE, OPEN_EXISTING, error));
    if (out.h == INVALID_HANDLE_VALUE) {
        why = error == ERROR_BAD_FILE_TYPE ? "not a regular file" : Reason(error);
        return false;
    }
    if (!WriteAt(out.h, head.data(), head.size(), 0, error)) {
        why = Reason(error);
        return false;
    }
    if (!FlushFileBuffers(out.h)) {
        why = Reason(GetLastError());
        return false;
    }
    return true;
}

// A new file beside `place`, named after it as NAME.XXXXXX (letters and
// digits); never one that exists already.
HANDLE CreateTemporary(const fs::path& place, std::wstring& name, DWORD& error) {
    static std::mt19937 pick(static_cast<unsigned>(GetTickCount()) ^ static_cast<unsigned>(GetCurrentProcessId()));
    constexpr wchar_t letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        name = place.wstring() + L".";
        for (int i = 0; i < 6; ++i) name += letters[pick() % (sizeof letters / sizeof letters[0] - 1)];
        // CREATE_NEW fails on a name that exists rather than opening it, and a clash brings
        // another try, up to 100. Share mode 0 keeps other programs out while it is open, so it
        // has to be closed before it can be renamed or deleted.
        HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return h;
    }
    return INVALID_HANDLE_VALUE;
}

// Whether `entry` is a copy that a writer of `name` made (NAME.XXXXXX).
bool IsCopyOf(const std::wstring& entry, const std::wstring& name) {
    // The 7 is the dot and six characters: for A.DAT, the entry A.DAT.x7Kp2Q is a copy, while
    // A.DAT.lock and A.DAT.new are too short.
    if (entry.size() != name.size() + 7 || entry.compare(0, name.size(), name) != 0 || entry[name.size()] != L'.')
        return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(name.size()) + 1, entry.end(),
                       [](wchar_t c) { return c < 128 && std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

void RemoveStrayCopies(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(L".");
    const std::wstring name = file.filename().wstring();
    std::error_code error;
    // A folder that can't be listed ends the sweep quietly, and a copy that can't be removed is
    // passed over.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (!IsCopyOf(entry->path().filename().wstring(), name)) continue;
        std::error_code ignored;
        // symlink_status doesn't follow links, so a link or folder with a fitting name is left
        // alone.
        if (entry->symlink_status(ignored).type() == fs::file_type::regular) fs::remove(entry->path(), ignored);
    }
}

// Replaces `path` by the finished temporary file; write-through, so the
// rename is on the disk when the call returns.
bool MoveOver(const std::wstring& temporary, const std::wstring& path, std::string& why) {
    if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    // Read before DeleteFileW, which may change the last error.
    why = Reason(GetLastError());
    DeleteFileW(temporary.c_str());
    return false;
}

}  // namespace

// Replaces the first head.size() bytes of the file and keeps the rest. With a head of 100 bytes
// and a file of 300, a new file gets the head, then bytes 100 to 299 of the old one, and is
// renamed over it, so that readers meet either the old file or the new. A missing file is made
// from the head alone.
bool ReplaceFileHead(const std::string& name, std::span<const std::uint8_t> head, std::string& why) {
    const fs::path place = RealPlace(name);
    const std::wstring path = place.wstring();
    DWORD attributes = 0, error = 0;
    const Kind kind = KindOf(path, attributes, error);
    if (kind == Kind::Unknown) {
        why = Reason(error);
        return false;
    }
    if (kind == Kind::Other) {
        why = "not a regular file";
        return false;
    }
    const bool exists = kind == Kind::File;
    if (exists && ReadOnly(attributes)) {
        why = "the file is read-only";
        return false;
    }

    Handle old(exists ? OpenFile(path, GENERIC_READ, OPEN_EXISTING, error) : INVALID_HANDLE_VALUE);
    if (exists && old.h == INVALID_HANDLE_VALUE) {
        if (error == ERROR_BAD_FILE_TYPE) {
            why = "not a regular file";
            return false;
        }
        return WriteInPlace(path, head, why);
    }

    std::wstring temporary;
    Handle temp(CreateTemporary(place, temporary, error));
    if (temp.h == INVALID_HANDLE_VALUE) {
        if (exists && RefusedByFolder(error)) return WriteInPlace(path, head, why);
        why = Reason(error);
        return false;
    }
    const auto discard = [&](const std::string& reason) {
        why = reason;
        // Closed first: the temporary file was opened without sharing, so it couldn't be deleted
        // while open.
        CloseHandle(temp.Release());
        DeleteFileW(temporary.c_str());
        return false;
    };
    if (!WriteAt(temp.h, head.data(), head.size(), 0, error)) return discard(Reason(error));
    const std::uint64_t size = exists ? SizeOf(old.h) : 0;
    if (size > head.size() && !CopyTail(old.h, temp.h, head.size(), size, why)) return discard(why);
    // The data has to be on the disk before the rename makes it the file's contents.
    if (!FlushFileBuffers(temp.h)) return discard(Reason(GetLastError()));
    // Both handles are closed before the rename, which the unshared temporary would otherwise
    // block.
    CloseHandle(temp.Release());
    CloseHandle(old.Release());
    return MoveOver(temporary, path, why);
}

bool WriteTextFile(const std::string& name, const std::vector<std::string>& lines, std::string* why) {
    const auto fail = [&](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    const std::wstring path = Wide(name);
    DWORD attributes = 0, error = 0;
    const Kind kind = KindOf(path, attributes, error);
    if (kind == Kind::Other) return fail("not a regular file");
    if (kind == Kind::File && ReadOnly(attributes)) return fail("the file is read-only");
    Handle out(OpenFile(path, GENERIC_WRITE, OPEN_ALWAYS, error));
    if (out.h == INVALID_HANDLE_VALUE) return fail(error == ERROR_BAD_FILE_TYPE ? "not a regular file" : Reason(error));
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    // The position is still 0 after the open, so SetEndOfFile empties the file; this comes after
    // the refusals above, so a refused file keeps its contents.
    if (!SetEndOfFile(out.h) ||
        !WriteAt(out.h, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0, error))
        return fail(Reason(error ? error : GetLastError()));
    if (!FlushFileBuffers(out.h)) return fail(Reason(GetLastError()));
    return true;
}

// ---- Files the game writes --------------------------------------------------

fs::path AbsoluteFromEnvironment(const char* name) {
    // Unset, empty and relative values all give an empty path, which callers must take as no
    // folder.
    const wchar_t* value = _wgetenv(Widen(name).c_str());
    if (!value || !value[0] || !fs::path(value).is_absolute()) return {};
    return value;
}

fs::path HomeFolder() { return AbsoluteFromEnvironment("USERPROFILE"); }

// Passing a file-size limit raises no signal on Windows: a write just fails.
FileSizeSignalIgnored::FileSizeSignalIgnored() = default;
FileSizeSignalIgnored::~FileSizeSignalIgnored() = default;

FileWriteLock::~FileWriteLock() { Release(); }

void FileWriteLock::Release() {
    if (fd_ < 0) return;
    OVERLAPPED place = At(0);
    // The same one byte at offset 0 that Acquire locks, given back while the descriptor is still
    // open. The .lock file itself stays.
    UnlockFileEx(HandleOf(fd_), 0, 1, 0, &place);
    _close(fd_);
    fd_ = -1;
}

// Windows cannot rename a new table over a file that is held open, so the
// lock is taken on NAME.lock beside it, made when missing and left there.
bool FileWriteLock::Acquire(const std::string& name, std::string& why, double waitSeconds) {
    // A lock held from an earlier call is given up first, so a failed Acquire leaves none.
    // RealPlace lets a link and its target share one lock file.
    Release();
    const fs::path place = RealPlace(name);
    DWORD attributes = 0, error = 0;
    if (KindOf(place.wstring(), attributes, error) == Kind::Other) {
        why = "not a regular file";
        return false;
    }
    fs::path lockName = place;
    lockName += L".lock";
    HANDLE h = OpenFile(lockName.wstring(), GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, error);
    if (h == INVALID_HANDLE_VALUE) {
        why = error == ERROR_BAD_FILE_TYPE ? "not a regular file" : Reason(error);
        return false;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        why = "too many open files";
        return false;
    }
    // The lock is tried before the deadline is looked at, so a wait of 0 still gives one attempt.
    // LockFileEx returns at once instead of waiting, and the loop tries again every 10 ms while
    // another holder has the byte.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    for (;;) {
        OVERLAPPED at = At(0);
        if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) break;
        if (GetLastError() != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= deadline) {
            _close(fd);
            why = "another program kept the file locked";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    fd_ = fd;
    // Swept with the lock held, when no other writer that takes it can have a copy under way.
    RemoveStrayCopies(place);
    return true;
}

// Windows has no sticky shared folders whose links another user plants.
bool PassesPlantedLink(const std::string&) { return false; }

std::FILE* OpenOutputFile(const std::string& path, bool append) {
    const std::wstring wide = Wide(path);
    DWORD attributes = 0, error = 0;
    if (KindOf(wide, attributes, error) == Kind::Other) {
        errno = EISDIR;
        return nullptr;
    }
    // Binary mode leaves line ends as written; "wb" empties an existing file, "ab" adds at its
    // end. The caller closes the stream.
    return _wfopen(wide.c_str(), append ? L"ab" : L"wb");
}

SmallFileRead ReadSmallFile(const std::string& path, std::size_t limit, std::string& text, std::string& why) {
    text.clear();
    const std::wstring wide = Wide(path);
    DWORD attributes = 0, error = 0;
    switch (KindOf(wide, attributes, error)) {
        case Kind::Missing: return SmallFileRead::Missing;
        case Kind::Other: why = "not a regular file"; return SmallFileRead::Refused;
        case Kind::Unknown: why = Reason(error); return SmallFileRead::Unreadable;
        case Kind::File: break;
    }
    Handle in(OpenFile(wide, GENERIC_READ, OPEN_EXISTING, error));
    if (in.h == INVALID_HANDLE_VALUE) {
        if (error == ERROR_BAD_FILE_TYPE) {
            why = "not a regular file";
            return SmallFileRead::Refused;
        }
        why = Reason(error);
        return SmallFileRead::Unreadable;
    }
    char chunk[4096];
    // A text longer than `limit` tells the caller that the file is too big, and is cut to limit +
    // 1. With a limit of 10000 the reads of a long file stop at 12288 bytes and 10001 are kept; a
    // file of just 10000 comes back whole.
    while (text.size() <= limit) {
        DWORD got = 0;
        if (!ReadFile(in.h, chunk, sizeof chunk, &got, nullptr)) {
            why = Reason(GetLastError());
            return SmallFileRead::Unreadable;
        }
        if (got == 0) break;
        text.append(chunk, got);
    }
    if (text.size() > limit + 1) text.resize(limit + 1);
    return SmallFileRead::Read;
}

bool ReplaceWholeFile(const std::string& name, const std::string& text, std::string& why) {
    const fs::path place = RealPlace(name);
    const std::wstring path = place.wstring();
    DWORD attributes = 0, error = 0;
    const Kind kind = KindOf(path, attributes, error);
    if (kind == Kind::Other || kind == Kind::Unknown) {
        why = kind == Kind::Other ? "not a regular file" : Reason(error);
        return false;
    }
    const std::wstring temporary = path + L".new";
    // The name is fixed, so a copy left by an interrupted write would make CREATE_NEW fail; it is
    // removed first. If that doesn't work, the create below reports it.
    DeleteFileW(temporary.c_str());
    Handle out(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (out.h == INVALID_HANDLE_VALUE) {
        why = Narrow(temporary) + ": " + Reason(GetLastError());
        return false;
    }
    if (!WriteAt(out.h, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0, error) ||
        !FlushFileBuffers(out.h)) {
        why = Reason(error ? error : GetLastError());
        CloseHandle(out.Release());
        DeleteFileW(temporary.c_str());
        return false;
    }
    // Opened without sharing, so it must be closed before MoveOver can rename it.
    CloseHandle(out.Release());
    return MoveOver(temporary, path, why);
}
