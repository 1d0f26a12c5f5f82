// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc/screen_revisions.h"

#include "platform/pc/devices.h"
#include "platform/pc/framebuffer.h"
#include "platform/pc/palette.h"
#include "platform/pc/text_screen.h"

// Gathers the four change counters in the order the struct declares them, since the braces fill
// fields by position.
ScreenRevisions ScreenRevisions::Now() {
    return {Frame::Revision(), PaletteRevision(), TheMouse().Revision(), TextScreen::Revision()};
}
