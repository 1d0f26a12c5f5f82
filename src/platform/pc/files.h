// SPDX-License-Identifier: GPL-2.0-or-later
// The places of the user's files, and the care taken with the files the game
// writes. The data folder's choice is in data_folder.h.
#pragma once

#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/pc/data_folder.h"

// An absolute folder from the environment variable, or empty: a relative one does not count.
std::filesystem::path AbsoluteFromEnvironment(const char* name);
// $HOME, else the user database's home folder; empty when neither names one.
std::filesystem::path HomeFolder();

// ---- Files the game writes --------------------------------------------------

// While it lives, passing the file-size limit is a write error, not a
// signal that ends the program: a table the limit cuts is reported.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored();
    ~FileSizeSignalIgnored();
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
#ifndef _WIN32  // Windows has no such signal
    struct sigaction previous_ {};
#endif
};

// One writer at a time for a file that is replaced by renaming a new copy
// over it: an exclusive advisory lock on the file itself, taken again on the
// newer file when the name moved on while we waited. Once it is held, the
// temporary copies that earlier writers left beside the file (NAME.XXXXXX)
// are removed: every writer holds the lock while its copy exists, so none of
// them is another's live one. The file is made empty when missing.
class FileWriteLock {
public:
    static constexpr double DefaultWaitSeconds = 5.0;

    FileWriteLock() = default;
    ~FileWriteLock();
    FileWriteLock(const FileWriteLock&) = delete;
    FileWriteLock& operator=(const FileWriteLock&) = delete;

    // False, with the reason, when the file cannot be opened or another
    // writer kept it longer than the wait.
    bool Acquire(const std::string& name, std::string& why, double waitSeconds = DefaultWaitSeconds);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Whether opening `path` would follow a symbolic link that another user put
// in a folder everyone may write and only owners may empty (sticky, as /tmp):
// such a link is followed only for its own owner or the folder's.
bool PassesPlantedLink(const std::string& path);

// Opens a file for output ("wb", truncating, or "ab") as fopen would, but
// never through a planted link (errno EACCES then), nor through a link put
// at the final name after that was checked.
std::FILE* OpenOutputFile(const std::string& path, bool append = false);

// A small file read whole, for settings. Refused, unopened: anything but a
// regular file, or a planted link. Unreadable: the system refused to read it.
enum class SmallFileRead { Read, Missing, Refused, Unreadable };
// At most limit + 1 bytes, so that the caller can tell a file too large.
SmallFileRead ReadSmallFile(const std::string& path, std::size_t limit, std::string& text, std::string& why);

// Replaces the file whole through NAME.new, made afresh (whatever lies at
// that name, a link included, is removed, never written through), flushed
// and renamed over the file, or over the file our own link points at.
// Refuses anything but a regular file, and a planted link.
bool ReplaceWholeFile(const std::string& path, const std::string& text, std::string& why);
