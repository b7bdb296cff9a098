// The present at a whole-number scale: the canvas's changes brought into a window picture of
// X11's and GDI's layout (red and blue swapped) as N x N blocks, for the rectangle that figure 1
// changes in every frame with the dummy's neck held (80 x 124 pixels at 369, 155) and for the
// whole window. Each iteration changes the rectangle's colour and presents it; what the X server
// or GDI does with the window's picture afterwards is not in it.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/canvas/canvas_present.h"
#include "platform/window_scale/scaled_present.h"

namespace {

constexpr PixelRect movingFigure = {369, 155, 80, 124};
constexpr PixelRect wholeWindow = {0, 0, windowWidth, windowHeight};

void BM_ScaledPresent(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const PixelRect rect = state.range(1) ? wholeWindow : movingFigure;
    const int pitch = windowWidth * scale * 4;
    std::vector<unsigned char> window(static_cast<std::size_t>(pitch) * windowHeight * scale);
    ClearCanvas();
    PresentScaledFrom({window.data(), pitch, true}, scale);
    TakeScaledChanges(true);
    bool light = false;
    for (auto _ : state) {
        light = !light;
        SetColour(light ? 230 : 40, 120, light ? 60 : 200);
        DrawFilledRect(rect.x, rect.y, rect.width, rect.height);
        benchmark::DoNotOptimize(TakeScaledChanges(false));
    }
    PresentFrom(nullptr);
    state.SetItemsProcessed(state.iterations() * rect.width * rect.height);
}
BENCHMARK(BM_ScaledPresent)
    ->ArgNames({"scale", "whole"})
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}});

}  // namespace
