// SPDX-License-Identifier: GPL-2.0-or-later
// Windows hands the command line over as UTF-16; the game reads UTF-8 like
// everywhere else. Standard output stays byte for byte what the game writes
// (no CR added), so states and logs equal those of other systems.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/windows/wide_text.h"

int DrmvlMain(int argc, char** argv);

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> texts;
    for (int i = 0; i < argc; ++i) texts.push_back(Narrow(argv[i]));
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    return DrmvlMain(argc, pointers.data());
}
