// SPDX-License-Identifier: GPL-2.0-or-later
// What a record file does the same on every system; the opening, reading,
// writing and closing are each file layer's own.
#include <utility>

#include "platform/machine.h"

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

RecordFile::~RecordFile() { Close(); }
