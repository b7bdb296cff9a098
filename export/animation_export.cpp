// The frame-picture export and the sprite-sheet export.
#include "export/animation_export.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "export/grab_and_save.h"
#include "export/playback_pause.h"
#include "platform/canvas/canvas.h"
#include "platform/image.h"
#include "platform/image_file.h"
#include "platform/input.h"
#include "platform/window.h"
#include "pose/pose_table.h"
#include "render/draw_figure.h"

// "animout1.png" for frame 1, and so on.
static std::string FramePictureName(int frame) {
    return "animout" + std::to_string(frame) + ".png";
}

static std::string FramePicturePath(int frame) {
    return ".\\" + FramePictureName(frame);
}

std::vector<std::string> ExportFramePictures(void (*pauseAfterFrame)()) {
    std::vector<std::string> failed;
    std::future<bool> written;
    int writtenFrame = 0;
    // Each file is written while the pause after its frame runs and the next frame is drawn; it
    // is done before the next present, so the files still come one per present, in order.
    auto gatherWritten = [&] {
        if (written.valid() && !written.get()) failed.push_back(FramePictureName(writtenFrame));
    };
    for (int frame = firstFrameRow; frame <= lastFrameRow; frame++) {
        ClearCanvas();
        DrawFrame(frame);
        gatherWritten();
        Flip();
        // The window follows the current frame's head point as drawing frame k left it.
        written = GrabAndSaveInBackground(SnapshotWindow(), FramePicturePath(frame));
        writtenFrame = frame;
        pauseAfterFrame();
    }
    gatherWritten();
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

// The scaled copy of the sheet, drawn over the top-left of the screen.
static void DrawSmallSheet(const Image& sheet) {
    DrawImageStretched(sheet, smallSheetArea.x, smallSheetArea.y, smallSheetArea.width,
                       smallSheetArea.height);
}

std::vector<std::string> ExportSpriteSheets() {
    WaitForRelease(mouseLeft);
    ClearCanvas();
    for (int frame = firstFrameRow; frame <= lastFrameRow; frame++) {
        const JointPoint at = sheetPositions[frame - firstFrameRow];
        DrawFrameAt(frame, at.x, at.y);
    }
    Flip();
    Flip();
    // Filtered, so that it is scaled bilinearly like the sheet loaded back; the file is the same.
    Image picture = ReadBack(sheetArea.x, sheetArea.y, sheetArea.width, sheetArea.height);
    picture.filtered = true;
    const auto grabbed = std::make_shared<const Image>(std::move(picture));
    std::vector<std::uint8_t> sheetBytes;
    std::future<bool> sheetWritten =
        SaveInBackground(grabbed, ".\\bigspritesheet.png", &sheetBytes);

    // The scaled copy is drawn from the sheet loaded back from its file, masked and filtered. A
    // written file holds exactly the picture grabbed, so the copy is drawn from that picture while
    // the file is written, and the file is loaded back while the small sheet is written; it then
    // only has to match. A file that still holds the bytes just written decodes to the picture
    // they were encoded from (the encoding is lossless), so only a file that differs is decoded.
    // When the file was not written (an older one may still stand there) or does not load, the
    // grabbed picture is the right one anyway. When the file holds another picture (replaced
    // meanwhile), the sheet is put back and the copy drawn again from the file. The copy is what
    // the next present shows, so it is encoded while the big sheet is written; its file is
    // written only after that present.
    DrawSmallSheet(*grabbed);
    const std::shared_ptr<const std::vector<std::uint8_t>> smallFile =
        GrabAndEncode(smallSheetArea);
    std::vector<std::string> failed;
    const bool sheetOk = sheetWritten.get();
    if (!sheetOk) failed.push_back("bigspritesheet.png");
    Flip();
    std::future<bool> smallWritten = SaveEncodedInBackground(smallFile, ".\\spritesheet.png");
    if (sheetOk && !FileHolds(".\\bigspritesheet.png", sheetBytes)) {
        const std::optional<Image> loaded = LoadImage(".\\bigspritesheet.png", imageDefaultFlags);
        if (loaded && !SamePicture(*loaded, *grabbed)) {
            smallWritten.get();
            DrawImage(*grabbed, sheetArea.x, sheetArea.y);
            DrawSmallSheet(*loaded);
            Flip();
            smallWritten = GrabAndSaveInBackground(smallSheetArea, ".\\spritesheet.png");
        }
    }
    if (!smallWritten.get()) failed.push_back("spritesheet.png");
    return failed;
}
