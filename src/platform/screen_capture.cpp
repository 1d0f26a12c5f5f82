// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/screen_capture.h"

#include "platform/pc/devices.h"
#include "platform/machine.h"
#include "platform/pc/palette.h"
#include "platform/png_writer.h"
#include "platform/pc/text_screen.h"

// Copies the current screen, with its palette, into a self-contained picture that later drawing
// cannot alter, and saves such a picture as a PNG. The mode picks the source and the size, and the
// pointer is composited onto the copy, so the frame buffer stays untouched.
ScreenImage CaptureScreen(bool withPointer) {
    ScreenImage image;
    image.palette = CurrentPalette();
    if (InGraphicsMode()) {
        image.width = ScreenWidth;
        image.height = ScreenHeight;
        image.indices.assign(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight);
        if (withPointer) TheMouse().Composite(image.indices.data());
    } else {
        image.width = TextScreen::PixelWidth;
        image.height = TextScreen::PixelHeight;
        image.indices = TextScreen::Render();
    }
    return image;
}

bool WriteScreenshot(const std::string& path, bool withPointer) {
    const ScreenImage image = CaptureScreen(withPointer);
    return WriteIndexedPng(path, image.indices.data(), image.width, image.height, image.palette.data());
}
