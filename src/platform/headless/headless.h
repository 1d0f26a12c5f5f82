// The headless machine: an off-screen frame buffer, a virtual clock and the
// input script. Used by tests, by --headless runs and, when no backend has
// been installed, by TheBackend() itself.
//
// The virtual clock starts on 07-04-1991 at 10:00:00; each poll lets one
// millisecond pass and WaitUntil jumps straight to its moment, so a run
// depends only on its seed and script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/options.h"
#include "platform/pc/speaker.h"

// Reads options.script ("-" standard input); with none the run ends with
// status 0 at the game's first read of input, as with an empty script.
// --no-vga and --no-mouse make the display and the mouse driver missing.
// The caller owns it.
Backend* CreateHeadlessBackend(const Options& options);

// Installs a headless machine without script, owned here (TheBackend() does
// this when nothing was installed).
void InstallDefaultHeadlessBackend();

// A fresh machine for each test: frame buffer, palette, text screen, video
// mode, keyboard, mouse driver, speaker and random generator as at power-on,
// and a new headless backend (owned here) made from the options.
void ResetMachine(const Options& options = Options{});

// ---- For in-process tests of the installed headless backend ------------------

// Runs this text as the script, from its first line.
void HeadlessSetScript(const std::string& text);
// Every sound event since the backend was made, and the samples sent to the sink.
const std::vector<SoundEvent>& HeadlessSoundEvents();
std::int64_t HeadlessSampleCount();
// The sound command's text for these events: "tone <hertz> <ticks>", "bell", "beep".
std::string FormatSoundEvents(const std::vector<SoundEvent>& events);
