// SPDX-License-Identifier: GPL-2.0-or-later
// The full-screen table of high scores.
#pragma once

#include <string>

#include "scores/high_scores.h"

void ShowHighScores();
// One row of the table: 79 characters.
std::string HighScoreRow(int rank, const ScoreRecord& record);
