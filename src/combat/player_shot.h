// SPDX-License-Identifier: GPL-2.0-or-later
// The player's shot and the drawing routines shots share.
#pragma once

enum class ScribbleRule { splash, blast, playerFire, computerFire };

void ResolvePlayerShot();
void ScribbleCell(int x, int y, int count, ScribbleRule rule);
// A fired-on cell at (x, y): the pointer kept off it, the shot marker when
// asked for, then the scribble, and the pointer shown again.
void MarkFiredCell(int x, int y, bool marker, int count, ScribbleRule rule);
void DrawShipPicture();
void DrawComputerMine(int mine);
void RevealComputerShip();

// Shared by both sides' shots.
// A whole number 1..k from the game's one generator.
int RandomWhole(int k);
// Image bank offset of the picture DrawShipPicture uses for this item and
// orientation, or -1 when it draws nothing.
int ShipPictureOffset(int item, int orientation);
// The shot marker, put with exclusive-or so a second put removes it.
void PutShotMarker(int x, int y);
