// SPDX-License-Identifier: GPL-2.0-or-later
// Software interrupt 33h: the driver functions the game calls, on the
// emulated driver.
#include <cstdint>

#include "platform/backend.h"
#include "platform/pc/devices.h"
#include "platform/machine.h"

bool MouseVectorInstalled() { return TheBackend().MouseDriverInstalled(); }

namespace {

// The two masks of function 9 as one list: 16 screen rows, 16 cursor rows.
PointerShape ShapeFromRegisters(const MouseRegisters& r) {
    PointerShape shape;
    shape.hotX = static_cast<std::int16_t>(r.bx);
    shape.hotY = static_cast<std::int16_t>(r.cx);
    for (int row = 0; row < 16; ++row) {
        shape.screenMask[row] = r.esdx[row];
        shape.cursorMask[row] = r.esdx[16 + row];
    }
    return shape;
}

void GetState(MouseRegisters& r) {
    // New host input is taken in first, so the reading is current.
    TheBackend().Poll(PollKind::Mouse);
    MouseDriver& mouse = TheMouse();
    r.bx = mouse.Buttons();
    r.cx = mouse.X();
    r.dx = mouse.Y();
    NoteMouseRead();
}

}  // namespace

void MouseInterrupt(MouseRegisters& r) {
    if (!TheBackend().MouseDriverInstalled()) {
        // The vector points at a bare return: no register changes, so a
        // reset keeps its function number 0 as the "no driver" status.
        return;
    }
    MouseDriver& mouse = TheMouse();
    switch (r.ax) {
        case 0:
            mouse.Reset();
            r.ax = -1;
            r.bx = 2;
            break;
        case 1: mouse.Show(); break;
        case 2: mouse.Hide(); break;
        case 3: GetState(r); break;
        case 4: mouse.SetPosition(r.cx, r.dx); break;
        case 7: mouse.SetHorizontalRange(r.cx, r.dx); break;
        case 8: mouse.SetVerticalRange(r.cx, r.dx); break;
        case 9:
            if (r.esdx != nullptr) mouse.SetShape(ShapeFromRegisters(r));
            break;
        case 15: mouse.SetSensitivity(r.cx, r.dx); break;
        case 16: mouse.HideInRegion(r.cx, r.dx, r.si, r.di); break;
        default: break;  // functions the game never calls
    }
}
