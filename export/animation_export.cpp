// The frame-picture export and the sprite-sheet export.
#include "export/animation_export.h"

#include <array>

#include "export/grab_and_save.h"
#include "export/playback_pause.h"
#include "platform/canvas.h"
#include "platform/input.h"
#include "platform/window.h"
#include "pose/pose_table.h"
#include "render/draw_figure.h"

std::vector<std::string> ExportFramePictures() {
    std::vector<std::string> failed;
    for (int frame = firstFrameRow; frame <= lastFrameRow; frame++) {
        ClearCanvas();
        DrawFrame(frame);
        Flip();
        // The window follows the current frame's head point as drawing frame k left it.
        const std::string name = "animout" + std::to_string(frame) + ".png";
        if (!GrabAndSave(SnapshotWindow(), ".\\" + name)) failed.push_back(name);
        PlaybackPause();
    }
    return failed;
}

// Where each frame's head point goes on the sheet: rows of four, 150 across and 200 down.
static constexpr std::array<JointPoint, 9> sheetPositions = {{
    {80, 50}, {230, 50}, {380, 50}, {530, 50},
    {80, 250}, {230, 250}, {380, 250}, {530, 250},
    {80, 450},
}};
static constexpr PixelRect sheetArea = {0, 0, 650, 610};
static constexpr PixelRect smallSheetArea = {0, 0, 220, 200};

std::vector<std::string> ExportSpriteSheets() {
    std::vector<std::string> failed;
    WaitForRelease(mouseLeft);
    ClearCanvas();
    for (int frame = firstFrameRow; frame <= lastFrameRow; frame++) {
        const JointPoint at = sheetPositions[frame - firstFrameRow];
        DrawFrameAt(frame, at.x, at.y);
    }
    Flip();
    Flip();
    // The scaled copy is drawn from the sheet as it was read back for the file. Those are the
    // very pixels the file holds, so loading the file back would only cost time (a fifth of the
    // export), and they are right even when the file could not be written.
    Image sheet;
    if (!GrabAndSave(sheetArea, ".\\bigspritesheet.png", sheet)) {
        failed.push_back("bigspritesheet.png");
    }
    sheet.filtered = true;
    DrawImageStretched(sheet, smallSheetArea.x, smallSheetArea.y, smallSheetArea.width,
                       smallSheetArea.height);
    Flip();
    if (!GrabAndSave(smallSheetArea, ".\\spritesheet.png")) failed.push_back("spritesheet.png");
    return failed;
}
