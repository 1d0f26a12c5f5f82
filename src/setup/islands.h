// SPDX-License-Identifier: GPL-2.0-or-later
// Islands scattered over both boards when the option is on.
#pragma once

// The shape sets DRMVL.SH1 and DRMVL.SH2: fifteen records of eleven words,
// each with up to seven row masks. A game's islands cover LeastCells to
// MostCells cells on each board; after a run of failed tries the shapes from
// FirstReusableShape on are offered again.
constexpr int ShapeCount = 15;
constexpr int ShapeRecordWords = 11;
constexpr int MaskRows = 7;
constexpr int LeastCells = 85;
constexpr int MostCells = 88;
constexpr int FirstReusableShape = 5;

void PlaceIslands();
// One side's islands from the checked shape set at the start of ImageBank;
// false when they do not fit on the board within a bound on the tries.
bool PlaceIslandsFromBank(int side);
