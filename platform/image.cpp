// Blank pictures for the canvas, the image loader and the exports.
#include "platform/image.h"

#include <cstddef>

// A negative side counts as 0, so the pixel vector always matches width * height * 4.
Image MakeImage(int width, int height) {
    Image image;
    image.width = width > 0 ? width : 0;
    image.height = height > 0 ? height : 0;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    return image;
}
