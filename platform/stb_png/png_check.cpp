// The chunk walk in front of the stb decoder. It follows libpng's reading rules as the libpng
// loader uses them (every CRC checked: a bad one is fatal in a critical chunk and skips an
// ancillary one; header limits; tRNS and PLTE judged the way libpng keeps or ignores them; chunks
// after the image data only checked and skipped), and rebuilds the file as a stream that stb
// reads the same way.
#include "platform/stb_png/png_check.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/stb_png/png_inflate.h"

namespace {

constexpr std::uint32_t ChunkName(const char (&name)[5]) {
    return (std::uint32_t(std::uint8_t(name[0])) << 24) |
           (std::uint32_t(std::uint8_t(name[1])) << 16) |
           (std::uint32_t(std::uint8_t(name[2])) << 8) | std::uint32_t(std::uint8_t(name[3]));
}

constexpr std::uint32_t chunkIHDR = ChunkName("IHDR");
constexpr std::uint32_t chunkPLTE = ChunkName("PLTE");
constexpr std::uint32_t chunkIDAT = ChunkName("IDAT");
constexpr std::uint32_t chunkIEND = ChunkName("IEND");
constexpr std::uint32_t chunkTRNS = ChunkName("tRNS");

// PNG's four-byte integers (chunk lengths, the image size) stop at 2^31 - 1.
constexpr std::uint32_t largestPngInteger = 0x7FFFFFFF;
constexpr int colourTypeGrey = 0;
constexpr int colourTypeRgb = 2;
constexpr int colourTypePalette = 3;
constexpr int colourMaskColour = 2;
constexpr int colourMaskAlpha = 4;

// The CRC-32 of PNG chunks, table driven.
struct CrcTable {
    std::array<std::uint32_t, 256> entries{};
    constexpr CrcTable() {
        for (std::uint32_t n = 0; n < 256; n++) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
    }
};
constexpr CrcTable crcTable;

std::uint32_t UpdateCrc(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; i++) {
        crc = crcTable.entries[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

std::uint32_t Be32(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

// Appends a chunk to the rebuilt stream; stb skips CRCs, so none is computed.
void AppendChunk(std::vector<std::uint8_t>& out, std::uint32_t name,
                 const std::vector<std::uint8_t>& data) {
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    PutBe32(out, name);
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, 0);
}

bool ReadExact(std::FILE* file, std::uint8_t* out, std::size_t count) {
    return std::fread(out, 1, count, file) == count;
}

// libpng's rule for chunk names: four ASCII letters.
bool IsChunkName(const std::uint8_t* name) {
    return std::all_of(name, name + 4, [](std::uint8_t c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

bool IsCritical(std::uint32_t name) {
    return (name & 0x20000000u) == 0;
}

// The header fields and libpng's checks of them, plus the loader's size limits.
struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
};

// A sound header of more pixels than the loader takes: judged once the chunks before the image
// data have been read, as libpng reads them.
bool OverLimits(const Header& header) {
    return header.width > maxPngSide || header.height > maxPngSide ||
           std::uint64_t{header.width} * header.height > maxPngPixels;
}

bool ParseHeader(const std::vector<std::uint8_t>& data, Header& header) {
    if (data.size() != 13) return false;
    header.width = Be32(&data[0]);
    header.height = Be32(&data[4]);
    header.bitDepth = data[8];
    header.colourType = data[9];
    header.interlace = data[12];
    const int depth = header.bitDepth;
    const int type = header.colourType;
    if (header.width == 0 || header.height == 0) return false;
    if (header.width > largestPngInteger || header.height > largestPngInteger) return false;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return false;
    if (type != 0 && type != 2 && type != 3 && type != 4 && type != 6) return false;
    if (type == colourTypePalette && depth > 8) return false;
    if ((type == 2 || type == 4 || type == 6) && depth < 8) return false;
    return data[10] == 0 && data[11] == 0 && header.interlace <= 1;
}

int Channels(int colourType) {
    switch (colourType) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 1;
    }
}

// A bound on the compressed image data of a sound file: twice the filtered rows (with a filter
// byte for every row of every interlace pass), plus room for the zlib framing. Data beyond it
// is not kept in memory.
std::uint64_t ImageDataBound(const Header& header) {
    const std::uint64_t rowBytes =
        (std::uint64_t{header.width} * Channels(header.colourType) * header.bitDepth + 7) / 8;
    return 2 * (rowBytes + 7) * header.height + 65536;
}

// The filtered rows the image data must hold, with their filter bytes: one pass, or the seven
// interlace passes without the empty ones.
std::size_t RawImageBytes(const Header& header) {
    const std::uint64_t bitsPerPixel =
        std::uint64_t{1} * Channels(header.colourType) * header.bitDepth;
    auto passBytes = [&](std::uint64_t width, std::uint64_t height) -> std::uint64_t {
        if (width == 0 || height == 0) return 0;
        return height * (1 + (width * bitsPerPixel + 7) / 8);
    };
    if (header.interlace == 0) return passBytes(header.width, header.height);
    static constexpr int xStart[7] = {0, 4, 0, 2, 0, 1, 0}, yStart[7] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr int xStep[7] = {8, 8, 4, 4, 2, 2, 1}, yStep[7] = {8, 8, 8, 4, 4, 2, 2};
    std::uint64_t total = 0;
    for (int pass = 0; pass < 7; pass++) {
        const std::uint64_t width = (header.width + xStep[pass] - 1 - xStart[pass]) / xStep[pass];
        const std::uint64_t height = (header.height + yStep[pass] - 1 - yStart[pass]) / yStep[pass];
        if (header.width > std::uint32_t(xStart[pass]) &&
            header.height > std::uint32_t(yStart[pass])) {
            total += passBytes(width, height);
        }
    }
    return static_cast<std::size_t>(total);
}

// At the first image data: a header over the limits is too large, and one whose rows could not
// come out of the bytes left even at deflate's best ratio (1032 to 1) is cut short.
bool ImageCanFit(const Header& header, std::FILE* file, std::uint64_t fileSize, ImageFault& fault) {
    if (OverLimits(header)) {
        fault = ImageFault::tooLarge;
        return false;
    }
    const long at = std::ftell(file);
    const std::uint64_t bytesLeft = at < 0 ? 0 : fileSize - std::min<std::uint64_t>(fileSize, at);
    const std::uint64_t bitsPerPixel =
        std::uint64_t{1} * Channels(header.colourType) * header.bitDepth;
    const std::uint64_t rawBytes =
        std::uint64_t{header.height} * (1 + (header.width * bitsPerPixel + 7) / 8);
    return bytesLeft * 1032 >= rawBytes;
}

// What the walk has kept so far.
struct Walk {
    bool haveHeader = false;
    bool havePalette = false;
    bool haveTransparency = false;
    bool transparencyCancelled = false;  // an RGB file's PLTE came after its tRNS
    Header header;
    std::size_t paletteEntries = 0;               // as libpng holds them, after cutting
    std::vector<std::uint8_t> palette;            // 256 RGB entries, the unused ones black
    std::vector<std::uint8_t> transparency;       // the tRNS body as stb should read it
    std::vector<std::uint8_t> imageData;          // the first run of IDAT chunks, joined
    std::vector<std::size_t> imageDataChunkEnds;  // where each of those chunks ends in it
};

// libpng's treatment of PLTE before the image data: fatal faults give false, a palette in a
// greyscale file is ignored, a longer palette than the bit depth allows is cut. Indices past
// the end decode as black in libpng, so the palette is padded with black to 256 entries.
bool TakePalette(Walk& walk, const std::vector<std::uint8_t>& data) {
    if (walk.havePalette) return false;
    const int type = walk.header.colourType;
    if ((type & colourMaskColour) == 0) return true;
    if (data.size() > 3 * 256 || data.size() % 3 != 0) return type != colourTypePalette;
    std::size_t entries = data.size() / 3;
    if (type == colourTypePalette) {
        entries = std::min<std::size_t>(entries, std::size_t{1} << walk.header.bitDepth);
    }
    if (entries == 0) return false;
    // libpng cancels a tRNS that came before the palette (here an RGB file's suggested one).
    if (walk.haveTransparency) {
        walk.haveTransparency = false;
        walk.transparencyCancelled = true;
    }
    walk.havePalette = true;
    walk.paletteEntries = entries;
    walk.palette.assign(3 * 256, 0);
    std::copy(data.begin(), data.begin() + 3 * entries, walk.palette.begin());
    return true;
}

// libpng keeps the first valid tRNS chunk before the image data and ignores any other, a
// cancelled one counting as kept. A grey or RGB sample of fewer than 16 bits is compared by
// libpng on its low bits only; the kept body says so, since stb would scale the whole value.
void TakeTransparency(Walk& walk, const std::vector<std::uint8_t>& data) {
    if (walk.haveTransparency || walk.transparencyCancelled) return;
    const int type = walk.header.colourType;
    if (type == colourTypePalette) {
        if (!walk.havePalette || data.empty() || data.size() > walk.paletteEntries) return;
        walk.transparency = data;
    } else if (type == colourTypeGrey || type == colourTypeRgb) {
        if (data.size() != (type == colourTypeGrey ? 2u : 6u)) return;
        walk.transparency = data;
        if (walk.header.bitDepth < 16) {
            const int mask = walk.header.bitDepth == 8 ? 0xFF : (1 << walk.header.bitDepth) - 1;
            for (std::size_t i = 0; i < data.size(); i += 2) {
                walk.transparency[i] = 0;
                walk.transparency[i + 1] = std::uint8_t(data[i + 1] & mask);
            }
        }
    } else {
        return;  // a colour type with alpha: libpng ignores the chunk
    }
    walk.haveTransparency = true;
}

// How a chunk's data and CRC were read.
enum class ChunkRead { cut, badCrc, sound };

// Reads a chunk's data and CRC. Up to `keepLimit` bytes of the data in all are kept in `kept`;
// the rest is read in blocks and dropped, so a long chunk costs no memory.
ChunkRead ReadChunkData(std::FILE* file, const std::uint8_t* name, std::uint32_t length,
                        std::vector<std::uint8_t>* kept, std::size_t keepLimit) {
    std::uint32_t crc = UpdateCrc(0xFFFFFFFFu, name, 4);
    std::uint32_t left = length;
    if (kept != nullptr && kept->size() < keepLimit) {
        const std::size_t start = kept->size();
        const std::size_t n = std::min<std::size_t>(left, keepLimit - start);
        kept->resize(start + n);
        if (!ReadExact(file, kept->data() + start, n)) return ChunkRead::cut;
        crc = UpdateCrc(crc, kept->data() + start, n);
        left -= static_cast<std::uint32_t>(n);
    }
    std::array<std::uint8_t, 65536> block;
    while (left > 0) {
        const std::size_t n = std::min<std::size_t>(left, block.size());
        if (!ReadExact(file, block.data(), n)) return ChunkRead::cut;
        crc = UpdateCrc(crc, block.data(), n);
        left -= static_cast<std::uint32_t>(n);
    }
    std::uint8_t stored[4];
    if (!ReadExact(file, stored, 4)) return ChunkRead::cut;
    return Be32(stored) == (crc ^ 0xFFFFFFFFu) ? ChunkRead::sound : ChunkRead::badCrc;
}

// Reads a chunk that is kept whole or not at all: true when it may be used. A critical chunk
// with a bad CRC, like a cut one, ends the walk (`fatal`); an ancillary one is skipped.
bool ReadUsableChunk(std::FILE* file, const std::uint8_t* name, std::uint32_t length,
                     std::vector<std::uint8_t>* kept, std::size_t keepLimit, bool& fatal) {
    const ChunkRead read = ReadChunkData(file, name, length, kept, keepLimit);
    fatal = read == ChunkRead::cut || (read == ChunkRead::badCrc && IsCritical(Be32(name)));
    return read == ChunkRead::sound;
}

// The stream stb decodes: the header as it was, the padded palette, the kept tRNS and the image
// data as one IDAT.
std::vector<std::uint8_t> RebuiltStream(const Walk& walk, const std::vector<std::uint8_t>& ihdr) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AppendChunk(out, chunkIHDR, ihdr);
    if (walk.header.colourType == colourTypePalette) AppendChunk(out, chunkPLTE, walk.palette);
    if (walk.haveTransparency) AppendChunk(out, chunkTRNS, walk.transparency);
    AppendChunk(out, chunkIDAT, walk.imageData);
    AppendChunk(out, chunkIEND, {});
    return out;
}

}  // namespace

std::optional<CheckedPng> CheckPng(std::FILE* file, std::uint64_t fileSize, ImageFault& fault) {
    fault = ImageFault::damaged;
    enum class Phase { beforeImage, inImage, afterImage };
    Phase phase = Phase::beforeImage;
    Walk walk;
    std::vector<std::uint8_t> ihdr;
    for (;;) {
        std::uint8_t head[8];
        if (!ReadExact(file, head, sizeof head)) return std::nullopt;
        const std::uint32_t length = Be32(head);
        const std::uint32_t name = Be32(head + 4);
        if (length > largestPngInteger || !IsChunkName(head + 4)) return std::nullopt;
        if (phase == Phase::inImage && name != chunkIDAT) phase = Phase::afterImage;

        if (phase == Phase::afterImage) {
            // libpng only checks what follows the image data, up to IEND.
            bool fatal = false;
            ReadUsableChunk(file, head + 4, length, nullptr, 0, fatal);
            if (name == chunkIHDR || fatal) return std::nullopt;
            if (name == chunkIEND) break;
            continue;
        }
        if (name == chunkIDAT) {
            if (!walk.haveHeader) return std::nullopt;
            if (walk.header.colourType == colourTypePalette && !walk.havePalette) {
                return std::nullopt;
            }
            if (phase == Phase::beforeImage && !ImageCanFit(walk.header, file, fileSize, fault)) {
                return std::nullopt;
            }
            phase = Phase::inImage;
            if (ReadChunkData(file, head + 4, length, &walk.imageData,
                              ImageDataBound(walk.header)) != ChunkRead::sound) {
                return std::nullopt;
            }
            walk.imageDataChunkEnds.push_back(walk.imageData.size());
            continue;
        }
        if (!walk.haveHeader && name != chunkIHDR) return std::nullopt;
        if (name == chunkIEND) return std::nullopt;  // before any image data
        if (name == chunkIHDR) {
            if (walk.haveHeader || length != 13 ||
                ReadChunkData(file, head + 4, length, &ihdr, 13) != ChunkRead::sound ||
                !ParseHeader(ihdr, walk.header)) {
                return std::nullopt;
            }
            walk.haveHeader = true;
        } else if (name == chunkPLTE || name == chunkTRNS) {
            // Longer bodies than libpng could take are faults it ignores; check and drop them.
            std::vector<std::uint8_t> data;
            const bool small = length <= 3 * 256;
            bool fatal = false;
            const bool usable =
                ReadUsableChunk(file, head + 4, length, small ? &data : nullptr, 3 * 256, fatal);
            if (fatal) return std::nullopt;
            if (!usable) continue;  // a tRNS with a bad CRC, which libpng drops
            if (name == chunkPLTE) {
                if (!small) {
                    if (walk.header.colourType == colourTypePalette) return std::nullopt;
                } else if (!TakePalette(walk, data)) {
                    return std::nullopt;
                }
            } else if (small) {
                TakeTransparency(walk, data);
            }
        } else if (IsCritical(name)) {
            return std::nullopt;  // a critical chunk libpng does not know
        } else {
            bool fatal = false;
            ReadUsableChunk(file, head + 4, length, nullptr, 0, fatal);
            if (fatal) return std::nullopt;
        }
    }
    if (phase == Phase::beforeImage) return std::nullopt;
    // zlib's judgement of the image data, and the rows it gives, which stb then reads as they
    // are from stored blocks.
    const std::optional<std::vector<std::uint8_t>> rows =
        InflateImageData(walk.imageData.data(), walk.imageData.size(), RawImageBytes(walk.header),
                         walk.imageDataChunkEnds);
    if (!rows) return std::nullopt;
    walk.imageData = StoredZlibStream(*rows);

    CheckedPng checked;
    checked.width = walk.header.width;
    checked.height = walk.header.height;
    checked.bitDepth = walk.header.bitDepth;
    checked.colourType = walk.header.colourType;
    checked.hasAlpha = (walk.header.colourType & colourMaskAlpha) != 0 || walk.haveTransparency;
    checked.stream = RebuiltStream(walk, ihdr);
    return checked;
}
