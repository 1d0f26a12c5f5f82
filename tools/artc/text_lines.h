// SPDX-License-Identifier: GPL-2.0-or-later
// Line-by-line reading of the art text files.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "artc.h"

namespace artc {

struct TextLines {
    std::string file;
    std::vector<std::string> lines;
    std::size_t next = 0;  // index of the next line to read

    int lineNumber() const { return static_cast<int>(next); }  // of the line last read
    bool atEnd() const { return next >= lines.size(); }
    const std::string& take() { return lines[next++]; }

    // The next line that is neither blank nor a comment; false at the end.
    bool takeStatement(std::string& line) {
        while (!atEnd()) {
            const std::string& l = take();
            std::size_t first = l.find_first_not_of(" \t");
            if (first == std::string::npos || l[first] == '#') continue;
            line = l.substr(first);
            return true;
        }
        return false;
    }

    std::string where() const { return file + ":" + std::to_string(lineNumber()); }
};

inline TextLines ReadTextLines(const fs::path& path) {
    std::ifstream in(path);
    if (!in) Fail(path.string(), "file", "cannot be read");
    TextLines t;
    t.file = path.string();
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        t.lines.push_back(line);
    }
    return t;
}

// The words of a line, split at blanks.
inline std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// A whole decimal number, or false.
inline bool ParseNumber(const std::string& word, int& value) {
    if (word.empty() || word.size() > 6) return false;
    std::size_t i = word[0] == '-' ? 1 : 0;
    if (i == word.size()) return false;
    for (std::size_t k = i; k < word.size(); ++k) {
        if (word[k] < '0' || word[k] > '9') return false;
    }
    value = std::stoi(word);
    return true;
}

}  // namespace artc
