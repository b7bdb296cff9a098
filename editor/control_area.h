// A control's screen rectangle, tested with strict bounds against the mouse while a button is
// down at that moment (its state, not a click), as every control of the editor is.
#pragma once

struct ControlArea {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Whether the mouse is strictly inside the area; reads the position afresh.
bool MouseInside(const ControlArea& area);
// Whether `button` is down now with the mouse strictly inside the area.
bool ButtonDownInside(int button, const ControlArea& area);
