// libFuzzer target of the image loader: any bytes, decoded as a figure part is. Besides the
// sanitizers' findings, a load that breaks the loader's promises stops the run: an image comes
// with no fault and the pixels of its size, within the size limits; no image comes with a reason.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ImageFault fault = ImageFault::none;
    const std::optional<Image> image = LoadImageFromMemory(data, size, imageMasked, &fault);
    if (image.has_value() != (fault == ImageFault::none)) __builtin_trap();
    if (image) {
        const std::size_t pixels = static_cast<std::size_t>(image->width) * image->height;
        if (image->width < 1 || image->height < 1 || image->width > 16384 ||
            image->height > 16384 || pixels > (std::size_t{16} << 20) ||
            image->pixels.size() != pixels * 4) {
            __builtin_trap();
        }
    }
    return 0;
}
