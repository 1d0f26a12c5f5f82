// The battle: turns alternate until a game ends or a new one is asked for.
#pragma once

void RunTurnLoop();
