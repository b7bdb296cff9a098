// The three sections of the editor frame, each in a file of its own, and the tables of their
// controls (kept here so tests can check every edge, and so editor/control_places.h can say where
// to press each one).
#pragma once

#include <array>
#include <string_view>

#include "editor/control_area.h"
#include "render/figure_set.h"

// The rectangle a button is drawn in.
struct ButtonRect {
    int x;
    int y;
    int width;
    int height;
};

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

// The frame strip along y 600: frame button k (1 to 9) is the square at x 20 + 30 (k - 1), then
// the six command buttons.
constexpr int stripTop = 600;
constexpr int stripHeight = 20;
constexpr ButtonRect FrameButtonRect(int frame) {
    return {20 + 30 * (frame - 1), stripTop, 20, stripHeight};
}

struct StripButton {
    int x;
    int width;
    const char* label;
    // The hit area's right bound; it matches the rectangle except for RPG EXPORT's.
    int hitRight;
};
enum CommandButton { copyFrame, pasteFrame, playFrames, repeatAnim, exportPictures, rpgExport };
inline constexpr std::array<StripButton, 6> commandButtons = {{
    {300, 90, "COPY FRAME", 390},
    {410, 100, "PASTE FRAME", 510},
    {530, 100, "PLAY FRAMES", 630},
    {650, 100, "REPEAT ANIM", 750},
    {770, 120, "EXPORT 9 PNGs", 890},
    {910, 100, "RPG EXPORT", 1020},
}};

// The frame strip: frame buttons, copy and paste, playback and the two exports.
void FrameStrip();

// Figure button n is the square at x 20 + 30 (n - 1), y 490; button 5's hit area is 30 wide.
constexpr ButtonRect FigureButtonRect(int folder) {
    return {20 + 30 * (folder - 1), 490, 20, 20};
}
constexpr ControlArea FigureButtonArea(int folder) {
    const ButtonRect r = FigureButtonRect(folder);
    return {r.x, r.x + (folder == lastFigureFolder ? 30 : 20), r.y, r.y + r.height};
}

// The seven pose presets, drawn at (x, 550, 50, 20); their hit areas reach 20 pixels below, to
// y 590.
enum Preset { stand, jab, funny, legs, legs2, arms, arms2 };
inline constexpr std::array<int, 7> presetX = {20, 90, 160, 230, 300, 370, 440};
constexpr int presetTop = 550;
constexpr int presetWidth = 50;
constexpr int presetHeight = 20;
constexpr int presetHitBottom = 590;

// The figure-set buttons 1 to 5 and the seven pose presets.
void FigureAndPresetButtons();
