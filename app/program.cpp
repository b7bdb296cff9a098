// The start-up sequence, in its order.
#include "app/program.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/editor_loop.h"
#include "app/title_screen.h"
#include "editor/status_message.h"
#include "platform/canvas.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/window.h"
#include "pose/pose_table.h"
#include "render/figure_set.h"

// Loads figure set 1. A file that is missing or damaged leaves its slot empty; the user hears
// which one, on stderr and on the status line.
static void LoadStartFigureSet() {
    const std::vector<std::string> failed = LoadFigureSet(1, PartialSet::take);
    for (const std::string& file : failed) {
        std::fprintf(stderr, "vorniska: %s is missing or damaged; that part is not drawn\n",
                     file.c_str());
    }
    if (failed.empty()) return;
    statusMessage = failed.front() + " is missing or damaged";
    if (failed.size() > 1) statusMessage += " (and " + std::to_string(failed.size() - 1) + " more)";
}

int RunProgram() {
    if (!OpenWindow()) return 1;
    LoadStartFigureSet();
    RunTitleScreen();
    SeedRandom(titleCounter);
    // The click that ended the title must not reach the editor.
    FlushMouse();
    ClearCanvas();
    InitPoseTable();
    return RunEditorLoop();
}
