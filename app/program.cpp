// The start-up sequence, in its order.
#include "app/program.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/editor_loop.h"
#include "app/title_screen.h"
#include "editor/status_message.h"
#include "platform/canvas/canvas.h"
#include "platform/image_file.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/window.h"
#include "pose/pose_table.h"
#include "render/figure_set.h"

bool OpenWindowAndFirstSet(int windowScale) {
    // Before the window shows: by then what a killed run left behind here is gone.
    RemoveLeftoverTemporaryFiles(".");
    if (!OpenWindow(windowScale)) return false;
    const std::vector<FigureFileFailure> failed = LoadFigureSet(1, PartialSet::take);
    for (const FigureFileFailure& failure : failed) {
        std::fprintf(stderr, "vorniska: %s; that part is not drawn\n",
                     DescribeFailure(failure).c_str());
    }
    if (failed.empty()) return true;
    statusMessage = DescribeFailure(failed.front());
    if (failed.size() > 1) statusMessage += " (and " + std::to_string(failed.size() - 1) + " more)";
    return true;
}

void StartEditor(std::int32_t seed) {
    SeedRandom(seed);
    // The click that ended the title must not reach the editor.
    FlushMouse();
    ClearCanvas();
    InitPoseTable();
}

int RunProgram(int windowScale) {
    if (!OpenWindowAndFirstSet(windowScale)) return 1;
    RunTitleScreen();
    StartEditor(titleCounter);
    return RunEditorLoop();
}
