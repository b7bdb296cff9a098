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

// Figure button n is the square at x 20 + 30 (n - 1), y 490; button 5's hit area is 30 wide.
static int FigureButtonX(int folder) {
    return 20 + 30 * (folder - 1);
}

static ControlArea FigureButtonArea(int folder) {
    const int x = FigureButtonX(folder);
    return {x, x + (folder == lastFigureFolder ? 30 : 20), 490, 510};
}

static void TurnLegs(int rightChange, int leftChange) {
    PoseTable[currentRow][Column::upperRightLegAngle] += rightChange;
    PoseTable[currentRow][Column::upperLeftLegAngle] += leftChange;
}

static void TurnArms(int rightChange, int leftChange) {
    PoseTable[currentRow][Column::upperRightArmAngle] += rightChange;
    PoseTable[currentRow][Column::upperLeftArmAngle] += leftChange;
}

struct PresetButton {
    int x;
    const char* label;
    const char* message;
    void (*action)();
};

// Drawn at (x, 550, 50, 20); the hit areas reach 20 pixels below, to y 590.
static const std::array<PresetButton, 7> presetButtons = {{
    {20, "STAND", "Figure stand", [] { ResetStance(); }},
    // One press gives one random change, on release, however long the button is held.
    {90, " JAB", "Figure Jab",
     [] {
         WaitForRelease(mouseLeft);
         VaryPose(currentRow);
     }},
    {160, "FUNNY", "Figure Funny", [] { VaryPose(currentRow); }},
    {230, "LEGS", "Figure Legs", [] { TurnLegs(+1, +1); }},
    {300, "LEGS2", "Figure Legs2", [] { TurnLegs(+1, -1); }},
    {370, "ARMS", "Figure arms", [] { TurnArms(+1, +1); }},
    {440, "ARMS2", "Figure arms2", [] { TurnArms(+1, -1); }},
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
        DrawFilledRect(FigureButtonX(folder), 490, 20, 20);
    }
    SetColour(0, 0, 0);
    for (int folder = firstFigureFolder; folder <= lastFigureFolder; folder++) {
        DrawText(DigitLabel(folder), FigureButtonX(folder) + 5, 493);
    }
    SetColour(255, 255, 255);
    DrawText("You Can HOLD FUNNY", 20, 580);

    for (int folder = firstFigureFolder; folder <= lastFigureFolder; folder++) {
        if (ButtonDownInside(mouseLeft, FigureButtonArea(folder))) SwitchFigureSet(folder);
    }
    for (const PresetButton& preset : presetButtons) {
        SetColour(255, 255, 255);
        DrawFilledRect(preset.x, 550, 50, 20);
        SetColour(0, 0, 0);
        DrawText(preset.label, preset.x + 4, 553);
        SetColour(255, 255, 255);
        if (ButtonDownInside(mouseLeft, {preset.x, preset.x + 50, 550, 590})) {
            preset.action();
            statusMessage = preset.message;
        }
    }
}
