// zlib's compress2 and compressBound through stb_image_write's deflate (see zlib.h here).
#include <cstdlib>
#include <cstring>

#include "zlib.h"

// stb_image_write's deflate, compiled with its implementation in platform/stb_png/stb_png_encode.cpp;
// its header declares it only there.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int dataLength, int* outLength,
                                             int quality);

uLong compressBound(uLong sourceLen) {
    // Stored blocks at worst: 5 bytes for every 65535, and the zlib header and check value.
    return sourceLen + 5 * (sourceLen / 65535 + 1) + 6;
}

int compress2(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen, int level) {
    int length = 0;
    unsigned char* packed =
        stbi_zlib_compress(const_cast<Bytef*>(source), static_cast<int>(sourceLen), &length, level);
    if (packed == nullptr) return Z_BUF_ERROR;
    const bool fits = static_cast<uLongf>(length) <= *destLen;
    if (fits) {
        std::memcpy(dest, packed, static_cast<std::size_t>(length));
        *destLen = static_cast<uLongf>(length);
    }
    std::free(packed);
    return fits ? Z_OK : Z_BUF_ERROR;
}
