// The player's shot and the drawing routines shots share.
#pragma once

enum class ScribbleRule { splash, blast, playerFire, computerFire };

void ResolvePlayerShot();
void ScribbleCell(int x, int y, int count, ScribbleRule rule);
void DrawShipPicture();
void DrawComputerMine(int mine);
void RevealComputerShip();
