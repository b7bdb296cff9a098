// Loading PNG files in the browser build: stb behind our own checks (stb_png_decode.cpp), from a
// file or from bytes in memory.
#include <cstdio>

#include "platform/image_file.h"
#include "platform/regular_file.h"
#include "platform/stb_png/stb_png_decode.h"

std::optional<Image> LoadImage(std::string_view path, int flags, ImageFault* why) {
    ImageFault fault = ImageFault::missing;
    std::uint64_t size = 0;
    std::FILE* file = path.empty() ? nullptr : OpenRegularFile(NativePath(path), size, fault);
    std::optional<Image> image;
    if (file != nullptr) {
        image = DecodePngStream(file, size, flags, fault);
        std::fclose(file);
    }
    if (why != nullptr) *why = fault;
    return image;
}

std::optional<Image> LoadImageFromMemory(const std::uint8_t* data, std::size_t size, int flags,
                                         ImageFault* why) {
    ImageFault fault = ImageFault::damaged;
    std::optional<Image> image;
    // The bytes read as a file; an empty buffer is no PNG.
    std::FILE* file = size == 0 ? nullptr : fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (file != nullptr) {
        image = DecodePngStream(file, size, flags, fault);
        std::fclose(file);
    }
    if (why != nullptr) *why = fault;
    return image;
}
