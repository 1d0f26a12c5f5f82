// The program's start, the new-game cycle and the boards.
#pragma once

#include <string>

void RunProgram();
void SetUpNewGame();
void DrawEmptyBoards();
// Up to three lines; highlight names the file to show in white (missing-file message).
enum class FatalMessage { MissingFile, DamagedFile, NoMouse, NoVga };
[[noreturn]] void ShowFatalMessage(FatalMessage which, const std::string& fileName = "");
