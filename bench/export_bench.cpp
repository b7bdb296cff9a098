// The cost of the two exports without their waits: RPG EXPORT's whole action (its presents are
// nearly free on the headless back end), EXPORT 9 PNGs' per-frame work without the playback
// pauses, one playback pause on its own, and the steps of the sprite sheet separately so a slow
// export shows where its time goes. Every benchmark runs in a fixture studio with the start poses.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "export/animation_export.h"
#include "export/grab_and_save.h"
#include "export/playback_pause.h"
#include "platform/canvas.h"
#include "platform/headless/headless_script.h"
#include "platform/random.h"
#include "platform/window.h"
#include "pose/pose_table.h"
#include "render/draw_figure.h"
#include "render/figure_set.h"
#include "tests/fixtures/fixture_figures.h"

namespace {

// The program's state for the whole run, in the process's fixture studio.
struct BenchStudio {
    BenchStudio() {
        ProcessFixtureStudio();
        SetInputScript(InputScript{});  // no button down, so RPG EXPORT's wait ends at once
        OpenWindow();
        SeedRandom(1);
        InitPoseTable();
        if (!LoadFigureSet(1, PartialSet::take).empty()) std::abort();
    }
};

void UseStudio() {
    static BenchStudio studio;
}

// With --benchmark_repetitions, the fastest repetition: on a shared machine the least disturbed.
double Fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

// Something like the editor pass that comes before a click: the buttons and the large figure,
// presented. The canvas may skip drawing a picture that repeats the previous one, so without
// this each iteration would find the export's own picture still there, as a real export never
// does.
void ShowEditorLikeFrame(benchmark::State& state) {
    state.PauseTiming();
    ClearCanvas();
    DrawFilledRect(20, 600, 1000, 20);
    DrawFrame(currentRow);
    Flip();
    state.ResumeTiming();
}

// Drawing the sheet lifts the current frame's head point; putting it back keeps every iteration
// the same work.
void RestoreCurrentFrame(const PoseRow& saved) {
    PoseTable[currentRow] = saved;
}

void BM_SpriteSheetExport(benchmark::State& state) {
    UseStudio();
    const PoseRow saved = PoseTable[currentRow];
    for (auto _ : state) {
        ShowEditorLikeFrame(state);
        benchmark::DoNotOptimize(ExportSpriteSheets());
        RestoreCurrentFrame(saved);
    }
}
BENCHMARK(BM_SpriteSheetExport)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// EXPORT 9 PNGs as it runs, less its nine playback pauses.
void BM_FramePicturesWithoutPauses(benchmark::State& state) {
    UseStudio();
    const PoseRow saved = PoseTable[currentRow];
    for (auto _ : state) {
        ShowEditorLikeFrame(state);
        for (int frame = firstFrameRow; frame <= lastFrameRow; frame++) {
            ClearCanvas();
            DrawFrame(frame);
            Flip();
            const std::string path = ".\\animout" + std::to_string(frame) + ".png";
            benchmark::DoNotOptimize(GrabAndSave(SnapshotWindow(), path));
        }
        RestoreCurrentFrame(saved);
    }
}
BENCHMARK(BM_FramePicturesWithoutPauses)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

void BM_PlaybackPause(benchmark::State& state) {
    for (auto _ : state) PlaybackPause();
}
BENCHMARK(BM_PlaybackPause)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The steps of the sprite sheet on their own.

// The nine frames at their sheet positions on a cleared screen.
void DrawSheet() {
    static constexpr int sheetX[9] = {80, 230, 380, 530, 80, 230, 380, 530, 80};
    static constexpr int sheetY[9] = {50, 50, 50, 50, 250, 250, 250, 250, 450};
    ClearCanvas();
    for (int frame = firstFrameRow; frame <= lastFrameRow; frame++) {
        DrawFrameAt(frame, sheetX[frame - 1], sheetY[frame - 1]);
    }
}

void BM_SheetDraw(benchmark::State& state) {
    UseStudio();
    const PoseRow saved = PoseTable[currentRow];
    for (auto _ : state) {
        ShowEditorLikeFrame(state);
        DrawSheet();
        RestoreCurrentFrame(saved);
    }
    benchmark::DoNotOptimize(CanvasPixels());
}
BENCHMARK(BM_SheetDraw)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The big sheet or the small one read back and written.
void BM_SheetGrabAndSave(benchmark::State& state, PixelRect area) {
    UseStudio();
    const PoseRow saved = PoseTable[currentRow];
    DrawSheet();
    RestoreCurrentFrame(saved);
    for (auto _ : state) benchmark::DoNotOptimize(GrabAndSave(area, ".\\bench.png"));
}
BENCHMARK_CAPTURE(BM_SheetGrabAndSave, big, PixelRect{0, 0, 650, 610})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_SheetGrabAndSave, small, PixelRect{0, 0, 220, 200})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

void BM_SheetScaleDown(benchmark::State& state) {
    UseStudio();
    Image sheet = ReadBack(0, 0, 650, 610);
    sheet.filtered = true;
    for (auto _ : state) DrawImageStretched(sheet, 0, 0, 220, 200);
    benchmark::DoNotOptimize(CanvasPixels());
}
BENCHMARK(BM_SheetScaleDown)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
