// SPDX-License-Identifier: GPL-2.0-or-later
// The headless backend: an off-screen frame buffer and a virtual clock, for
// tests and --headless runs. The program puts it under the automation layer
// (WithAutomation) like any other backend; it knows nothing of that layer.
//
// The virtual clock starts on 07-04-1991 at 10:00:00; each poll lets one
// millisecond pass and WaitUntil jumps straight to its moment, so a run
// depends only on its seed and script.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/pc/options.h"

// Attaches to the speaker of the machine in use, so it is made after the
// machine; --no-vga and --no-mouse make the display and the mouse driver
// missing.
std::unique_ptr<Backend> CreateHeadlessBackend(const Options& options);

// The samples a headless backend has sent its sound sink; 0 for any other backend.
std::int64_t HeadlessSampleCount(const Backend& backend);
