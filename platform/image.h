// An RGBA8 picture in memory: the one currency between image files, the canvas and the exports.
// Rows run top to bottom, four bytes (red, green, blue, alpha) per pixel, no padding.
#pragma once

#include <cstdint>
#include <vector>

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
    bool filtered = false;             // stretched bilinearly when set, nearest otherwise
};

// A blank (all zero) image of the given size.
Image MakeImage(int width, int height);

// Whether two images have the same size and pixels (the filtering flag aside).
bool SamePicture(const Image& a, const Image& b);
