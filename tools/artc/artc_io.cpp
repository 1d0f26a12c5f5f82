// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "artc.h"

namespace artc {

// std::exit does not unwind the stack, so destructors of locals in the callers do not run; code
// after a call may rely on the tested rule.
void Fail(const std::string& file, const std::string& subject, const std::string& rule) {
    std::fprintf(stderr, "artc: %s: %s: %s\n", file.c_str(), subject.c_str(), rule.c_str());
    std::exit(1);
}

void Warn(const std::string& message) { std::fprintf(stderr, "artc: warning: %s\n", message.c_str()); }

Bytes ReadFileBytes(const fs::path& path) {
    // Binary mode keeps every byte as stored, with no line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path.string(), "file", "cannot be read");
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail(path.string(), "file", "cannot be written");
}

// Only capitals count as letters: 'C' gives 12, while 'c' gives -1 and is refused by the picture
// reader.
int PixelDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace artc
