// The submarine's move, once a game.
#pragma once

void SubmergeSubmarine();
void SurfaceSubmarine();
