// Encoding a picture as a PNG file in memory, the step before the file is put in place
// (png_write.cpp). The native builds encode with libpng (png_encode.cpp), the browser build with
// stb_image_write (web/stb_png_encode.cpp); both write 8-bit RGBA, not interlaced.
#pragma once

#include <cstddef>
#include <cstdint>

// The encoded file, grown with realloc so that nothing throws inside an encoder's callbacks.
struct PngBuffer {
    unsigned char* data;
    std::size_t size;
    std::size_t capacity;
};

// Encodes an RGBA8 picture at the deflate level (0..9) into the buffer, which starts empty; the
// caller frees its data, also after a failure.
bool EncodePng(PngBuffer* buffer, const std::uint8_t* pixels, int width, int height, int level);
