// Which mode the adapter is in, for resets. The mode calls are in machine.h.
#pragma once

void ResetVideoMode();  // back to text mode, as the machine starts
