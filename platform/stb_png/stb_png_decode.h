// The browser build's PNG decoder: stb_image behind the chunk walk of png_check.h, giving the
// pixels the libpng loader gives for every file it accepts and nothing for every file it refuses.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/image.h"
#include "platform/image_file.h"

// Reads a PNG file of `fileSize` bytes from its start, as LoadImage does with the same flags,
// and says why it gave no image.
std::optional<Image> DecodePngStream(std::FILE* file, std::uint64_t fileSize, int flags,
                                     ImageFault& fault);
