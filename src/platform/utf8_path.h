// SPDX-License-Identifier: GPL-2.0-or-later
// Paths are UTF-8 texts in the program. std::filesystem reads and gives a
// plain char string in the system's narrow encoding, which on Windows is
// not UTF-8: these two convert where a path meets a text.
#pragma once

#include <filesystem>
#include <string>

inline std::filesystem::path PathFromUtf8(const std::string& text) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
    return std::filesystem::path(text);
#endif
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}
