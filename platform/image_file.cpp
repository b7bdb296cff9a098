// Reading PNG files through libpng. libpng reports errors by longjmp, so each function that holds a
// setjmp works on plain data only (no C++ object with a destructor lives in it); the callers
// own the vectors and strings. Warnings are swallowed: a damaged file is a return value, never
// a message on stderr.
#include "platform/image_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// The loader's limits, checked from the header before anything is allocated: 16384 pixels a
// side and 16M pixels (64 MB of RGBA) in all.
static constexpr png_uint_32 maxImageSide = 16384;
static constexpr std::uint64_t maxImagePixels = std::uint64_t{16} << 20;
// Ancillary chunks (text, profiles) may not make libpng hold more than this at once.
static constexpr png_alloc_size_t maxChunkBytes = png_alloc_size_t{8} << 20;
static constexpr png_uint_32 maxCachedChunks = 1000;

//----------------------------------------------------------------------------------
// libpng callbacks
//----------------------------------------------------------------------------------

// Jumps back to the setjmp of the phase that is running; libpng must not return from here.
static void PngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Quiet: the caller only learns whether the file was sound.
static void PngWarning(png_structp, png_const_charp) {}

//----------------------------------------------------------------------------------
// Reading
//----------------------------------------------------------------------------------

// The decoder's state, plain data so that a longjmp out of libpng skips no destructor.
struct PngReader {
    png_structp png;
    png_infop info;
    FILE* file;
    png_uint_32 width;
    png_uint_32 height;
    bool hasAlpha;             // an alpha colour type or a tRNS chunk: the file's own alpha is kept
    bool masked;               // the mask flag was given
    bool maskedWhileDecoding;  // a 16-bit file without alpha: masked from its own samples
};

// A 16-bit sample as 8 bits, rounded as libpng's own scaling rounds it.
static png_byte ScaleSample16(const png_byte* sample) {
    const unsigned value = (unsigned{sample[0]} << 8) | sample[1];
    return static_cast<png_byte>((value * 255 + 32767) / 65535);
}

// The mask rule for 16-bit files without alpha acts on the 16-bit samples, before they are
// scaled: only (0, 0, 0) is black, while (0, 0, 1) to (0, 0, 128), which scale to 8-bit black,
// stay opaque. Turns a row of grey or RGB 16-bit samples into RGBA8 in place: RGB shrinks, so it
// runs forwards; grey grows, so it runs backwards.
static void MaskSixteenBitRow(png_structp, png_row_infop row, png_bytep data) {
    const png_uint_32 width = row->width;
    if (row->channels == 3) {
        for (png_uint_32 x = 0; x < width; x++) {
            const png_byte* in = data + x * 6;
            const bool black = (in[0] | in[1] | in[2] | in[3] | in[4] | in[5]) == 0;
            const png_byte red = ScaleSample16(in), green = ScaleSample16(in + 2),
                           blue = ScaleSample16(in + 4);
            png_byte* out = data + x * 4;
            out[0] = red;
            out[1] = green;
            out[2] = blue;
            out[3] = black ? 0 : 255;
        }
    } else {
        for (png_uint_32 x = width; x-- > 0;) {
            const png_byte* in = data + x * 2;
            const bool black = (in[0] | in[1]) == 0;
            const png_byte grey = ScaleSample16(in);
            png_byte* out = data + x * 4;
            out[0] = out[1] = out[2] = grey;
            out[3] = black ? 0 : 255;
        }
    }
    row->channels = 4;
    row->bit_depth = 8;
    row->pixel_depth = 32;
    row->rowbytes = static_cast<std::size_t>(width) * 4;
    row->color_type = PNG_COLOR_TYPE_RGB_ALPHA;
}

// Reads the chunks before the image data, checks the size against the limits and sets up the
// transforms that turn every colour type and bit depth into RGBA8. Holds a setjmp.
static bool ReadPngHeader(PngReader* r) {
    if (setjmp(png_jmpbuf(r->png))) return false;
    png_init_io(r->png, r->file);
    png_set_sig_bytes(r->png, 8);
    png_read_info(r->png, r->info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(r->png, r->info, &width, &height, &bitDepth, &colourType, &interlace, nullptr,
                 nullptr);
    if (width == 0 || height == 0 || width > maxImageSide || height > maxImageSide ||
        std::uint64_t{width} * height > maxImagePixels) {
        return false;
    }
    const bool hasTrns = png_get_valid(r->png, r->info, PNG_INFO_tRNS) != 0;
    r->hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || hasTrns;

    png_set_expand(r->png);  // palette to RGB, grey below 8 bits to 8, tRNS to an alpha channel
    r->maskedWhileDecoding = r->masked && !r->hasAlpha && bitDepth == 16;
    if (r->maskedWhileDecoding) {
        png_set_read_user_transform_fn(r->png, MaskSixteenBitRow);
        png_set_user_transform_info(r->png, nullptr, 8, 4);
    } else {
        png_set_scale_16(r->png);  // 16-bit samples to 8 with rounding
        png_set_gray_to_rgb(r->png);
        if (!r->hasAlpha) png_set_add_alpha(r->png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(r->png);
    png_read_update_info(r->png, r->info);
    if (png_get_rowbytes(r->png, r->info) != static_cast<std::size_t>(width) * 4) return false;
    r->width = width;
    r->height = height;
    return true;
}

// Decodes every row, then reads on to IEND so that a damaged or missing tail also counts as a
// damaged file. Holds a setjmp.
static bool ReadPngRows(PngReader* r, png_bytep* rows) {
    if (setjmp(png_jmpbuf(r->png))) return false;
    png_read_image(r->png, rows);
    png_read_end(r->png, nullptr);
    return true;
}

// Only regular files: a directory, a device or a pipe gives no image (and opening a pipe
// without O_NONBLOCK would wait for a writer).
static FILE* OpenRegularFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) close(fd);
    return file;
}

// The mask rule for files without alpha: pure black becomes transparent, all else opaque.
static void ApplyBlackMask(Image& image) {
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const bool black = (image.pixels[i] | image.pixels[i + 1] | image.pixels[i + 2]) == 0;
        image.pixels[i + 3] = black ? 0 : 255;
    }
}

// Opens, checks the signature, then decodes in the two setjmp phases; any failure on the way
// gives no image and releases everything.
std::optional<Image> LoadImage(std::string_view path, int flags) {
    FILE* file = OpenRegularFile(NativePath(path));
    if (file == nullptr) return std::nullopt;
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        std::fclose(file);
        return std::nullopt;
    }

    PngReader r = {};
    r.file = file;
    r.masked = (flags & imageMasked) != 0;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (r.png != nullptr) r.info = png_create_info_struct(r.png);
    std::optional<Image> result;
    if (r.png != nullptr && r.info != nullptr) {
        png_set_user_limits(r.png, maxImageSide, maxImageSide);
        png_set_chunk_malloc_max(r.png, maxChunkBytes);
        png_set_chunk_cache_max(r.png, maxCachedChunks);
        // A bad checksum on any chunk, critical or not, makes the file damaged.
        png_set_crc_action(r.png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
        if (ReadPngHeader(&r)) {
            Image image = MakeImage(static_cast<int>(r.width), static_cast<int>(r.height));
            std::vector<png_bytep> rows(r.height);
            const std::size_t stride = static_cast<std::size_t>(r.width) * 4;
            for (png_uint_32 y = 0; y < r.height; y++) rows[y] = image.pixels.data() + y * stride;
            if (ReadPngRows(&r, rows.data())) {
                if (r.masked && !r.hasAlpha && !r.maskedWhileDecoding) ApplyBlackMask(image);
                image.filtered = (flags & imageFiltered) != 0;
                result = std::move(image);
            }
        }
    }
    png_destroy_read_struct(&r.png, r.info != nullptr ? &r.info : nullptr, nullptr);
    std::fclose(file);
    return result;
}

// Backslashes become slashes, so the program's Windows-style relative paths open anywhere.
std::string NativePath(std::string_view path) {
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}
