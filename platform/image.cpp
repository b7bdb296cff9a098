// Blank pictures for the canvas, the image loader and the exports, and their comparison.
#include "platform/image.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// A negative side counts as 0, so the pixel vector always matches width * height * 4.
Image MakeImage(int width, int height) {
    Image image;
    image.width = width > 0 ? width : 0;
    image.height = height > 0 ? height : 0;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    return image;
}

// The web build's C library compares a byte at a time, and the record of repeated frames
// compares every image it draws each frame; there, eight bytes at a time and a branch only per
// block of them. The native C libraries' memcmp is faster still.
static bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t size) {
    std::size_t at = 0;
#ifdef __EMSCRIPTEN__
    constexpr std::size_t word = sizeof(std::uint64_t);
    constexpr std::size_t block = 8 * word;
    for (; at + block <= size; at += block) {
        std::uint64_t differ = 0;
        for (std::size_t i = at; i < at + block; i += word) {
            std::uint64_t x = 0;
            std::uint64_t y = 0;
            std::memcpy(&x, a + i, word);
            std::memcpy(&y, b + i, word);
            differ |= x ^ y;
        }
        if (differ != 0) return false;
    }
#endif
    // An empty vector's data may be null, which memcmp must not be given.
    return at == size || std::memcmp(a + at, b + at, size - at) == 0;
}

bool SamePicture(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size() &&
           SameBytes(a.pixels.data(), b.pixels.data(), a.pixels.size());
}
