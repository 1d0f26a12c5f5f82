// SPDX-License-Identifier: GPL-2.0-or-later
// The full-screen text messages that end a failed start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The full-screen text message of a failed start; never returns. For a file
// message the name is shown again in white over itself.
// An unreadable file's message gives the system's reason on its second line.
enum class FatalMessage { MissingFile, DamagedFile, UnreadableFile, NoMouse, NoVga };
// The first column of a line of this length centred in a text box.
int CentredColumn(int boxColumn, int boxWidth, int length);
// The message drawn on the text screen, without ending the program.
void DrawFatalMessage(FatalMessage which, const std::string& fileName = "", const std::string& reason = "");
[[noreturn]] void ShowFatalMessage(FatalMessage which, const std::string& fileName = "", const std::string& reason = "");
// Loads a data file into the buffer and returns its data length; a missing,
// damaged or unreadable file stops the program with its message.
std::size_t LoadRequiredFile(const std::string& name, std::span<std::uint8_t> destination);
