// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the command line's table where people read it, in Linux's words:
// the manual page's OPTIONS entries at build time, and the README's options
// block on request (the README's Windows section says where the files go there).
//   drmvl_options_doc manual TEMPLATE OUT  (TEMPLATE's line `.\" options` becomes the entries)
//   drmvl_options_doc readme README.md     (the block after the marker comment becomes the usage)
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/options.h"

namespace {

constexpr const char* ManualMarker = ".\\\" options";
constexpr const char* ReadmeMarker = "<!-- The block below is the first part of drmvl --help";

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return true;
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

int Fail(const std::string& problem) {
    std::fprintf(stderr, "drmvl_options_doc: %s\n", problem.c_str());
    return 1;
}

int Manual(const std::string& templatePath, const std::string& outPath) {
    std::vector<std::string> lines;
    if (!ReadLines(templatePath, lines)) return Fail(templatePath + ": cannot be read");
    std::string text;
    bool placed = false;
    for (const std::string& line : lines) {
        if (line == ManualMarker) {
            text += ManualOptions();
            placed = true;
        } else {
            text += line + "\n";
        }
    }
    if (!placed) return Fail(templatePath + std::string(": no line ") + ManualMarker);
    return WriteText(outPath, text) ? 0 : Fail(outPath + ": cannot be written");
}

int Readme(const std::string& path) {
    std::vector<std::string> lines;
    if (!ReadLines(path, lines)) return Fail(path + ": cannot be read");
    std::string text;
    std::size_t i = 0;
    bool placed = false;
    for (; i < lines.size(); ++i) {
        text += lines[i] + "\n";
        if (lines[i].rfind(ReadmeMarker, 0) == 0 && i + 1 < lines.size() && lines[i + 1] == "```") {
            std::size_t end = i + 2;
            while (end < lines.size() && lines[end] != "```") ++end;
            if (end == lines.size()) return Fail(path + ": the options block is not closed");
            text += "```\n";
            text += OptionsUsage(HelpSystem::Linux);
            text += "```\n";
            i = end;
            placed = true;
        }
    }
    if (!placed) return Fail(path + ": no options block after the marker " + ReadmeMarker);
    return WriteText(path, text) ? 0 : Fail(path + ": cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "manual") return Manual(args[1], args[2]);
    if (args.size() == 2 && args[0] == "readme") return Readme(args[1]);
    std::fputs("usage: drmvl_options_doc manual TEMPLATE OUT | readme README.md\n", stderr);
    return 2;
}
