// A control's screen rectangle and its hit tests, with strict bounds against the mouse while a
// button is down at that moment (its state, not a click), as every control of the editor is.
#pragma once

#include "platform/input.h"

struct ControlArea {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Whether the mouse is strictly inside the area; reads the position afresh.
inline bool MouseInside(const ControlArea& area) {
    const int x = MouseX();
    const int y = MouseY();
    return area.left < x && x < area.right && area.top < y && y < area.bottom;
}

// Whether `button` is down now with the mouse strictly inside the area. In line, since an editor
// frame asks this some fifty times, nearly always with no button down.
inline bool ButtonDownInside(int button, const ControlArea& area) {
    return MouseButtonDown(button) && MouseInside(area);
}
