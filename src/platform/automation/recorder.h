// SPDX-License-Identifier: GPL-2.0-or-later
// --record: the recording written as the run goes, a line for each read that
// was handed something, each line out at once so that a killed run leaves
// its recording. A failed write stops the recording; the game plays on.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/recording.h"

class Recorder {
public:
    // The file, made afresh; null with the reason when it cannot be.
    static std::unique_ptr<Recorder> Create(const std::string& path, std::string& why);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The lines before the first read (the reads and the end are left out).
    void Header(const Recording& start, int every);
    void BeginRead(long long read, ReadKind kind);
    void Add(const RecordItem& item);
    // Whether this read was handed input so far.
    bool HandedInput() const { return input_; }
    void EndRead();
    void End(long long reads, int status, std::uint64_t hash);

    // Whether a write failed; the reason, once, then the recorder falls silent.
    bool Failed() const { return failed_; }
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }

private:
    Recorder(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
    void Write(const std::string& text);

    std::FILE* file_;
    std::string path_;
    long long read_ = 0;
    ReadKind kind_ = ReadKind::Clock;
    std::string line_;  // the read's items so far
    bool input_ = false;
    bool failed_ = false;
    std::string error_;
};
