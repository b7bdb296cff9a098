// The checks that stand in front of the stb decoder in the browser build, so that it accepts and
// refuses exactly the files the libpng loader does: the whole chunk walk with every CRC, the
// header rules and size limits, truncation refused. What passes is handed on as a plain stream
// (header, full palette, tRNS, one IDAT, IEND) in which nothing is left for stb to judge
// differently.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/image_file.h"

// The loader's limits, the same as the libpng build's: 16384 pixels a side, 16M pixels in all.
constexpr std::uint32_t maxPngSide = 16384;
constexpr std::uint64_t maxPngPixels = std::uint64_t{16} << 20;
// No sound file of that size comes near this.
constexpr std::uint64_t maxPngFileBytes = std::uint64_t{256} << 20;

struct CheckedPng {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
    bool hasAlpha = false;             // an alpha colour type or a tRNS chunk that libpng keeps
    std::vector<std::uint8_t> stream;  // the PNG to decode
};

// Reads the file of `fileSize` bytes from its current position (just after the 8-byte
// signature) through IEND. Nothing when any chunk is damaged, truncated or out of place as libpng
// would judge it (fault: damaged), or when the image is larger than the limits (tooLarge).
std::optional<CheckedPng> CheckPng(std::FILE* file, std::uint64_t fileSize, ImageFault& fault);
