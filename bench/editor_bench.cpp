// The cost of one editor frame, drawn and presented on the headless back end (whose flip does not
// sleep), beside the floor it is measured against: one plain clear of a buffer the size of the
// window. An idle frame repeats the one before; a moving frame turns the neck in every frame; a
// frame from scratch is drawn with the canvas's record of the previous frame forgotten.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/editor_loop.h"
#include "bench/editor_session.h"
#include "platform/canvas/canvas_present.h"
#include "platform/canvas/canvas_internal.h"
#include "platform/image.h"
#include "render/draw_figure.h"
#include "tests/fixtures/fixture_figures.h"

namespace {

// The floor: a memset of the whole 1022 x 720 x 4 buffer.
void BM_ClearFloor(benchmark::State& state) {
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(windowWidth) * windowHeight * 4);
    for (auto _ : state) {
        std::memset(buffer.data(), 0, buffer.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearFloor);

// One pass of the editor loop per iteration.
void RunEditorPasses(benchmark::State& state, EditorInput input, bool fromScratch) {
    StartEditorSession(input);
    if (!RunEditorPass()) state.SkipWithError("the editor loop ended");
    for (auto _ : state) {
        if (fromScratch) ForgetRecordedFrame();
        if (!RunEditorPass()) state.SkipWithError("the editor loop ended");
    }
}

void BM_IdleEditorFrame(benchmark::State& state) {
    RunEditorPasses(state, EditorInput::idle, false);
}
BENCHMARK(BM_IdleEditorFrame);

void BM_MovingEditorFrame(benchmark::State& state) {
    RunEditorPasses(state, EditorInput::neckHeld, false);
}
BENCHMARK(BM_MovingEditorFrame);

void BM_EditorFrameFromScratch(benchmark::State& state) {
    RunEditorPasses(state, EditorInput::idle, true);
}
BENCHMARK(BM_EditorFrameFromScratch);

// The large figure alone, drawn over and over without a clear.
void BM_DrawFigure(benchmark::State& state) {
    StartEditorSession(EditorInput::idle);
    for (auto _ : state) {
        DrawFrame(1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawFigure);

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
BENCHMARK(BM_ClearRedrawAndCompare);

}  // namespace
