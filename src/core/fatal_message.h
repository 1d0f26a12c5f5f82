// The full-screen text messages that end a failed start.
#pragma once

#include <string>

// The full-screen text message of a failed start; never returns. For a file
// message the name is shown again in white over itself.
enum class FatalMessage { MissingFile, DamagedFile, NoMouse, NoVga };
// The first column of a line of this length centred in a text box.
int CentredColumn(int boxColumn, int boxWidth, int length);
// The message drawn on the text screen, without ending the program.
void DrawFatalMessage(FatalMessage which, const std::string& fileName = "");
[[noreturn]] void ShowFatalMessage(FatalMessage which, const std::string& fileName = "");
