// What happens when a side's eighth ship sinks.
#pragma once

void EndGame();
// Draws every computer ship and mine over the right board in and mode.
void RevealComputerFleet();
