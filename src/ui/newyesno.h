// SPDX-License-Identifier: GPL-2.0-or-later
// The "Are you sure?" box.
#pragma once

// 1 for Yes, 0 for No.
int AskYesNo(int x, int y);
