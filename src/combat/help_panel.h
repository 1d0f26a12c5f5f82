// SPDX-License-Identifier: GPL-2.0-or-later
// The status area below the boards: help panel, sound panel, credit badge.
#pragma once

void DrawHelpPanel();
void DrawStatusArea();
void DrawSoundPanel();
void DrawCreditBadge();
void ToggleSound();
