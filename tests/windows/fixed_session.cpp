// One fixed editing session on the headless back end, run in the current folder (a copy of the
// shipped figure sets): posing, a figure switch, snapshots, presets and both exports. Built for
// Linux and for Windows, so the files the two builds write can be compared byte for byte.
#include "app/program.h"
#include "platform/headless/headless_script.h"
#include "platform/input.h"

namespace {

// Presses the left or right button at (x, y) at the start of `frame` and lets go `frames` later.
void Hold(InputScript& script, int frame, int frames, int x, int y, int button = mouseLeft) {
    script.AtFrame(frame).Move(x, y).Press(button);
    script.AtFrame(frame + frames).Release(button);
}

}  // namespace

int main() {
    InputScript script;
    script.AtFrame(0).Key(keyEnter);
    Hold(script, 2, 18, 93, 283);                // the dummy's neck
    Hold(script, 22, 1, 60, 610);                // frame 2
    Hold(script, 25, 20, 126, 330, mouseRight);  // its lower right arm, the other way
    Hold(script, 48, 1, 90, 500);                // figure 3
    script.AtFrame(55).Key(keySpace).AtFrame(56).Key(keyDigit1 + 2);
    Hold(script, 60, 10, 185, 560);  // FUNNY: random changes from the title's seed
    Hold(script, 75, 1, 830, 610);   // EXPORT 9 PNGs
    Hold(script, 200, 1, 150, 500);  // figure 5
    script.AtFrame(205).Key(keyDigit1 + 4);
    Hold(script, 300, 1, 960, 610);  // RPG EXPORT
    script.AtFrame(500).Key(keyEscape);
    SetInputScript(script);
    return RunProgram();
}
