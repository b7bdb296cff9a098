// Decoding PNG files with stb_image behind the checks of png_check.cpp, so that the same files
// load, to the same pixels, as with libpng: 16-bit samples are decoded as they are and reduced by
// libpng's rounding rule, and the mask looks at the file's own samples.
#include "platform/stb_png/stb_png_decode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/stb_png/png_check.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_ASSERT(x) ((void)0)
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

// libpng's png_set_scale_16: a 16-bit sample to 8 bits, rounded.
static std::uint8_t ScaleSample16(std::uint16_t sample) {
    return static_cast<std::uint8_t>((sample * 255u + 32895u) >> 16);
}

// Decodes a checked stream to RGBA8. The mask rule for files without alpha (pure black
// transparent, the rest opaque) is judged on the decoded samples before any reduction.
static std::optional<Image> Decode(const CheckedPng& png, bool masked) {
    const int length = static_cast<int>(png.stream.size());
    int width = 0, height = 0, channels = 0;
    Image image = MakeImage(static_cast<int>(png.width), static_cast<int>(png.height));
    const std::size_t pixels = static_cast<std::size_t>(png.width) * png.height;
    const bool mask = masked && !png.hasAlpha;
    if (png.bitDepth == 16) {
        stbi_us* samples =
            stbi_load_16_from_memory(png.stream.data(), length, &width, &height, &channels, 4);
        if (samples == nullptr) return std::nullopt;
        for (std::size_t i = 0; i < pixels * 4; i += 4) {
            for (std::size_t c = 0; c < 4; c++) image.pixels[i + c] = ScaleSample16(samples[i + c]);
            if (mask) {
                const bool black = (samples[i] | samples[i + 1] | samples[i + 2]) == 0;
                image.pixels[i + 3] = black ? 0 : 255;
            }
        }
        stbi_image_free(samples);
    } else {
        stbi_uc* samples =
            stbi_load_from_memory(png.stream.data(), length, &width, &height, &channels, 4);
        if (samples == nullptr) return std::nullopt;
        std::copy(samples, samples + pixels * 4, image.pixels.begin());
        stbi_image_free(samples);
        if (mask) {
            for (std::size_t i = 0; i < pixels * 4; i += 4) {
                const bool black =
                    (image.pixels[i] | image.pixels[i + 1] | image.pixels[i + 2]) == 0;
                image.pixels[i + 3] = black ? 0 : 255;
            }
        }
    }
    if (width != static_cast<int>(png.width) || height != static_cast<int>(png.height)) {
        return std::nullopt;
    }
    return image;
}

std::optional<Image> DecodePngStream(std::FILE* file, std::uint64_t fileSize, int flags,
                                     ImageFault& fault) {
    fault = ImageFault::damaged;
    // No sound file of that size comes near the limit, so a bigger one is refused unread.
    if (fileSize > maxPngFileBytes) {
        fault = ImageFault::tooLarge;
        return std::nullopt;
    }
    static constexpr std::uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::uint8_t signature[8];
    if (std::fread(signature, 1, sizeof signature, file) != sizeof signature ||
        !std::equal(signature, signature + 8, pngSignature)) {
        return std::nullopt;
    }
    const std::optional<CheckedPng> checked = CheckPng(file, fileSize, fault);
    if (!checked) return std::nullopt;
    std::optional<Image> image = Decode(*checked, (flags & imageMasked) != 0);
    if (!image) return std::nullopt;
    image->filtered = (flags & imageFiltered) != 0;
    fault = ImageFault::none;
    return image;
}
