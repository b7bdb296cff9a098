// The start-up sequence, in its order.
#include "app/program.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/editor_loop.h"
#include "app/title_screen.h"
#include "editor/status_message.h"
#include "platform/canvas/canvas.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/window.h"
#include "pose/pose_table.h"
#include "render/figure_set.h"

// Loads figure set 1. A file that cannot be loaded leaves its slot empty; the user hears which
// one and why, on stderr and on the status line.
static void LoadStartFigureSet() {
    const std::vector<FigureFileFailure> failed = LoadFigureSet(1, PartialSet::take);
    for (const FigureFileFailure& failure : failed) {
        std::fprintf(stderr, "vorniska: %s; that part is not drawn\n",
                     DescribeFailure(failure).c_str());
    }
    if (failed.empty()) return;
    statusMessage = DescribeFailure(failed.front());
    if (failed.size() > 1) statusMessage += " (and " + std::to_string(failed.size() - 1) + " more)";
}

// Start-up with the title's frame count as shown, or as fixed by the measuring tools.
static int RunFromStart(int windowScale, std::optional<std::int32_t> fixedTitleCount) {
    if (!OpenWindow(windowScale)) return 1;
    LoadStartFigureSet();
    RunTitleScreen();
    if (fixedTitleCount) titleCounter = *fixedTitleCount;
    SeedRandom(titleCounter);
    // The click that ended the title must not reach the editor.
    FlushMouse();
    ClearCanvas();
    InitPoseTable();
    return RunEditorLoop();
}

int RunProgram(int windowScale) {
    return RunFromStart(windowScale, std::nullopt);
}

int RunProgramWithTitleCount(std::int32_t titleCount) {
    return RunFromStart(desktopWindowScale, titleCount);
}
