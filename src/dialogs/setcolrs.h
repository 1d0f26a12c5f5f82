// The colour editor.
#pragma once

void EditColors(int x, int y);
