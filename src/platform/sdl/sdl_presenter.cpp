// SPDX-License-Identifier: GPL-2.0-or-later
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

// Draws the machine's screen into the SDL window's surface and pushes what changed. Present notes
// the revision counters that Dirty compares, lets composer_ collect the damage, has Surface
// refresh the layout and the scaler, then converts the damaged rectangles and gathers them in
// pushed_ for SDL. PresentIfDue holds this to one present per refreshInterval_, while Present
// itself does not wait. Open has to succeed before anything is drawn; without a window both return
// at once.
SDL_Rect ToSdl(const PixelRect& r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

}  // namespace

SdlPresenter::~SdlPresenter() { Close(); }

bool SdlPresenter::Open(int scale, bool fullscreen, int windowWidth, int windowHeight, Scaling scaling) {
    scaling_ = scaling;
    // The window's own surface, pushed by the window system: without this
    // hint SDL would route it through a GPU renderer and load a GL driver.
    // Only where the window system has surfaces of its own; elsewhere (Wayland,
    // say) SDL must back the surface with a renderer or there is none.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string system = driver != nullptr ? driver : "";
    if (system == "x11" || system == "windows" || system == "offscreen")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // ToggleFullscreen flips this flag, so it must be false before the call below, also when a
    // closed presenter is opened again.
    fullscreen_ = false;
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // One missing dimension discards both: with scale 2 the 640 x 480 screen gets a 1280 x 960
    // window.
    if (windowWidth <= 0 || windowHeight <= 0) {
        windowWidth = ScreenWidth * scale;
        windowHeight = ScreenHeight * scale;
    }
    windowedWidth_ = windowWidth;
    windowedHeight_ = windowHeight;
    window_ = SDL_CreateWindow(title_.empty() ? "DRUMVALLOR" : title_.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, windowWidth, windowHeight, flags);
    if (window_ == nullptr) return false;
    SDL_SetWindowMinimumSize(window_, ScreenWidth / 2, ScreenHeight / 2);
    if (fullscreen) ToggleFullscreen();
    // Asked for here so that a window without a usable surface fails in Open, not at the first
    // present.
    if (SDL_GetWindowSurface(window_) == nullptr) {
        Close();
        return false;
    }
    SDL_DisplayMode mode;
    // SDL reports a rate of 0 when it is unknown; the interval then keeps its earlier value, 1/60
    // s at first. A 75 Hz display gives about 13.3 ms.
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate > 0)
        refreshInterval_ = 1.0 / mode.refresh_rate;
    dirty_ = surfaceLost_ = true;
    return true;
}

// Frees only the shadow, since surface_ belongs to the window and goes with it. The pointers are
// nulled so that a second call, as from the destructor, does nothing.
void SdlPresenter::Close() {
    if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    shadow_ = nullptr;
    surface_ = nullptr;
    window_ = nullptr;
}

// Revisions are compared for inequality with those the last Present noted; they start at ~0, which
// leaves the first frame pending.
bool SdlPresenter::Dirty() const {
    return dirty_ || surfaceLost_ || exposed_ || Frame::Revision() != frameRevision_ ||
           PaletteRevision() != paletteRevision_ || TheMouse().Revision() != pointerRevision_ ||
           TextScreen::Revision() != textRevision_ || !InGraphicsMode() != textMode_;
}

double SdlPresenter::SecondsUntilDue(double now) const {
    if (!Dirty()) return 1e9;
    // With the last present at 10.000, a 1/60 s interval and now at 10.010, about 0.007 s remain;
    // an overdue frame gives 0, not a negative wait.
    return std::max(0.0, lastPresent_ + refreshInterval_ - now);
}

bool SdlPresenter::PresentIfDue(double now) {
    if (window_ == nullptr || !Dirty() || now < lastPresent_ + refreshInterval_) return false;
    Present();
    // Only this path moves lastPresent_; a direct Present() does not delay the next due one.
    lastPresent_ = now;
    return true;
}

bool SdlPresenter::Surface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return false;
    const WindowLayout layout = LayOut(surface->w, surface->h, composer_.Width(), composer_.Height(), scaling_);
    // The pointer alone is not enough: the toggle and MarkSurfaceLost() also force this branch. A
    // fresh surface holds none of the old picture, so everything is marked for painting and the
    // whole window for pushing.
    if (surface != surface_ || surfaceLost_ || !(layout == layout_)) {
        surface_ = surface;
        layout_ = layout;
        scaler_.SetLayout(layout_);
        surfaceLost_ = false;
        composer_.MarkAll();
        exposed_ = true;
        if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
        shadow_ = nullptr;
        // Pixels of another size than 32 bits are drawn aside and blitted over.
        if (surface->format->BytesPerPixel != 4) {
            shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
            if (shadow_ == nullptr) return false;
        }
    }
    return true;
}

void SdlPresenter::Present() {
    if (window_ == nullptr) return;
    // Noted before the screen is read, so that a change made after this present makes Dirty() true
    // again.
    textMode_ = !InGraphicsMode();
    frameRevision_ = Frame::Revision();
    paletteRevision_ = PaletteRevision();
    pointerRevision_ = TheMouse().Revision();
    textRevision_ = TextScreen::Revision();
    dirty_ = false;
    // Goes before Surface(), which lays the window out from the composer's width and height and
    // may add to the damage with MarkAll().
    composer_.Collect(MachineScreen());
    if (!Surface()) return;

    SDL_Surface* target = shadow_ != nullptr ? shadow_ : surface_;
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint32_t rgb = composer_.Colours()[i];
        // Unpacks red from bits 16-23, green from 8-15 and blue from 0-7, so 0xFF8000 gives 255,
        // 128, 0; the casts drop the higher bits.
        colours[i] = SDL_MapRGB(target->format, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb));
    }
    const std::uint32_t border = colours[static_cast<std::size_t>(composer_.BorderIndex())];
    const std::uint32_t black = SDL_MapRGB(target->format, 0, 0, 0);

    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    auto* pixels = static_cast<std::uint32_t*>(target->pixels);
    // SDL's pitch is in bytes and the scaler's in 32-bit pixels: 5120 becomes 1280.
    const int pitch = target->pitch / 4;
    pushed_.clear();
    // A new colour: only the bands of each row that hold its entry.
    const DamageRegion& recoloured = composer_.Recoloured();
    for (const PixelRect& rows : recoloured) {
        scaler_.Convert(composer_.Picture(), rows, colours, pixels, pitch, composer_.RecolourBands());
        const PixelRect shown = ToWindow(layout_, rows);
        if (!shown.Empty()) pushed_.push_back(ToSdl(shown));
    }
    for (const PixelRect& rect : composer_.Damage()) {
        // Converted even inside recoloured rows, since there only the bands with the changed entry
        // were redrawn; its area is just not pushed twice.
        scaler_.Convert(composer_.Picture(), rect, colours, pixels, pitch);
        const PixelRect shown = ToWindow(layout_, rect);
        const bool pushedAlready = std::any_of(recoloured.begin(), recoloured.end(),
                                               [&rect](const PixelRect& rows) { return rows.Contains(rect); });
        if (!shown.Empty() && !pushedAlready) pushed_.push_back(ToSdl(shown));
    }
    if (composer_.SurroundDamaged()) {
        for (const SurroundPart& part : Surround(layout_)) {
            // A change of border colour alone leaves the black parts as they are.
            if (!part.overscan && !composer_.BlackDamaged()) continue;
            FillWindow(part.rect, part.overscan ? border : black, pixels, pitch);
            pushed_.push_back(ToSdl(part.rect));
        }
    }
    // SDL does not allow a blit from a locked surface, so this precedes the copy from the shadow.
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    composer_.Clear();

    if (shadow_ != nullptr) {
        for (SDL_Rect rect : pushed_) {
            // SDL_BlitSurface writes the clipped rectangle back into its destination argument,
            // hence the copy.
            SDL_Rect to = rect;
            SDL_BlitSurface(shadow_, &rect, surface_, &to);
        }
    }
    // An exposed window needs all its pixels again, changed or not, so this takes the place of the
    // rectangle list.
    if (exposed_) {
        SDL_UpdateWindowSurface(window_);
        exposed_ = false;
    } else if (!pushed_.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, pushed_.data(), static_cast<int>(pushed_.size()));
    }
}

void SdlPresenter::ToggleFullscreen() {
    if (window_ == nullptr) return;
    fullscreen_ = !fullscreen_;
    if (fullscreen_) {
        // Saved before the resizing below, as this is the size that leaving fullscreen and
        // WindowedSize() go back to.
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        // Sized to the display first: with no window manager to honour the
        // request the window would keep its size, and show a part of the picture.
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) == 0) {
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
        }
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        // Back to the size it had, whoever (if anyone) manages the windows.
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    surfaceLost_ = true;
}

// While fullscreen or closed it gives the remembered size, so a caller does not get the display's
// size instead.
void SdlPresenter::WindowedSize(int& width, int& height) const {
    if (window_ != nullptr && !fullscreen_) {
        SDL_GetWindowSize(window_, &width, &height);
        return;
    }
    width = windowedWidth_;
    height = windowedHeight_;
}

// On a high-DPI display the surface has more pixels than the window has coordinates. A picture
// 1920 pixels wide for 640 columns is 3 per screen pixel; in a window of 1280 coordinates and 2560
// pixels that makes 1.5. Before the first layout the answer is 1.
double SdlPresenter::PointsPerScreenPixel() const {
    if (window_ == nullptr || layout_.picture.Empty() || layout_.windowWidth <= 0) return 1;
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (windowWidth <= 0) return 1;
    const double pixelsPerScreenPixel = double(layout_.picture.w) / layout_.pictureWidth;
    return pixelsPerScreenPixel * windowWidth / layout_.windowWidth;
}

void SdlPresenter::SetTitle(const std::string& title) {
    if (title == title_) return;
    // Kept even without a window, for Open to use.
    title_ = title;
    if (window_ != nullptr) SDL_SetWindowTitle(window_, title_.c_str());
}

std::string SdlPresenter::SaveScreenshot(const std::string& folder) {
    for (int n = 1; n <= 9999; ++n) {
        char file[32];
        std::snprintf(file, sizeof file, "drmvl-%04d.png", n);
        const std::string name = folder.empty() ? file : (std::filesystem::path(folder) / file).string();
        std::error_code error;
        // The first free number is taken, so a gap left by a deleted file is filled again.
        if (std::filesystem::exists(name, error)) continue;
        const ScreenImage image = CaptureScreen();
        // A failed write ends the search; later numbers are not tried.
        if (!WriteIndexedPng(name, image.indices.data(), image.width, image.height, image.palette.data())) return "";
        return name;
    }
    return "";
}
