// The frame-picture export and the sprite-sheet export.
#include "export/animation_export.h"

#include <array>
#include <optional>

#include "export/grab_and_save.h"
#include "export/playback_pause.h"
#include "platform/canvas.h"
#include "platform/image_file.h"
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
    {80, 50},
    {230, 50},
    {380, 50},
    {530, 50},
    {80, 250},
    {230, 250},
    {380, 250},
    {530, 250},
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
    Image grabbed;
    const bool sheetWritten = GrabAndSave(sheetArea, ".\\bigspritesheet.png", grabbed);
    if (!sheetWritten) failed.push_back("bigspritesheet.png");

    // The scaled copy is drawn from the sheet loaded back from its file, masked and filtered.
    // When the file was not written (an older one may still stand there) or does not load, the
    // sheet as it was grabbed takes its place, so the small sheet is right either way.
    std::optional<Image> sheet;
    if (sheetWritten) sheet = LoadImage(".\\bigspritesheet.png", imageDefaultFlags);
    if (!sheet) {
        grabbed.filtered = true;
        sheet = std::move(grabbed);
    }
    DrawImageStretched(*sheet, smallSheetArea.x, smallSheetArea.y, smallSheetArea.width,
                       smallSheetArea.height);
    sheet.reset();  // the reloaded sheet is let go as soon as it is drawn
    Flip();
    if (!GrabAndSave(smallSheetArea, ".\\spritesheet.png")) failed.push_back("spritesheet.png");
    return failed;
}
