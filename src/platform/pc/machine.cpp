// SPDX-License-Identifier: GPL-2.0-or-later
// The façade of machine.h: modes, text output, keyboard and environment.
// Drawing is in framebuffer.cpp, the palette in palette.cpp, the clock in
// clock.cpp, chance in random.cpp, files in files.cpp; the mouse and sound
// calls have files of their own.
#include "platform/machine.h"

#include <cstdlib>

#include "platform/backend.h"
#include "platform/pc/devices.h"
#include "platform/pc/framebuffer.h"
#include "platform/pc/options.h"
#include "platform/pc/palette.h"
#include "platform/pc/pc_machine.h"
#include "platform/pc/text_screen.h"

bool InGraphicsMode() { return TheMachine().graphicsMode; }

int DetectVideoAdapter() {
    // Without a display there is no VGA; EGA class is the nearest lesser answer.
    return TheBackend().OpenDisplay() ? 3 : 2;
}

void SetGraphicsMode() {
    bool& graphicsMode = TheMachine().graphicsMode;
    if (graphicsMode) return;
    graphicsMode = true;
    Frame::Clear();
    LoadStandardPalette();
    Frame::Touch();
}

void SetTextMode() {
    TheMachine().graphicsMode = false;
    TextScreen::Reset();
    LoadStandardPalette();
    Frame::Touch();
}

void SetTextColours(int foreground, int background, int border) {
    TextScreen::SetColours(foreground, background);
    SetBorderColour(border);
}

void ClearScreen() {
    if (InGraphicsMode())
        Frame::Clear();
    else
        TextScreen::Clear();
    Frame::Touch();
}

void SetTextCursor(int row, int column) { TextScreen::SetCursor(row, column); }

void PrintText(const std::string& text) {
    TextScreen::Print(text);
    Frame::Touch();
}

std::string ReadKey() {
    TheBackend().Poll(PollKind::Keyboard);
    return TheKeyboard().Take();
}

std::string CommandLineText() {
    std::string text;
    for (const std::string& word : TheOptions().gameWords) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    const std::size_t first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void EndProgram(int status) {
    TheBackend().Exit(status);
    std::exit(status);  // Exit never returns; this keeps the promise visible
}
