// Where to press each control of the editor: the middle of the rectangle the program draws it in
// (of its click area, for the dummy's parts), from the program's own tables. Every test,
// benchmark and tool that drives the editor presses here; tests/sessions/print_control_places
// writes the same places out for the shell, Python and JavaScript tests.
#pragma once

#include "editor/editor_sections.h"
#include "platform/input.h"

constexpr ScreenPoint MiddleOf(const ButtonRect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

constexpr ScreenPoint FramePlace(int frame) {
    return MiddleOf(FrameButtonRect(frame));
}

constexpr ScreenPoint FigurePlace(int folder) {
    return MiddleOf(FigureButtonRect(folder));
}

constexpr ScreenPoint CommandPlace(CommandButton button) {
    const StripButton& b = commandButtons[button];
    return MiddleOf({b.x, stripTop, b.width, stripHeight});
}

// The middle of the part of a command's hit area beyond its drawn rectangle (RPG EXPORT's
// reaches 10 pixels further), where a press still works.
constexpr ScreenPoint CommandReachPlace(CommandButton button) {
    const StripButton& b = commandButtons[button];
    return {(b.x + b.width + b.hitRight) / 2, stripTop + stripHeight / 2};
}

constexpr ScreenPoint PresetPlace(Preset preset) {
    return MiddleOf({presetX[preset], presetTop, presetWidth, presetHeight});
}

// The middle of the click area on the dummy that turns this pose column.
inline ScreenPoint DummyPlace(int column) {
    for (const BodyPartArea& part : bodyPartAreas) {
        if (part.column == column) {
            return {(part.area.left + part.area.right) / 2, (part.area.top + part.area.bottom) / 2};
        }
    }
    return {};
}

// Over the large figure's part of the window, where no control is.
constexpr ScreenPoint emptyPlace = {600, 100};
