// The figure-set buttons 1 to 5, which swap the body-part images, and the seven pose presets,
// which stand, randomly vary or turn parts of the current pose.
#include <string>
#include <vector>

#include "editor/editor_sections.h"
#include "editor/status_message.h"
#include "platform/canvas/canvas.h"
#include "platform/input.h"
#include "pose/pose_routines.h"
#include "pose/pose_table.h"
#include "render/figure_set.h"

static void TurnLegs(int rightChange, int leftChange) {
    PoseTable[currentRow][Column::upperRightLegAngle] += rightChange;
    PoseTable[currentRow][Column::upperLeftLegAngle] += leftChange;
}

static void TurnArms(int rightChange, int leftChange) {
    PoseTable[currentRow][Column::upperRightArmAngle] += rightChange;
    PoseTable[currentRow][Column::upperLeftArmAngle] += leftChange;
}

struct PresetButton {
    Preset place;
    const char* label;
    const char* message;
    void (*action)();
};

static const std::array<PresetButton, 7> presetButtons = {{
    {stand, "STAND", "Figure stand", [] { ResetStance(); }},
    // One press gives one random change, on release, however long the button is held.
    {jab, " JAB", "Figure Jab",
     [] {
         WaitForRelease(mouseLeft);
         VaryPose(currentRow);
     }},
    {funny, "FUNNY", "Figure Funny", [] { VaryPose(currentRow); }},
    {legs, "LEGS", "Figure Legs", [] { TurnLegs(+1, +1); }},
    {legs2, "LEGS2", "Figure Legs2", [] { TurnLegs(+1, -1); }},
    {arms, "ARMS", "Figure arms", [] { TurnArms(+1, +1); }},
    {arms2, "ARMS2", "Figure arms2", [] { TurnArms(+1, -1); }},
}};

// Loads folder n; a set with a file that cannot be loaded is not taken, and the status line says
// which file stopped it and why.
static void SwitchFigureSet(int folder) {
    const std::vector<FigureFileFailure> failed = LoadFigureSet(folder, PartialSet::keepShown);
    const std::string figure = "Figure " + std::to_string(folder);
    statusMessage =
        failed.empty() ? figure : figure + " not loaded: " + DescribeFailure(failed.front());
}

void FigureAndPresetButtons() {
    SetColour(255, 255, 255);
    for (int folder = firstFigureFolder; folder <= lastFigureFolder; folder++) {
        const ButtonRect r = FigureButtonRect(folder);
        DrawFilledRect(r.x, r.y, r.width, r.height);
    }
    SetColour(0, 0, 0);
    for (int folder = firstFigureFolder; folder <= lastFigureFolder; folder++) {
        const ButtonRect r = FigureButtonRect(folder);
        DrawText(DigitLabel(folder), r.x + 5, r.y + 3);
    }
    SetColour(255, 255, 255);
    DrawText("You Can HOLD FUNNY", 20, 580);

    for (int folder = firstFigureFolder; folder <= lastFigureFolder; folder++) {
        if (ButtonDownInside(mouseLeft, FigureButtonArea(folder))) SwitchFigureSet(folder);
    }
    for (const PresetButton& preset : presetButtons) {
        const int x = presetX[preset.place];
        SetColour(255, 255, 255);
        DrawFilledRect(x, presetTop, presetWidth, presetHeight);
        SetColour(0, 0, 0);
        DrawText(preset.label, x + 4, presetTop + 3);
        SetColour(255, 255, 255);
        if (ButtonDownInside(mouseLeft, {x, x + presetWidth, presetTop, presetHitBottom})) {
            preset.action();
            statusMessage = preset.message;
        }
    }
}
