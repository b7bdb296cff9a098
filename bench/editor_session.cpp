// The editor's start-up, as the program runs it after the title screen, on the headless back end.
#include "bench/editor_session.h"

#include <cstdlib>

#include "editor/status_message.h"
#include "platform/canvas/canvas.h"
#include "platform/headless/headless_script.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/window.h"
#include "pose/pose_table.h"
#include "render/figure_set.h"
#include "tests/fixtures/fixture_figures.h"

// Where the dummy's neck is on the screen.
static constexpr int neckX = 93, neckY = 283;
// The press comes after the start-up flush of the mouse. A script event this far off keeps the script from running out (which would end the program).
static constexpr int farOffFrame = 1 << 30;

void StartEditorSession(EditorInput input) {
    ProcessFixtureStudio();
    InputScript script;
    if (input == EditorInput::neckHeld) script.AtFrame(1).Move(neckX, neckY).Press(mouseLeft);
    script.AtFrame(farOffFrame).Call([] {});
    SetInputScript(script);
    if (!OpenWindow() || !LoadFigureSet(1, PartialSet::take).empty()) std::abort();
    statusMessage = "Ready To Begin";
    SeedRandom(1);
    FlushMouse();
    ClearCanvas();
    InitPoseTable();
}
