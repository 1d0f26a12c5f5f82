// SPDX-License-Identifier: GPL-2.0-or-later
// The tone sequences of the battle. Each plays only when soundOn is 1.
#pragma once

void MissTone();
void MineBlastTone();
void MineFallTone();
void HitTone();
void SinkTone();
void AimTone();
void AimBlinkTone();
void SweepPingTone(int part);  // parts 1, 2, 3
void SubmergeTone(int sweep);  // 1..5 rising sweeps, 6 the falling one
void ResurfaceTone();
void GameOverTone();
void HighScoreFanfare();
