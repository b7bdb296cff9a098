// The cost of the two exports beside what they cannot do without: RPG EXPORT's whole action (its
// presents are nearly free on the headless back end) against libpng encoding its two sheets with
// the same settings; EXPORT 9 PNGs whole against its nine presents and nine pauses, and without
// its pauses; one playback pause on its own; and the steps of the sprite sheet separately so a
// slow export shows where its time goes. Every benchmark starts the editor afresh in the fixture
// studio, with no button down (so RPG EXPORT's wait for a release ends at once), and is timed
// by the clock on the wall, since the exports write on a background thread.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/editor_session.h"
#include "export/animation_export.h"
#include "export/grab_and_save.h"
#include "export/playback_pause.h"
#include "platform/canvas/canvas_present.h"
#include "platform/image_file.h"
#include "platform/window.h"
#include "pose/pose_table.h"
#include "render/draw_figure.h"

namespace {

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

// One export per iteration, each after an editor-like frame and with the current frame put back.
template <typename Export>
void RunExports(benchmark::State& state, Export exportOnce) {
    StartEditorSession(EditorInput::idle);
    const PoseRow saved = PoseTable[currentRow];
    for (auto _ : state) {
        ShowEditorLikeFrame(state);
        benchmark::DoNotOptimize(exportOnce());
        RestoreCurrentFrame(saved);
    }
}

void BM_RpgExportWork(benchmark::State& state) {
    RunExports(state, ExportSpriteSheets);
}
BENCHMARK(BM_RpgExportWork)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);

void NoPause() {}

// EXPORT 9 PNGs as it runs, less its nine playback pauses.
void BM_FramePicturesWork(benchmark::State& state) {
    RunExports(state, [] { return ExportFramePictures(NoPause); });
}
BENCHMARK(BM_FramePicturesWork)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);

// EXPORT 9 PNGs whole, pauses and all.
void BM_FramePicturesExport(benchmark::State& state) {
    RunExports(state, [] { return ExportFramePictures(); });
}
BENCHMARK(BM_FramePicturesExport)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);

// What EXPORT 9 PNGs cannot do without: nine presents of a frame and nine playback pauses.
void BM_NinePresentsAndPauses(benchmark::State& state) {
    StartEditorSession(EditorInput::idle);
    for (auto _ : state) {
        ShowEditorLikeFrame(state);
        for (int frame = firstFrameRow; frame <= lastFrameRow; frame++) {
            Flip();
            PlaybackPause();
        }
    }
}
BENCHMARK(BM_NinePresentsAndPauses)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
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
    StartEditorSession(EditorInput::idle);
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
    StartEditorSession(EditorInput::idle);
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

// The big sheet loaded back from its file, as RPG EXPORT does after writing it.
void BM_SheetLoadBack(benchmark::State& state) {
    StartEditorSession(EditorInput::idle);
    const PoseRow saved = PoseTable[currentRow];
    DrawSheet();
    RestoreCurrentFrame(saved);
    if (!GrabAndSave(PixelRect{0, 0, 650, 610}, ".\\bench.png")) {
        state.SkipWithError("cannot write the sheet");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(LoadImage(".\\bench.png", imageDefaultFlags));
}
BENCHMARK(BM_SheetLoadBack)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_SheetScaleDown(benchmark::State& state) {
    StartEditorSession(EditorInput::idle);
    Image sheet = ReadBack(0, 0, 650, 610);
    sheet.filtered = true;
    for (auto _ : state) DrawImageStretched(sheet, 0, 0, 220, 200);
    benchmark::DoNotOptimize(CanvasPixels());
}
BENCHMARK(BM_SheetScaleDown)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// libpng alone with the export's settings (8-bit RGBA, level 5, the default row filters, not
// interlaced), encoding into memory: the floor of writing the two sheets.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// Nothing with a destructor lives in this function, which holds setjmp.
bool EncodePngInMemory(const Image& picture, std::vector<std::uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendPngBytes, FlushNothing);
    png_set_compression_level(png, 5);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(picture.width) * 4;
    for (int y = 0; y < picture.height; y++) png_write_row(png, picture.pixels.data() + y * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void BM_TwoSheetEncodes(benchmark::State& state) {
    StartEditorSession(EditorInput::idle);
    const PoseRow saved = PoseTable[currentRow];
    DrawSheet();
    RestoreCurrentFrame(saved);
    Image big = ReadBack(0, 0, 650, 610);
    big.filtered = true;
    DrawImageStretched(big, 0, 0, 220, 200);
    Image small = ReadBack(0, 0, 220, 200);
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        for (const Image* sheet : {&big, &small}) {
            bytes.clear();
            if (!EncodePngInMemory(*sheet, &bytes)) state.SkipWithError("libpng failed");
            benchmark::DoNotOptimize(bytes.data());
        }
    }
}
BENCHMARK(BM_TwoSheetEncodes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);

}  // namespace
