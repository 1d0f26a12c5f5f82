// SPDX-License-Identifier: GPL-2.0-or-later
// The placement check every ship and mine goes through, and the computer's fleet.
#pragma once

void CheckPlacement();
void PlaceComputerFleet();
