// The headless backend: an off-screen frame buffer and a virtual clock. The
// automation layer above it runs its script. Used by tests and by --headless
// runs.
//
// The virtual clock starts on 07-04-1991 at 10:00:00; each poll lets one
// millisecond pass and WaitUntil jumps straight to its moment, so a run
// depends only on its seed and script.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/pc/options.h"
#include "platform/pc/speaker.h"

// Two ways to make one. Both attach to the speaker of the machine in use, so
// they are made after the machine; --no-vga and --no-mouse make the display
// and the mouse driver missing.

// For --headless runs: the bare backend, which the program puts under the
// automation layer (WithAutomation) like any other.
std::unique_ptr<Backend> CreateHeadlessBackend(const Options& options);

// For in-process tests: the backend under the automation layer, which reads
// options.script when given; with none, input reads find nothing and the
// virtual clock runs on.
std::unique_ptr<Backend> CreateTestHeadlessBackend(const Options& options = Options{});

// ---- For in-process tests of the machine's headless backend ------------------

// Runs this text as the script, from its first line.
void HeadlessSetScript(const std::string& text);
// Every sound event since the machine was made (or a `sound` command last
// reported), and the samples sent to the sink.
const std::vector<SoundEvent>& HeadlessSoundEvents();
std::int64_t HeadlessSampleCount();
