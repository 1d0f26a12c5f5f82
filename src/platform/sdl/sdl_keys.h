// SPDX-License-Identifier: GPL-2.0-or-later
// Host keys as the game's keyboard buffer takes them.
#pragma once

#include <SDL.h>

#include <string>

enum class HotKey { None, ToggleFullscreen, Screenshot, ReleaseMouse };

// The window's own keys, which never reach the game.
HotKey HotKeyOf(const SDL_Keysym& key);
// Enter, Escape, Backspace, Tab and the extended keys into TheKeyboard();
// typed characters come as text input instead. False if the key is neither.
bool PushKeyDown(const SDL_Keysym& key);
// Typed text (UTF-8) into TheKeyboard() as code page 437 characters;
// characters that page lacks are dropped.
void PushTypedText(const char* utf8);
