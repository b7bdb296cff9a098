// Hit tests and the wait for a release.
#include "editor/control_area.h"

#include "platform/input.h"

bool MouseInside(const ControlArea& area) {
    const int x = MouseX();
    const int y = MouseY();
    return area.left < x && x < area.right && area.top < y && y < area.bottom;
}

bool ButtonDownInside(int button, const ControlArea& area) {
    return MouseButtonDown(button) && MouseInside(area);
}
