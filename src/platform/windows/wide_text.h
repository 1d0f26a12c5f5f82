// SPDX-License-Identifier: GPL-2.0-or-later
// Paths and texts are UTF-8 inside the program; Windows takes and gives
// UTF-16 at its system calls.
#pragma once

#include <string>

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);
