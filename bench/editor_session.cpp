// The editor's start-up, as the program runs it after the title screen, on the headless back end.
#include "bench/editor_session.h"

#include <cstdlib>

#include "app/program.h"
#include "editor/control_places.h"
#include "platform/headless/headless_script.h"
#include "platform/input.h"
#include "pose/pose_table.h"
#include "render/figure_set.h"
#include "tests/fixtures/fixture_figures.h"

// The press comes after the start-up flush of the mouse. A script event this far off keeps the
// script from running out (which would end the program).
static constexpr int farOffFrame = 1 << 30;

// Every slot of the fixture set loaded: a benchmark of a figure with parts missing would
// measure less than it says.
static bool WholeSetShown() {
    for (const auto& slot : figureSet.slots) {
        if (!slot) return false;
    }
    return true;
}

void StartEditorSession(EditorInput input) {
    ProcessFixtureStudio();
    ResetProgramState();
    InputScript script;
    if (input == EditorInput::neckHeld) {
        script.AtFrame(1).Move(DummyPlace(Column::neckAngle)).Press(mouseLeft);
    }
    script.AtFrame(farOffFrame).Call([] {});
    SetInputScript(script);
    if (!OpenWindowAndFirstSet() || !WholeSetShown()) std::abort();
    StartEditor(1);
}
