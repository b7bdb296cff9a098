// The cost of one idle editor frame and of one frame with a body part held, measured over whole
// program runs on the headless back end (whose flip does not sleep), and of the figure drawing
// and presenting steps on their own.
#include <benchmark/benchmark.h>

#include "app/program.h"
#include "platform/canvas.h"
#include "platform/headless/headless_script.h"
#include "platform/input.h"
#include "platform/random.h"
#include "pose/pose_table.h"
#include "render/draw_figure.h"
#include "render/figure_set.h"
#include "tests/fixtures/fixture_figures.h"

namespace {

constexpr int benchFrames = 600;

// Runs the program from the title to Escape after `benchFrames` editor frames.
void RunFrames(benchmark::State& state, bool holdNeck) {
    ProcessFixtureStudio();
    for (auto _ : state) {
        InputScript script;
        script.AtFrame(0).Key(keyEnter);
        if (holdNeck) script.AtFrame(2).Move(93, 283).Press(mouseLeft);
        script.AtFrame(benchFrames).Release(mouseLeft).Key(keyEscape);
        SetInputScript(script);
        benchmark::DoNotOptimize(RunProgram());
    }
    state.SetItemsProcessed(state.iterations() * benchFrames);
}

void BM_IdleEditorFrames(benchmark::State& state) {
    RunFrames(state, false);
}
BENCHMARK(BM_IdleEditorFrames)->Unit(benchmark::kMillisecond);

void BM_EditorFramesWithNeckHeld(benchmark::State& state) {
    RunFrames(state, true);
}
BENCHMARK(BM_EditorFramesWithNeckHeld)->Unit(benchmark::kMillisecond);

void BM_DrawFigure(benchmark::State& state) {
    ProcessFixtureStudio();
    LoadFigureSet(1, PartialSet::take);
    SeedRandom(1);
    InitPoseTable();
    for (auto _ : state) {
        DrawFrame(1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawFigure)->Unit(benchmark::kMicrosecond);

// A full-window redraw of the same picture: clear, redraw, find what changed (nothing).
void BM_ClearRedrawAndCompare(benchmark::State& state) {
    const Image block = SolidImage(170, 200, {200, 180, 90});
    for (auto _ : state) {
        ClearCanvas();
        DrawImage(block, 20, 250);
        DrawFilledRect(20, 600, 990, 20);
        DrawText("PRESS SPACEBAR or (1,2,3,4,5,6,7,8,9) TO SAVE CURRENT IMAGE TO ARTOUT().PNG", 180,
                 680);
        benchmark::DoNotOptimize(TakeChangedRect());
    }
}
BENCHMARK(BM_ClearRedrawAndCompare)->Unit(benchmark::kMicrosecond);

}  // namespace
