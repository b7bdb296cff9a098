// Encoding pictures as PNG files in memory through libpng, on every build: 8-bit RGBA, not
// interlaced, libpng's default filters, so the same picture gives the same bytes on Linux, on
// Windows and in the page. libpng reports errors by longjmp, so the function that holds the
// setjmp works on plain data only. Warnings are swallowed: a failed encode is a return value.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/image_file.h"

// The encoded file, grown with realloc so that nothing throws inside libpng's callbacks.
struct PngBuffer {
    unsigned char* data;
    std::size_t size;
    std::size_t capacity;
};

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

// Encodes an RGBA8 picture at the deflate level (0..9) into the buffer, which starts empty; the
// caller frees its data, also after a failure. Holds a setjmp, so it takes plain pointers and
// sizes.
static bool EncodePng(PngBuffer* buffer, const std::uint8_t* pixels, int width, int height,
                      int level) {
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

std::optional<std::vector<std::uint8_t>> EncodePngFile(const Image& picture, int level) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        return std::nullopt;
    }
    PngBuffer png = {nullptr, 0, 0};
    std::optional<std::vector<std::uint8_t>> file;
    if (EncodePng(&png, picture.pixels.data(), picture.width, picture.height,
                  std::clamp(level, 0, 9))) {
        file.emplace(png.data, png.data + png.size);
    }
    std::free(png.data);
    return file;
}
