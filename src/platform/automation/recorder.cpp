// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/automation/recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/pc/files.h"

// Writes a recording as text while the run is under way. Header puts out the lines that come
// before the reads; each read is then bracketed by BeginRead and EndRead, with Add gathering its
// items into one pending line. End flushes a pending line before the closing one. All text goes
// through Write, which falls silent after its first failure, so callers learn of trouble from
// Failed and not from the calls.
std::unique_ptr<Recorder> Recorder::Create(const std::string& path, std::string& why) {
    std::FILE* file = OpenOutputFile(path);  // never through a planted link
    if (file == nullptr) {
        why = std::strerror(errno);
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it; the new object owns the file and
    // closes it.
    return std::unique_ptr<Recorder>(new Recorder(file, path));
}

Recorder::~Recorder() { std::fclose(file_); }

void Recorder::Write(const std::string& text) {
    if (failed_) return;
    // Cleared so that an older error is not reported as this one; a failure that sets no errno
    // gets the fallback text.
    errno = 0;
    if (std::fputs(text.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        failed_ = true;
        error_ = errno != 0 ? std::strerror(errno) : "the write failed";
    }
}

void Recorder::Header(const Recording& start, int every) {
    char number[40];
    std::string text = std::string(RecordingHeader) + " " + std::to_string(RecordingVersion) + "\n";
    std::snprintf(number, sizeof number, "%.17g", start.clockStart);
    text += "clock " + std::string(number) + " " + start.date + "\n";
    if (start.hasSeed) {
        std::snprintf(number, sizeof number, "%.17g", start.seed);
        text += "seed " + std::string(number) + "\n";
    }
    std::snprintf(number, sizeof number, "%.17g", start.step);
    text += "step " + std::string(number) + "\n";
    text += std::string("machine ") + (start.vga ? "vga" : "no-vga") + " " + (start.mouse ? "mouse" : "no-mouse") + "\n";
    if (!start.words.empty()) {
        text += "words";
        for (const std::string& word : start.words) text += " " + word;
        text += "\n";
    }
    text += "every " + std::to_string(every) + "\n";
    Write(text);
}

void Recorder::BeginRead(long long read, ReadKind kind) {
    // Drops a pending line unwritten, so EndRead has to come before the next BeginRead.
    read_ = read;
    kind_ = kind;
    line_.clear();
    input_ = false;
}

// An output command takes the rest of its line: what follows goes on a new
// line of the same read.
void Recorder::Add(const RecordItem& item) {
    // The prefix waits for the first item, so a read handed nothing leaves no line.
    if (line_.empty()) line_ = std::to_string(read_) + " " + ReadKindWord(kind_);
    line_ += ' ';  // not " " + ...: GCC 12 misreads that as an overlapping copy in a hardened build
    line_ += FormatItem(item);
    if (item.kind == RecordItem::Out) {
        Write(line_ + "\n");
        line_.clear();
    }
    // Relies on the enum's order: Key, Move, Buttons, Held and Place come first and are the input
    // kinds.
    input_ |= item.kind <= RecordItem::Place;
}

void Recorder::EndRead() {
    if (!line_.empty()) Write(line_ + "\n");
    line_.clear();
}

void Recorder::End(long long reads, int status, std::uint64_t hash) {
    EndRead();
    Write("end " + std::to_string(reads) + " " + std::to_string(status) + " " + HashText(hash) + "\n");
}
