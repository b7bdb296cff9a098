// The editor loop's pass, the working-area clamp and the snapshot keys.
#include "app/editor_loop.h"

#include <array>
#include <string>

#include "editor/editor_frame.h"
#include "editor/editor_sections.h"
#include "editor/status_message.h"
#include "export/grab_and_save.h"
#include "platform/canvas/canvas.h"
#include "platform/input.h"
#include "platform/window.h"
#include "pose/pose_table.h"
#include "render/draw_figure.h"
#include "render/figure_set.h"

// Runs the editor one pass at a time: a pass clears the canvas, draws the dummy, the status line
// and the figure, then handles the snapshot keys and flips. The table ties a key to the file it
// writes and the text that reports success, and SaveSnapshot puts the outcome in the shared status
// message. That message is drawn early in a pass, so a snapshot's result shows on the following
// one. A false return from the pass ends the loop.
struct SnapshotKey {
    int keyCode;
    const char* path;
    const char* fileName;
    const char* createdMessage;
};

// Tested in this order every frame.
static constexpr std::array<SnapshotKey, 10> snapshotKeys = {{
    {keySpace, ".\\artout.png", "artout.png", "artout.png created"},
    {keyDigit1 + 8, ".\\artout9.png", "artout9.png", "artout9.png created"},
    {keyDigit1 + 0, ".\\artout1.png", "artout1.png", "artout1.png created"},
    {keyDigit1 + 1, ".\\artout2.png", "artout2.png", "artout2.png created"},
    {keyDigit1 + 2, ".\\artout3.png", "artout3.png", "artout3.png created"},
    {keyDigit1 + 3, ".\\artout4.png", "artout4.png", "artout4.png created"},
    {keyDigit1 + 4, ".\\artout5.png", "artout5.png", "artout5.png created"},
    {keyDigit1 + 5, ".\\artout6.png", "artout6.png", "artout6.png created"},
    {keyDigit1 + 6, ".\\artout7.png", "artout7.png", "artout7.png created"},
    {keyDigit1 + 7, ".\\artout8.png", "artout8.png", "artout8.png created"},
}};

static constexpr const char* instructionLine =
    "    PRESS SPACEBAR or (1,2,3,4,5,6,7,8,9) TO SAVE CURRENT IMAGE TO ARTOUT().PNG";

void KeepHeadInWorkingArea() {
    PoseRow& pose = PoseTable[currentRow];
    // Past the right limit the head wraps round: 901 becomes 70, while 900 stays.
    if (pose[Column::headX] > 900) pose[Column::headX] = 70;
    if (pose[Column::headX] < 70) pose[Column::headX] = 70;
    // The jump lands inside the range, not at its top: 361 becomes 160, while 69 is only raised to
    // 70.
    if (pose[Column::headY] > 360) pose[Column::headY] = 160;
    if (pose[Column::headY] < 70) pose[Column::headY] = 70;
}

void SaveSnapshot(std::string_view path, std::string_view fileName,
                  std::string_view createdMessage) {
    if (GrabAndSave(SnapshotWindow(), path)) {
        statusMessage = createdMessage;
    } else {
        statusMessage = WriteFailureMessage({std::string(fileName)});
    }
}

// Each key hit since the last frame writes its file once; hits that pile up meanwhile are dropped.
static void HandleSnapshotKeys() {
    for (const SnapshotKey& key : snapshotKeys) {
        if (KeyHits(key.keyCode) == 0) continue;
        // Reading the hits uses them up, which is what lets this loop end.
        while (KeyHits(key.keyCode) > 0) {
        }
        SaveSnapshot(key.path, key.fileName, key.createdMessage);
    }
}

bool RunEditorPass() {
    if (KeyHits(keyEscape) > 0) return false;
    if (CloseRequested()) return false;
    ClearCanvas();
    // An empty slot, left by a file that could not be loaded, is skipped.
    if (const auto& dummy = figureSet.Get(FigureSlot::nu)) DrawImage(dummy, dummyX, dummyY);
    SetColour(25, 255, 25);
    DrawText(statusMessage, 320, 650);
    MirrorStatusLine(statusMessage);
    SetColour(255, 255, 255);
    DrawText(instructionLine, 180, 680);
    // A head move made later, in EditorFrame, is drawn as it is and clamped on the next pass.
    KeepHeadInWorkingArea();
    EditorFrame();
    DrawFrame(currentRow);
    // After the drawing, so that the file holds this pass's finished picture.
    HandleSnapshotKeys();
    Flip();
    return true;
}

int RunEditorLoop() {
    while (RunEditorPass()) {
    }
    return 0;
}
