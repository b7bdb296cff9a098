// PNG encoding through libpng. libpng reports errors by longjmp, so the function that holds the
// setjmp works on plain data only. Warnings are swallowed: a failed write is a return value.
#include "platform/png/png_encode.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

// Jumps back to the encoder's setjmp; libpng must not return from here.
static void PngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Quiet: the caller only learns whether the file was written.
static void PngWarning(png_structp, png_const_charp) {}

// libpng's output callback: appends to the buffer, doubling its room as needed.
static void AppendToBuffer(png_structp png, png_bytep bytes, png_size_t length) {
    PngBuffer* buffer = static_cast<PngBuffer*>(png_get_io_ptr(png));
    if (buffer->size + length > buffer->capacity) {
        const std::size_t capacity = std::max(buffer->size + length, buffer->capacity * 2);
        void* grown = std::realloc(buffer->data, capacity);
        if (grown == nullptr) png_error(png, "out of memory");
        buffer->data = static_cast<unsigned char*>(grown);
        buffer->capacity = capacity;
    }
    std::memcpy(buffer->data + buffer->size, bytes, length);
    buffer->size += length;
}

static void FlushNothing(png_structp) {}

// 8-bit RGBA, not interlaced, libpng's default filters. Holds a setjmp, so it takes plain
// pointers and sizes.
bool EncodePng(PngBuffer* buffer, const std::uint8_t* pixels, int width, int height, int level) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, buffer, AppendToBuffer, FlushNothing);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; y++) png_write_row(png, pixels + y * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
