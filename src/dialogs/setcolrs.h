// SPDX-License-Identifier: GPL-2.0-or-later
// The colour editor.
#pragma once

void EditColors(int x, int y);
