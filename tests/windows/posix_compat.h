// SPDX-License-Identifier: GPL-2.0-or-later
// The few POSIX calls the tests use that Windows' C runtime lacks. Included
// ahead of every test source of the Windows build.
#pragma once

#include <direct.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <random>

inline char* mkdtemp(char* pattern) {
    const std::size_t length = strlen(pattern);
    if (length < 6 || strcmp(pattern + length - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return nullptr;
    }
    static std::random_device seed;
    std::mt19937 pick(seed());
    constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = length - 6; i < length; ++i) pattern[i] = letters[pick() % (sizeof letters - 1)];
        if (_mkdir(pattern) == 0) return pattern;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && getenv(name)) return 0;
    return _putenv_s(name, value);
}

// An empty value removes the variable.
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
