// The three sections of the editor frame, each in a file of its own, and the tables of their
// controls (kept here so tests can check every edge).
#pragma once

#include <array>
#include <string_view>

#include "editor/control_area.h"

// The label of a numbered button (1 to 9): its digit, with no string made in every frame.
inline std::string_view DigitLabel(int n) {
    return std::string_view("0123456789").substr(static_cast<std::size_t>(n), 1);
}

// Where the editor loop draws the dummy nu.png; the click areas lie over it.
constexpr int dummyX = 20;
constexpr int dummyY = 250;

// One click area on the dummy (in screen pixels) and the pose column it turns.
struct BodyPartArea {
    ControlArea area;
    int column;
    const char* message;
};
extern const std::array<BodyPartArea, 10> bodyPartAreas;

// Body-part editing: the left button over a part of the dummy turns it clockwise by one unit per
// frame, the right button counter-clockwise.
void BodyPartEditing();

// The frame strip: frame buttons, copy and paste, playback and the two exports.
void FrameStrip();

// The figure-set buttons 1 to 5 and the seven pose presets.
void FigureAndPresetButtons();
