// SPDX-License-Identifier: GPL-2.0-or-later
// The browser backend: the page's canvas, keyboard, pointer (Pointer Lock),
// Web Audio speaker and performance.now() clock. The game's polling loops
// run as they are; Asyncify lets the waits yield to the browser.
#pragma once

#include <memory>

#include "platform/backend.h"
#include "platform/pc/options.h"

// Made after the machine, for it to install; OpenDisplay hooks up the page.
std::unique_ptr<Backend> CreateWebBackend(const Options& options);
