// The window's picture at a whole-number scale: the canvas's changes are found against a
// drawing-area-sized picture in the window's pixel layout, then each changed pixel is written as
// a block into the window's picture.
#include "platform/window_scale/scaled_present.h"

#include <cstdint>
#include <cstring>
#include <vector>

static PresentedPicture windowPicture{nullptr, 0, false};
static int presentScale = 1;
// The drawing area's pixels as the window shows them, kept while the scale is above 1.
static std::vector<std::uint8_t> unscaled;

// Writes each of `count` pixels `scale` times in a row. With the scale known to the compiler the
// inner copies unroll into plain stores.
template <int scale>
static void StretchRow(const std::uint8_t* from, std::uint8_t* to, int count) {
    for (int i = 0; i < count; i++, from += 4) {
        std::uint32_t pixel;
        std::memcpy(&pixel, from, 4);
        for (int copy = 0; copy < scale; copy++, to += 4) std::memcpy(to, &pixel, 4);
    }
}

// StretchRow for a scale known only at run time.
static void StretchRowBy(int scale, const std::uint8_t* from, std::uint8_t* to, int count) {
    switch (scale) {
        case 1:
            std::memcpy(to, from, static_cast<std::size_t>(count) * 4);
            break;
        case 2:
            StretchRow<2>(from, to, count);
            break;
        case 3:
            StretchRow<3>(from, to, count);
            break;
        default:
            StretchRow<4>(from, to, count);
            break;
    }
}

void CopyScaledRect(const unsigned char* source, int sourcePitch, const PixelRect& rect, int scale,
                    unsigned char* target, int targetPitch) {
    const std::size_t rowBytes = static_cast<std::size_t>(rect.width) * scale * 4;
    const unsigned char* from = source + static_cast<std::ptrdiff_t>(rect.y) * sourcePitch +
                                static_cast<std::ptrdiff_t>(rect.x) * 4;
    unsigned char* to = target + static_cast<std::ptrdiff_t>(rect.y) * scale * targetPitch +
                        static_cast<std::ptrdiff_t>(rect.x) * scale * 4;
    for (int row = 0; row < rect.height; row++, from += sourcePitch) {
        // The first of the block's rows is stretched; the others are copies of it.
        StretchRowBy(scale, from, to, rect.width);
        unsigned char* first = to;
        to += targetPitch;
        for (int copy = 1; copy < scale; copy++, to += targetPitch) {
            std::memcpy(to, first, rowBytes);
        }
    }
}

void PresentScaledFrom(const PresentedPicture& window, int scale) {
    windowPicture = window;
    presentScale = scale;
    if (scale == 1) {
        PresentFrom(&window);
        unscaled = {};
        return;
    }
    const int pitch = windowWidth * 4;
    unscaled.resize(static_cast<std::size_t>(pitch) * windowHeight);
    const PresentedPicture own{unscaled.data(), pitch, window.swapRedBlue};
    PresentFrom(&own);
}

PixelRect TakeScaledChanges(bool wholeWindow) {
    PixelRect changed = TakeChangedRect();
    if (wholeWindow) changed = {0, 0, windowWidth, windowHeight};
    if (changed.width <= 0 || changed.height <= 0) return PixelRect{};
    if (presentScale == 1) return changed;
    CopyScaledRect(unscaled.data(), windowWidth * 4, changed, presentScale, windowPicture.pixels,
                   windowPicture.pitch);
    const int n = presentScale;
    return PixelRect{changed.x * n, changed.y * n, changed.width * n, changed.height * n};
}
