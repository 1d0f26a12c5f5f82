// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/mouse.h"

#include "core/game_state.h"
#include "platform/machine.h"
#include "platform/pc/devices.h"

namespace {

// The two pointer shapes: 16 screen-mask rows, then 16 cursor-mask rows.
constexpr std::uint16_t MenuPointerMasks[32] = {
    0x0FFF, 0xB7FF, 0xD7FF, 0xE7F9, 0xF7FE, 0xEBFE, 0xEDFE, 0xEEFE,
    0xF00E, 0xFFB6, 0xFFDA, 0xFFEA, 0xFFF5, 0xF7FB, 0xF7F7, 0xF80F,
    0xF000, 0x4800, 0x2800, 0x1806, 0x0801, 0x1401, 0x1201, 0x1101,
    0x0FF1, 0x0049, 0x0025, 0x0015, 0x000A, 0x0804, 0x0808, 0x07F0,
};

// The driver ANDs the screen with the first half and XORs it with the second, so all ones above
// leave the background intact and the set bits below invert it.
constexpr std::uint16_t TargetPointerMasks[32] = {
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0x0180, 0x0180, 0x0180, 0x1FF8, 0x1818, 0x1818, 0x1818, 0xF99F,
    0xF99F, 0x1818, 0x1818, 0x1818, 0x1FF8, 0x0180, 0x0180, 0x0180,
};

void SetShape(int hotX, int hotY, const std::uint16_t* masks) {
    MouseRegisters r;
    r.ax = 9;
    r.bx = hotX;
    r.cx = hotY;
    r.esdx = masks;
    MouseInterrupt(r);
}

void Call(int function, int cx = 0, int dx = 0) {
    MouseRegisters r;
    r.ax = function;
    r.cx = cx;
    r.dx = dx;
    MouseInterrupt(r);
}

}  // namespace

// All four arguments go in and come back changed, so callers must pass variables they can afford
// to lose.
void MouseDriverCall(int& function, int& b, int& c, int& d) {
    MouseRegisters r;
    r.ax = function;
    r.bx = b;
    r.cx = c;
    r.dx = d;
    MouseInterrupt(r);
    function = r.ax;
    b = r.bx;
    c = r.cx;
    d = r.dx;
}

int MouseGetState(std::int16_t& x, std::int16_t& y) {
    MouseRegisters r;
    r.ax = 3;
    MouseInterrupt(r);
    x = static_cast<std::int16_t>(r.cx);
    y = static_cast<std::int16_t>(r.dx);
    return r.bx;
}

void MouseShow() { Call(1); }
void MouseHide() { Call(2); }

// The interrupt is called only once its vector is known to exist. Function 0 also resets the
// driver, so shape, range and sensitivity have to be set after this, not before.
int MousePresent() {
    if (!MouseVectorInstalled()) return -1;
    int function = 0, buttons = 0, c = 0, d = 0;
    MouseDriverCall(function, buttons, c, d);
    return function == 0 ? -1 : buttons;
}

void MouseSetPosition(int x, int y) { Call(4, x, y); }

void MouseSetRange(int xMin, int xMax, int yMin, int yMax) {
    Call(7, xMin, xMax);
    Call(8, yMin, yMax);
}

void ConfineMouseTo(const ScreenBox& box) { MouseSetRange(box.left, box.right, box.top, box.bottom); }

void MouseSetSensitivity(int horizontal, int vertical) { Call(15, horizontal, vertical); }

// The lower right corner travels in SI and DI, which Call does not fill.
void MouseHideInRegion(int x1, int y1, int x2, int y2) {
    MouseRegisters r;
    r.ax = 16;
    r.cx = x1;
    r.dx = y1;
    r.si = x2;
    r.di = y2;
    MouseInterrupt(r);
}

void SetMenuPointer() { SetShape(1, 1, MenuPointerMasks); }
void SetTargetPointer() { SetShape(8, 8, TargetPointerMasks); }

void ReadMouse() { gs.mouseButtons = static_cast<i16>(MouseGetState(gs.mouseX, gs.mouseY)); }

// The loop tests the stored buttons first: if they are already 0, the driver is not asked at all.
void WaitMouseRelease() {
    while (gs.mouseButtons != 0) ReadMouse();
    gs.lastKey.clear();
    gs.mouseButtons = 0;
}

// The clock falls back to 0 at midnight. A pause of 0.3 begun at 86399.9 would wait for 86400.2,
// which never comes, so a reading below the start also ends it.
void Pause(double seconds) {
    const double start = SecondsSinceMidnight();
    const double startAgain = SecondsSinceMidnight();
    for (;;) {
        const double now = SecondsSinceMidnight();
        if (now >= start + seconds || now < startAgain) return;
    }
}

bool IsSoundKey(const std::string& key) { return key == "S" || key == "s"; }
