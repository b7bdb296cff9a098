// The sessions' scripts, pressing where the editor's own tables put each control.
#include "tests/sessions/sessions.h"

#include "editor/control_places.h"
#include "pose/pose_table.h"

InputScript FixedSession() {
    InputScript script;
    script.AtFrame(0).Key(keyEnter);
    script.Hold(2, 18, DummyPlace(Column::neckAngle));
    script.Click(22, FramePlace(2));
    script.Hold(25, 20, DummyPlace(Column::lowerRightArmAngle), mouseRight);
    script.Click(46, CommandPlace(copyFrame));
    script.Click(48, FigurePlace(3));
    // Digit keys are offsets from keyDigit1, so + 2 presses 3 here and + 4 below presses 5.
    script.AtFrame(55).Key(keySpace).AtFrame(56).Key(keyDigit1 + 2);
    script.Hold(60, 10, PresetPlace(funny));
    script.Click(72, FramePlace(6));
    script.Click(74, CommandPlace(pasteFrame));
    script.Click(77, CommandPlace(exportPictures));
    // The exports run for many frames each; the next click waits until they are done.
    script.Click(200, FigurePlace(5));
    script.AtFrame(205).Key(keyDigit1 + 4);
    script.Click(300, CommandPlace(rpgExport));
    // Escape ends the session, 200 frames after the RPG export click, which leaves that export
    // time to run.
    script.AtFrame(500).Key(keyEscape);
    return script;
}

// Every frame after the title is counted from titleFrames, so a longer title shifts the whole
// script. With titleFrames 10 and neckTaps 3, the taps fall at 13, 15 and 17, Space at 21 and
// Escape at 151.
InputScript PageSession(int titleFrames, int neckTaps, int figureSet) {
    InputScript script;
    script.AtFrame(titleFrames).Key(keyEnter);
    int frame = titleFrames + 3;
    // Steps of two frames leave a frame between single-frame taps, so each counts as its own
    // press.
    for (int tap = 0; tap < neckTaps; tap++, frame += 2) {
        script.Click(frame, DummyPlace(Column::neckAngle));
    }
    script.AtFrame(frame + 2).Key(keySpace);
    script.Click(frame + 4, CommandPlace(exportPictures));
    // Each export gets 60 frames before the next click.
    script.Click(frame + 64, CommandPlace(rpgExport));
    script.Click(frame + 124, FigurePlace(figureSet));
    script.AtFrame(frame + 128).Key(keyDigit1 + 1);
    script.AtFrame(frame + 132).Key(keyEscape);
    return script;
}
