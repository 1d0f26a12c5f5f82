// The window backend that players use: an SDL2 window, keyboard and captured
// mouse, and the speaker on an audio device.
#pragma once

#include "platform/backend.h"
#include "platform/options.h"

// The caller owns the backend; OpenDisplay makes the window.
Backend* CreateSdlBackend(const Options& options);
