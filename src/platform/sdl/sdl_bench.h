// Measurements of the window's presenter for the benchmark program, kept
// here so that no SDL header is needed outside the platform.
#pragma once

// Opens a window (whatever video driver SDL picks; the dummy one works) and
// presents `frames` changed frames: palette conversion, pointer, upload and
// render. Microseconds per frame, or a negative value when no window opens.
double MeasurePresentMicroseconds(int frames);
