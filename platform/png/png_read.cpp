// Reading PNG files through libpng. libpng reports errors by longjmp, so each function that holds a
// setjmp works on plain data only (no C++ object with a destructor lives in it); the callers
// own the vectors and strings. Warnings are swallowed: a damaged file is a return value, never
// a message on stderr.
#include "platform/image_file.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/regular_file.h"

// The loader's limits, checked from the header before anything is allocated: 16384 pixels a
// side and 16M pixels (64 MB of RGBA) in all.
static constexpr png_uint_32 maxImageSide = 16384;
static constexpr std::uint64_t maxImagePixels = std::uint64_t{16} << 20;
// No sound file of that size comes near this; a bigger one (a sparse file, say) is refused
// before a byte of it is read.
static constexpr std::uint64_t maxFileBytes = std::uint64_t{256} << 20;
// What libpng itself may hold at once: its row buffers for the widest accepted row (16384
// pixels of 16-bit RGBA, twice) and zlib's window take well under 1 MB.
static constexpr std::size_t maxDecoderBytes = std::size_t{4} << 20;
// Deflate packs at most 1032 bytes into one, so image data that would need more than that many
// times the bytes left in the file cannot be there: the file is cut short and no image buffer
// is allocated for it.
static constexpr std::uint64_t maxDeflateRatio = 1032;

//----------------------------------------------------------------------------------
// libpng callbacks
//----------------------------------------------------------------------------------

// What the loader notes of the chunks as libpng reads them, where libpng's versions judge a file
// differently: from 1.6.47 on, libpng only warns of a bad checksum on IEND or on an RGB file's
// suggested palette, and keeps a transparency key that came before such a palette, where earlier
// versions stopped and dropped the key. The loader keeps the earlier rules on every version, so
// that a file loads alike on every system.
struct ChunkNotes {
    bool keySeen;              // a tRNS chunk has been read
    bool keyBeforePalette;     // a PLTE chunk came after it
    bool criticalChecksumBad;  // a critical chunk's checksum was wrong
};

static constexpr png_uint_32 ChunkType(const char (&name)[5]) {
    return (png_uint_32{static_cast<png_byte>(name[0])} << 24) |
           (png_uint_32{static_cast<png_byte>(name[1])} << 16) |
           (png_uint_32{static_cast<png_byte>(name[2])} << 8) | static_cast<png_byte>(name[3]);
}

// Jumps back to the setjmp of the phase that is running; libpng must not return from here.
static void PngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Quiet: the caller only learns whether the file was sound. A bad checksum on a critical chunk
// (its type's first letter upper case) is noted, as it makes the file damaged.
static void PngWarning(png_structp png, png_const_charp message) {
    const bool critical = (png_get_io_chunk_type(png) & 0x20000000u) == 0;
    if (critical && std::strstr(message, "CRC error") != nullptr) {
        static_cast<ChunkNotes*>(png_get_error_ptr(png))->criticalChecksumBad = true;
    }
}

// Notes the order of the transparency key and the palette, as each chunk is read to its end.
static void NoteChunk(png_structp png) {
    if ((png_get_io_state(png) & PNG_IO_MASK_LOC) != PNG_IO_CHUNK_CRC) return;
    ChunkNotes* notes = static_cast<ChunkNotes*>(png_get_error_ptr(png));
    const png_uint_32 type = png_get_io_chunk_type(png);
    if (type == ChunkType("tRNS")) notes->keySeen = true;
    if (type == ChunkType("PLTE") && notes->keySeen) notes->keyBeforePalette = true;
}

//----------------------------------------------------------------------------------
// Reading
//----------------------------------------------------------------------------------

// Where the bytes come from: an open file or a buffer in memory. Either way `size` is the
// whole source and `offset` how much of it has been consumed.
struct PngSource {
    FILE* file;
    const std::uint8_t* data;
    std::uint64_t size;
    std::uint64_t offset;
};

// Copies the next `length` bytes of the source; false when fewer are left.
static bool TakeBytes(PngSource* source, void* out, std::size_t length) {
    if (source->file != nullptr) {
        if (std::fread(out, 1, length, source->file) != length) return false;
    } else {
        if (length > source->size - source->offset) return false;
        std::memcpy(out, source->data + source->offset, length);
    }
    source->offset += length;
    return true;
}

static void ReadFromSource(png_structp png, png_bytep out, std::size_t length) {
    NoteChunk(png);
    if (!TakeBytes(static_cast<PngSource*>(png_get_io_ptr(png)), out, length)) {
        png_error(png, "file ends early");
    }
}

// libpng's own allocations, counted against maxDecoderBytes. Each block carries its size in a
// header, so the count goes down again when it is freed.
struct DecoderMemory {
    std::size_t liveBytes;
    bool refused;  // an allocation was refused: more than the limit, or more than memory holds
};

static constexpr std::size_t blockHeader = alignof(std::max_align_t);

static png_voidp CountedMalloc(png_structp png, png_alloc_size_t size) {
    DecoderMemory* memory = static_cast<DecoderMemory*>(png_get_mem_ptr(png));
    if (size > maxDecoderBytes - memory->liveBytes) {
        memory->refused = true;
        return nullptr;
    }
    unsigned char* block = static_cast<unsigned char*>(std::malloc(blockHeader + size));
    if (block == nullptr) {
        memory->refused = true;
        return nullptr;
    }
    std::memcpy(block, &size, sizeof size);
    memory->liveBytes += size;
    return block + blockHeader;
}

static void CountedFree(png_structp png, png_voidp pointer) {
    if (pointer == nullptr) return;
    unsigned char* block = static_cast<unsigned char*>(pointer) - blockHeader;
    png_alloc_size_t size;
    std::memcpy(&size, block, sizeof size);
    static_cast<DecoderMemory*>(png_get_mem_ptr(png))->liveBytes -= size;
    std::free(block);
}

// The decoder's state, plain data so that a longjmp out of libpng skips no destructor.
struct PngReader {
    png_structp png;
    png_infop info;
    PngSource* source;
    ChunkNotes notes;
    png_uint_32 width;
    png_uint_32 height;
    bool hasAlpha;             // libpng hands back the file's own alpha, which is kept
    bool masked;               // the mask flag was given
    bool maskedWhileDecoding;  // a 16-bit file without alpha: masked from its own samples
    ImageFault fault;          // why ReadPngHeader gave up, when it was not libpng's error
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

// The bytes of filtered, uncompressed image data that a non-interlaced file of this header
// holds (an interlaced one holds at least as many).
static std::uint64_t RawImageBytes(png_uint_32 width, png_uint_32 height, int bitsPerPixel) {
    return std::uint64_t{height} * (1 + (std::uint64_t{width} * bitsPerPixel + 7) / 8);
}

// Whether libpng kept a tRNS chunk to expand into alpha. It drops one with a bad checksum, of the
// wrong length or out of place; one that a later PLTE cancels (an RGB file's suggested palette
// after it) gives no alpha either, whether libpng kept it (1.6.47 on) or not.
static bool KeepsTransparency(const PngReader* r, int colourType) {
    int entries = 0;
    if (colourType == PNG_COLOR_TYPE_RGB && r->notes.keyBeforePalette) return false;
    return png_get_tRNS(r->png, r->info, nullptr, &entries, nullptr) != 0 && entries > 0;
}

// Reads the chunks before the image data, checks the size against the limits and sets up the
// transforms that turn every colour type and bit depth into RGBA8. Holds a setjmp.
static bool ReadPngHeader(PngReader* r) {
    if (setjmp(png_jmpbuf(r->png))) return false;
    png_set_read_fn(r->png, r->source, ReadFromSource);
    png_set_sig_bytes(r->png, 8);
    png_read_info(r->png, r->info);
    if (r->notes.criticalChecksumBad) return false;

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(r->png, r->info, &width, &height, &bitDepth, &colourType, &interlace, nullptr,
                 nullptr);
    if (width > maxImageSide || height > maxImageSide ||
        std::uint64_t{width} * height > maxImagePixels) {
        r->fault = ImageFault::tooLarge;
        return false;
    }
    const int bitsPerPixel = png_get_channels(r->png, r->info) * bitDepth;
    const std::uint64_t bytesLeft = r->source->size - r->source->offset;
    if (bytesLeft * maxDeflateRatio < RawImageBytes(width, height, bitsPerPixel)) return false;
    r->hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || KeepsTransparency(r, colourType);

    // Palette to RGB, grey below 8 bits to 8, tRNS to an alpha channel; an RGB file needs none of
    // it when its key is cancelled.
    if (r->hasAlpha || colourType != PNG_COLOR_TYPE_RGB) png_set_expand(r->png);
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
    if (png_get_channels(r->png, r->info) != 4 ||
        png_get_rowbytes(r->png, r->info) != static_cast<std::size_t>(width) * 4) {
        return false;
    }
    r->width = width;
    r->height = height;
    return true;
}

// Decodes every row straight into the pixels (each pass of an interlaced file over all rows, as
// png_read_image does, without an array of row pointers to allocate), then reads on to IEND so
// that a damaged or missing tail also counts as a damaged file. Holds a setjmp.
static bool ReadPngRows(PngReader* r, png_bytep pixels) {
    if (setjmp(png_jmpbuf(r->png))) return false;
    const int passes = png_set_interlace_handling(r->png);
    const std::size_t stride = static_cast<std::size_t>(r->width) * 4;
    for (int pass = 0; pass < passes; pass++) {
        for (png_uint_32 y = 0; y < r->height; y++) {
            png_read_row(r->png, pixels + y * stride, nullptr);
        }
    }
    png_read_end(r->png, nullptr);
    return !r->notes.criticalChecksumBad;
}

// A blank image of the header's size, or nothing when memory has no room for its pixels. malloc
// is asked first because it answers with null: a vector that cannot have its memory throws, and
// in the page that ends the program. The block it gives back serves the vector at once, as
// nothing on this thread allocates in between. The block is held in a volatile: a compiler may
// take away a malloc whose block is only freed again, and the answer with it.
static std::optional<Image> BlankImage(png_uint_32 width, png_uint_32 height) {
    void* volatile room = std::malloc(static_cast<std::size_t>(width) * height * 4);
    if (room == nullptr) return std::nullopt;
    std::free(room);
    return MakeImage(static_cast<int>(width), static_cast<int>(height));
}

// The mask rule for files without alpha: pure black becomes transparent, all else opaque.
static void ApplyBlackMask(Image& image) {
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const bool black = (image.pixels[i] | image.pixels[i + 1] | image.pixels[i + 2]) == 0;
        image.pixels[i + 3] = black ? 0 : 255;
    }
}

// Sets up libpng for a hostile file: its allocations counted and capped, every chunk the
// program does not use (text, profiles, palettes of suggestions, EXIF, unknown ones) skipped
// without being buffered, and the size limits left to ReadPngHeader so that a too-large image
// is told from a damaged one. A bad checksum on a critical chunk is fatal; an ancillary chunk
// with one is skipped, as libpng skips it by default, since the image decodes without it.
static void HardenReader(png_structp png) {
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_WARN_DISCARD);
}

// The one decoding path of files and buffers: the signature, then the two setjmp phases; any
// failure on the way gives no image, says why, and releases everything.
static std::optional<Image> DecodePng(PngSource& source, int flags, ImageFault& fault) {
    fault = ImageFault::damaged;
    if (source.size > maxFileBytes) {
        fault = ImageFault::tooLarge;
        return std::nullopt;
    }
    // A file that starts otherwise than PNG's signature is another kind of file (a JPEG renamed,
    // a text); one that ends within the signature is cut short.
    png_byte signature[8];
    const std::size_t head = static_cast<std::size_t>(std::min<std::uint64_t>(source.size, 8));
    if (head == 0 || !TakeBytes(&source, signature, head)) return std::nullopt;
    if (png_sig_cmp(signature, 0, head) != 0) {
        fault = ImageFault::notPng;
        return std::nullopt;
    }
    if (head < sizeof signature) return std::nullopt;

    DecoderMemory memory = {};
    PngReader r = {};
    r.source = &source;
    r.masked = (flags & imageMasked) != 0;
    r.fault = ImageFault::damaged;
    r.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &r.notes, PngError, PngWarning, &memory,
                                     CountedMalloc, CountedFree);
    if (r.png != nullptr) r.info = png_create_info_struct(r.png);
    std::optional<Image> result;
    if (r.png != nullptr && r.info != nullptr) {
        HardenReader(r.png);
        if (ReadPngHeader(&r)) {
            std::optional<Image> image = BlankImage(r.width, r.height);
            if (!image) {
                memory.refused = true;
            } else if (ReadPngRows(&r, image->pixels.data())) {
                if (r.masked && !r.hasAlpha && !r.maskedWhileDecoding) ApplyBlackMask(*image);
                image->filtered = (flags & imageFiltered) != 0;
                result = std::move(image);
            }
        } else {
            fault = r.fault;
        }
    }
    png_destroy_read_struct(&r.png, r.info != nullptr ? &r.info : nullptr, nullptr);
    if (memory.refused) fault = ImageFault::tooLarge;
    if (result) fault = ImageFault::none;
    return result;
}

std::optional<Image> LoadImage(std::string_view path, int flags, ImageFault* why) {
    ImageFault fault = ImageFault::missing;
    std::uint64_t size = 0;
    FILE* file = path.empty() ? nullptr : OpenRegularFile(NativePath(path), size, fault);
    std::optional<Image> image;
    if (file != nullptr) {
        PngSource source = {file, nullptr, size, 0};
        image = DecodePng(source, flags, fault);
        std::fclose(file);
    }
    if (why != nullptr) *why = fault;
    return image;
}

std::optional<Image> LoadImageFromMemory(const std::uint8_t* data, std::size_t size, int flags,
                                         ImageFault* why) {
    PngSource source = {nullptr, data, size, 0};
    ImageFault fault;
    std::optional<Image> image = DecodePng(source, flags, fault);
    if (why != nullptr) *why = fault;
    return image;
}
