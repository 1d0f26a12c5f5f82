/*
 * Shows the screen in an SDL window through a renderer and two streaming textures, one for
 * graphics and one for text. Open() builds these and Close() tears them down. Dirty() compares the
 * revision numbers noted by the last Present() with the current ones; PresentIfDue() draws only
 * when something has changed and a refresh interval has passed. Present() converts colour indices
 * to ARGB in a texture, then scales and centres it within the border colour. Times passed in are
 * seconds, all from one clock.
 */
#include "platform/sdl/sdl_presenter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include "platform/pc/devices.h"
#include "platform/pc/framebuffer.h"
#include "platform/machine.h"
#include "platform/pc/palette.h"
#include "platform/png_writer.h"
#include "platform/screen_capture.h"
#include "platform/pc/text_screen.h"

namespace {

std::array<Uint32, 16> ArgbPalette() {
    std::array<Uint32, 16> argb{};
    const auto& packed = CurrentPalette();
    for (int i = 0; i < 16; ++i) {
        const PaletteColour c = UnpackColour(packed[i]);
        // Opaque alpha on top, then red, green and blue: 8-bit levels 255, 0, 0 give 0xFFFF0000.
        argb[i] = 0xFF000000u | (Uint32(Level6To8(c.red)) << 16) | (Uint32(Level6To8(c.green)) << 8) |
                  Uint32(Level6To8(c.blue));
    }
    return argb;
}

// Indices to ARGB into a locked streaming texture.
void Upload(SDL_Texture* texture, const std::uint8_t* indices, int width, int height) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    const std::array<Uint32, 16> argb = ArgbPalette();
    for (int y = 0; y < height; ++y) {
        // The pitch is in bytes and may be wider than the picture, so rows are found from it, not
        // from the width.
        auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        const std::uint8_t* source = indices + y * width;
        for (int x = 0; x < width; ++x) row[x] = argb[source[x] & 15];
    }
    SDL_UnlockTexture(texture);
}

}  // namespace

SdlPresenter::~SdlPresenter() { Close(); }

int SdlPresenter::ChooseScale(const Options& options) const {
    if (options.scale > 0) return options.scale;
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    return WindowScale(0, usable.w, usable.h);
}

bool SdlPresenter::Open(const Options& options) {
    const int scale = ChooseScale(options);
    fullscreen_ = options.fullscreen;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("DRUMVALLOR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                               ScreenHeight * scale, flags);
    if (window_ == nullptr) return false;
    SDL_SetWindowMinimumSize(window_, ScreenWidth / 2, ScreenHeight / 2);
    // SDL reads this hint when a texture is created, so it must be set before the two below. The
    // value 0 means nearest-pixel sampling, which keeps pixel edges sharp.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // No vsync: a present must never hold up the game's polling loop; the
    // presents are timed to the refresh instead.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) {
        Close();
        return false;
    }
    frameTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, ScreenWidth,
                                      ScreenHeight);
    textTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     TextScreen::PixelWidth, TextScreen::PixelHeight);
    if (frameTexture_ == nullptr || textTexture_ == nullptr) {
        // Close() copes with a half-built presenter, as it skips whatever is still null.
        Close();
        return false;
    }
    SDL_DisplayMode mode;
    // A 60 Hz display gives about 0.0167 seconds; an unknown rate leaves the interval as it was.
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate > 0)
        refreshInterval_ = 1.0 / mode.refresh_rate;
    composed_.resize(ScreenWidth * ScreenHeight);
    dirty_ = true;
    return true;
}

void SdlPresenter::Close() {
    // Textures go before their renderer, because SDL frees them along with it and destroying them
    // afterwards would touch freed memory. The pointers are then nulled, so a second Close() does
    // nothing.
    if (textTexture_ != nullptr) SDL_DestroyTexture(textTexture_);
    if (frameTexture_ != nullptr) SDL_DestroyTexture(frameTexture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    textTexture_ = frameTexture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

bool SdlPresenter::Dirty() const {
    // textMode_ holds the mode of the last present, so a switch between text and graphics counts
    // as a change by itself.
    return dirty_ || Frame::Revision() != frameRevision_ || PaletteRevision() != paletteRevision_ ||
           TheMouse().Revision() != pointerRevision_ || TextScreen::Revision() != textRevision_ ||
           !InGraphicsMode() != textMode_;
}

double SdlPresenter::SecondsUntilDue(double now) const {
    if (!Dirty()) return 1e9;
    return std::max(0.0, lastPresent_ + refreshInterval_ - now);
}

bool SdlPresenter::PresentIfDue(double now) {
    if (renderer_ == nullptr || !Dirty() || now < lastPresent_ + refreshInterval_) return false;
    Present();
    // Only timed presents move this on; a direct Present() leaves the schedule alone.
    lastPresent_ = now;
    return true;
}

int SdlPresenter::IntegerScale(int drawableWidth, int drawableHeight, int width, int height) const {
    return std::max(1, std::min(drawableWidth / width, drawableHeight / height));
}

void SdlPresenter::Convert(bool textMode) {
    if (textMode) {
        const std::vector<std::uint8_t> text = TextScreen::Render();
        Upload(textTexture_, text.data(), TextScreen::PixelWidth, TextScreen::PixelHeight);
        return;
    }
    // The pointer is drawn into a copy, which leaves the frame's own pixels untouched.
    std::copy_n(Frame::Pixels(), composed_.size(), composed_.begin());
    TheMouse().Composite(composed_.data());
    Upload(frameTexture_, composed_.data(), ScreenWidth, ScreenHeight);
}

void SdlPresenter::Present() {
    if (renderer_ == nullptr) return;
    // State is noted before drawing, so a change made meanwhile still differs from it and makes
    // Dirty() true afterwards.
    textMode_ = !InGraphicsMode();
    frameRevision_ = Frame::Revision();
    paletteRevision_ = PaletteRevision();
    pointerRevision_ = TheMouse().Revision();
    textRevision_ = TextScreen::Revision();
    dirty_ = false;
    Convert(textMode_);

    const int width = ScreenWidth;
    const int height = textMode_ ? TextScreen::PixelHeight : ScreenHeight;
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &drawableWidth, &drawableHeight);
    SDL_Rect target;
    if (drawableWidth >= width && drawableHeight >= height) {
        // A 1920 x 1080 output and a 640 x 480 frame give min(3, 2) = 2, so the picture is 1280 x
        // 960 at (320, 60).
        const int scale = IntegerScale(drawableWidth, drawableHeight, width, height);
        target = {(drawableWidth - width * scale) / 2, (drawableHeight - height * scale) / 2, width * scale,
                  height * scale};
    } else {
        // Smaller than the picture: shrink it whole, keeping its shape.
        const double shrink = std::min(double(drawableWidth) / width, double(drawableHeight) / height);
        // An output of 320 x 480 shrinks that frame by min(0.5, 1) = 0.5, to 320 x 240 at (0,
        // 120).
        const int w = int(width * shrink), h = int(height * shrink);
        target = {(drawableWidth - w) / 2, (drawableHeight - h) / 2, w, h};
    }
    // Around the picture the adapter shows its border (overscan) colour.
    const PaletteColour border = UnpackColour(CurrentPalette()[static_cast<std::size_t>(BorderColour())]);
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(Level6To8(border.red)),
                           static_cast<Uint8>(Level6To8(border.green)), static_cast<Uint8>(Level6To8(border.blue)), 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, textMode_ ? textTexture_ : frameTexture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

void SdlPresenter::ToggleFullscreen() {
    if (window_ == nullptr) return;
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // The output size changes without any revision moving, so a present has to be asked for.
    dirty_ = true;
}

double SdlPresenter::PointsPerScreenPixel() const {
    if (renderer_ == nullptr) return 1;
    int drawableWidth = 0, drawableHeight = 0, windowWidth = 0, windowHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &drawableWidth, &drawableHeight);
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (drawableWidth <= 0 || windowWidth <= 0) return 1;
    const int height = textMode_ ? TextScreen::PixelHeight : ScreenHeight;
    double pixelsPerScreenPixel = IntegerScale(drawableWidth, drawableHeight, ScreenWidth, height);
    // IntegerScale() never goes below 1, so a shrunk picture needs the same fraction that
    // Present() uses.
    if (drawableWidth < ScreenWidth || drawableHeight < height)
        pixelsPerScreenPixel = std::min(double(drawableWidth) / ScreenWidth, double(drawableHeight) / height);
    // On a high-density display, a 2560 pixel wide output in a 1280 point wide window at scale 4
    // gives 4 * 1280 / 2560 = 2.
    return pixelsPerScreenPixel * windowWidth / drawableWidth;
}

Uint32 SdlPresenter::WindowId() const { return window_ != nullptr ? SDL_GetWindowID(window_) : 0; }

std::string SdlPresenter::SaveScreenshot() {
    for (int n = 1; n <= 9999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "drmvl-%04d.png", n);
        std::error_code error;
        // Takes the first free number. With the error code, a failed check reports false instead
        // of throwing, so that name is then tried.
        if (std::filesystem::exists(name, error)) continue;
        const ScreenImage image = CaptureScreen();
        if (!WriteIndexedPng(name, image.indices.data(), image.width, image.height, image.palette.data())) return "";
        return name;
    }
    return "";
}
