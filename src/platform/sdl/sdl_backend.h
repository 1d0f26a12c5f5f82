// SPDX-License-Identifier: GPL-2.0-or-later
// The window backend that players use: an SDL2 window, keyboard and captured
// mouse, and the speaker on an audio device.
#pragma once

#include <memory>

#include "platform/backend.h"
#include "platform/pc/options.h"

// Made after the machine, for it to install; OpenDisplay makes the window.
std::unique_ptr<Backend> CreateSdlBackend(const Options& options);
