#include "platform/sdl/canvas_rows.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies `width` canvas pixels into a row with blue and red swapped. Each pixel is handled as a
// word, bytes 0 and 2 trading places 16 bits apart, which the compiler does many pixels at a
// time; `lower` is whichever of the two sits in the word's lower bits.
static void SwapRedBlue(const unsigned char* source, unsigned char* target, int width) {
    constexpr bool little = std::endian::native == std::endian::little;
    constexpr std::uint32_t kept = little ? 0xFF00FF00u : 0x00FF00FFu;
    constexpr std::uint32_t lower = little ? 0x000000FFu : 0x0000FF00u;
    for (int i = 0; i < width; i++) {
        std::uint32_t p;
        std::memcpy(&p, source + 4 * i, 4);
        p = (p & kept) | ((p & lower) << 16) | ((p >> 16) & lower);
        std::memcpy(target + 4 * i, &p, 4);
    }
}

void CopyCanvasRect(const PixelRect& rect, unsigned char* target, int pitch, bool swapRedBlue) {
    const int sourcePitch = windowWidth * 4;
    const unsigned char* from = CanvasPixels() + rect.y * sourcePitch + rect.x * 4;
    unsigned char* to = target + rect.y * pitch + rect.x * 4;
    for (int row = 0; row < rect.height; row++, from += sourcePitch, to += pitch) {
        if (swapRedBlue)
            SwapRedBlue(from, to, rect.width);
        else
            std::memcpy(to, from, static_cast<std::size_t>(rect.width) * 4);
    }
}
