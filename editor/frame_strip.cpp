// The frame strip along y 600: nine frame buttons, copy and paste through a one-frame clipboard,
// playing the frames once or in a loop, and the two export buttons.
#include <string>

#include "editor/editor_sections.h"
#include "editor/status_message.h"
#include "export/animation_export.h"
#include "export/playback_pause.h"
#include "platform/canvas/canvas.h"
#include "platform/input.h"
#include "platform/window.h"
#include "pose/pose_table.h"
#include "render/draw_figure.h"

static ControlArea HitArea(int left, int right) {
    return {left, right, stripTop, stripTop + stripHeight};
}

static bool CommandHit(CommandButton button) {
    const StripButton& strip = commandButtons[button];
    return ButtonDownInside(mouseLeft, HitArea(strip.x, strip.hitRight));
}

// White rectangles, then black labels 5 pixels in, then white again.
static void DrawStrip() {
    SetColour(255, 255, 255);
    for (int frame = firstFrameRow; frame <= lastFrameRow; frame++) {
        const ButtonRect r = FrameButtonRect(frame);
        DrawFilledRect(r.x, r.y, r.width, r.height);
    }
    for (const StripButton& button : commandButtons) {
        DrawFilledRect(button.x, stripTop, button.width, stripHeight);
    }
    SetColour(0, 0, 0);
    for (int frame = firstFrameRow; frame <= lastFrameRow; frame++) {
        DrawText(DigitLabel(frame), FrameButtonRect(frame).x + 5, stripTop + 3);
    }
    for (const StripButton& button : commandButtons) {
        DrawText(button.label, button.x + 5, stripTop + 3);
    }
    SetColour(255, 255, 255);
}

// Frames 1 to 9 once, each shown for one present and one pause. Reads no input.
static void PlayFrames() {
    for (int frame = firstFrameRow; frame <= lastFrameRow; frame++) {
        ClearCanvas();
        DrawFrame(frame);
        Flip();
        PlaybackPause();
    }
    statusMessage = "animation has played";
}

// Frames 1 to 9 over and over until Escape or a mouse button; the frame in which the stop is
// seen is still shown. Keys pressed meanwhile are thrown away.
static void RepeatAnimation() {
    WaitForRelease(mouseLeft);
    // Set when Escape or a mouse button is seen.
    bool stopRequested = false;
    do {
        for (int frame = firstFrameRow; frame <= lastFrameRow && !stopRequested; frame++) {
            ClearCanvas();
            DrawText("PRESS ESCAPE OR CLICK MOUSE TO EXIT", 20, 20);
            if (KeyHits(keyEscape) > 0) stopRequested = true;
            if (MouseButtonDown(mouseLeft)) stopRequested = true;
            if (MouseButtonDown(mouseRight)) stopRequested = true;
            FlushKeys();
            DrawFrame(frame);
            Flip();
            PlaybackPause();
        }
    } while (!stopRequested);
    statusMessage = "animation has played";
}

static void CopyFrame() {
    for (int column = 0; column < Column::copiedCount; column++) {
        ClipTable[1][column] = PoseTable[currentRow][column];
    }
    statusMessage = "Frame has been copied";
}

static void PasteFrame() {
    for (int column = 0; column < Column::copiedCount; column++) {
        PoseTable[currentRow][column] = ClipTable[1][column];
    }
    statusMessage = "Frame has been pasted";
}

void FrameStrip() {
    DrawStrip();
    if (CommandHit(rpgExport)) {
        const std::vector<std::string> failed = ExportSpriteSheets();
        statusMessage = failed.empty() ? "spritesheet.png and bigspriyesheet.png has been created"
                                       : WriteFailureMessage(failed);
    }
    if (CommandHit(playFrames)) PlayFrames();
    if (CommandHit(repeatAnim)) RepeatAnimation();
    if (CommandHit(exportPictures)) {
        const std::vector<std::string> failed = ExportFramePictures();
        statusMessage =
            failed.empty() ? "animout(1-9).png have been created" : WriteFailureMessage(failed);
    }
    DrawText("1-9 Animation frame", 20, 630);
    for (int frame = firstFrameRow; frame <= lastFrameRow; frame++) {
        const ButtonRect r = FrameButtonRect(frame);
        if (ButtonDownInside(mouseLeft, HitArea(r.x, r.x + r.width))) {
            currentRow = frame;
            statusMessage = "Frame " + std::to_string(frame);
        }
    }
    if (CommandHit(copyFrame)) CopyFrame();
    if (CommandHit(pasteFrame)) PasteFrame();
}
