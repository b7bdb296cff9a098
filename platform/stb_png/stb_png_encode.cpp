// PNG encoding in the browser build, through stb_image_write: 8-bit RGBA, not interlaced, stb's
// own choice of row filters at the given deflate level.
#include <cstdlib>

#include "platform/png/png_encode.h"

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

bool EncodePng(PngBuffer* buffer, const std::uint8_t* pixels, int width, int height, int level) {
    stbi_write_png_compression_level = level;
    int length = 0;
    unsigned char* encoded = stbi_write_png_to_mem(pixels, width * 4, width, height, 4, &length);
    if (encoded == nullptr) return false;
    // stb allocates with malloc, as the buffer's owner frees.
    std::free(buffer->data);
    buffer->data = encoded;
    buffer->size = static_cast<std::size_t>(length);
    buffer->capacity = buffer->size;
    return true;
}
