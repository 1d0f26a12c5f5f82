// SPDX-License-Identifier: GPL-2.0-or-later
// Typed text from a host (UTF-8) as the keys of the game's keyboard buffer.
#pragma once

// Pushes each character into TheKeyboard() as code page 437: printable ASCII
// as it is, the Latin-1 letters and signs the page has as their codes there;
// the rest is dropped.
void PushTypedCharacters(const char* utf8);
