// The PNG-aware mutator: a file is parsed into chunks (any bytes parse), changed in one to three
// steps picked from the seed (chunks inserted from a dictionary of types, dropped, moved,
// doubled, resized or renamed; the header's fields; the image rows inflated, changed and
// deflated again at a random level, in one IDAT or several; the zlib framing; libFuzzer's byte
// mutation on one chunk's data) and written back with every CRC right, but rarely one.
#include "fuzz/png_mutator.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "tests/fixtures/png_samples.h"

namespace {

constexpr std::uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The most chunks a file is parsed into; the rest is kept as its tail.
constexpr std::size_t maxChunks = 1024;
// The most bytes of rows inflated or made up, whatever the header declares: past the loader's
// limits for small images, and far more than a fuzz input deflates to.
constexpr std::size_t maxRawBytes = std::size_t{1} << 18;

// The mutator's random numbers (splitmix64), all drawn from the seed it is given.
class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // A number below n (0 when n is 0).
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }
    bool OneIn(std::size_t n) { return Below(n) == 0; }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Next()); }
    template <typename T, std::size_t n>
    T Pick(const T (&choices)[n]) {
        return choices[Below(n)];
    }

private:
    std::uint64_t state;
};

using ChunkType = std::array<std::uint8_t, 4>;

struct Chunk {
    ChunkType type;
    Bytes data;
    bool crcWrong = false;  // written with a CRC that does not match
    bool lengthLies = false;
    std::uint32_t length = 0;  // the length written when it lies
};

struct PngFile {
    std::vector<Chunk> chunks;
    Bytes tail;  // what follows the last whole chunk
};

// A chunk type from its four letters.
ChunkType TypeOf(const char* name) {
    return {static_cast<std::uint8_t>(name[0]), static_cast<std::uint8_t>(name[1]),
            static_cast<std::uint8_t>(name[2]), static_cast<std::uint8_t>(name[3])};
}

// Whether the chunk is of the type the four letters name.
bool Is(const Chunk& chunk, const char* name) {
    return chunk.type == TypeOf(name);
}

// Appends one run of bytes to another.
void Append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

//----------------------------------------------------------------------------------
// Files as chunks
//----------------------------------------------------------------------------------

// The chunks of the bytes, after the signature when there is one; a chunk cut short and what
// follows it become the tail.
PngFile Parse(const Bytes& bytes) {
    PngFile file;
    const std::size_t size = bytes.size();
    std::size_t at = size >= 8 && std::memcmp(bytes.data(), pngSignature, 8) == 0 ? 8 : 0;
    while (size - at >= 12 && file.chunks.size() < maxChunks) {
        const std::uint32_t length = GetBe32(bytes, at);
        if (length > size - at - 12) break;
        const auto start = bytes.begin() + static_cast<std::ptrdiff_t>(at);
        Chunk chunk;
        std::copy(start + 4, start + 8, chunk.type.begin());
        chunk.data.assign(start + 8, start + 8 + length);
        file.chunks.push_back(std::move(chunk));
        at += 12 + std::size_t{length};
    }
    file.tail.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
    return file;
}

// The CRC a chunk of this type and data must carry.
std::uint32_t ChunkCrc(const Chunk& chunk) {
    uLong crc = crc32(0, chunk.type.data(), 4);
    if (!chunk.data.empty()) {
        crc = crc32(crc, chunk.data.data(), static_cast<uInt>(chunk.data.size()));
    }
    return static_cast<std::uint32_t>(crc);
}

// The file's bytes: the signature, every chunk with its length and CRC, the tail.
Bytes Write(const PngFile& file) {
    Bytes out(pngSignature, pngSignature + 8);
    for (const Chunk& chunk : file.chunks) {
        PutBe32(out,
                chunk.lengthLies ? chunk.length : static_cast<std::uint32_t>(chunk.data.size()));
        out.insert(out.end(), chunk.type.begin(), chunk.type.end());
        Append(out, chunk.data);
        PutBe32(out, ChunkCrc(chunk) ^ (chunk.crcWrong ? 0x00800000u : 0u));
    }
    Append(out, file.tail);
    return out;
}

//----------------------------------------------------------------------------------
// The header and the rows it declares
//----------------------------------------------------------------------------------

struct Header {
    std::uint32_t width = 16;
    std::uint32_t height = 16;
    int bitDepth = 8;
    int colourType = 2;
    int interlace = 0;
};

// The first IHDR's fields; a picture of 16 x 16 RGB when there is none.
Header ReadHeader(const PngFile& file) {
    Header header;
    for (const Chunk& chunk : file.chunks) {
        if (!Is(chunk, "IHDR") || chunk.data.size() < 13) continue;
        header.width = GetBe32(chunk.data, 0);
        header.height = GetBe32(chunk.data, 4);
        header.bitDepth = chunk.data[8];
        header.colourType = chunk.data[9];
        header.interlace = chunk.data[12];
        break;
    }
    return header;
}

// The 13 bytes of an IHDR with the header's fields (compression and filter method 0).
Bytes HeaderData(const Header& header) {
    Bytes data;
    PutBe32(data, header.width);
    PutBe32(data, header.height);
    data.push_back(static_cast<std::uint8_t>(header.bitDepth));
    data.push_back(static_cast<std::uint8_t>(header.colourType));
    data.push_back(0);
    data.push_back(0);
    data.push_back(static_cast<std::uint8_t>(header.interlace));
    return data;
}

// The rows of the image data, each a filter byte and `bytes` more: one pass, or the seven
// interlace passes without the empty ones.
struct RowRun {
    std::uint64_t rows;
    std::uint64_t bytes;
};

// The runs of rows the header declares.
std::vector<RowRun> RowRuns(const Header& header) {
    const std::uint64_t bitsPerPixel =
        static_cast<std::uint64_t>(Channels(header.colourType)) *
        static_cast<std::uint64_t>(std::clamp(header.bitDepth, 1, 16));
    const auto run = [&](std::uint64_t width, std::uint64_t height) {
        return RowRun{height, (width * bitsPerPixel + 7) / 8};
    };
    if (header.interlace != 1) return {run(header.width, header.height)};
    static constexpr int xStart[7] = {0, 4, 0, 2, 0, 1, 0}, yStart[7] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr int xStep[7] = {8, 8, 4, 4, 2, 2, 1}, yStep[7] = {8, 8, 8, 4, 4, 2, 2};
    std::vector<RowRun> runs;
    for (int pass = 0; pass < 7; pass++) {
        if (header.width <= std::uint32_t(xStart[pass]) ||
            header.height <= std::uint32_t(yStart[pass])) {
            continue;
        }
        runs.push_back(run((header.width - xStart[pass] + xStep[pass] - 1) / xStep[pass],
                           (header.height - yStart[pass] + yStep[pass] - 1) / yStep[pass]));
    }
    return runs;
}

// Where each row's filter byte is in rows of this header, as far as `size` bytes reach.
std::vector<std::size_t> FilterBytes(const Header& header, std::size_t size) {
    std::vector<std::size_t> at;
    std::uint64_t offset = 0;
    for (const RowRun& run : RowRuns(header)) {
        for (std::uint64_t row = 0; row < run.rows && offset < size; row++) {
            at.push_back(static_cast<std::size_t>(offset));
            offset += 1 + run.bytes;
        }
    }
    return at;
}

// Rows for the header made up afresh (at most maxRawBytes): random filter types, and samples
// that are noise when the image is small, otherwise runs that deflate well.
Bytes FreshRows(const Header& header, std::size_t maxSize, Random& random) {
    Bytes raw;
    const bool noise = random.OneIn(2);
    const std::uint8_t fill = random.Byte();
    for (const RowRun& run : RowRuns(header)) {
        for (std::uint64_t row = 0; row < run.rows; row++) {
            if (raw.size() + 1 + run.bytes > maxRawBytes) return raw;
            raw.push_back(
                static_cast<std::uint8_t>(random.OneIn(16) ? random.Byte() : random.Below(5)));
            const std::size_t start = raw.size();
            raw.resize(start + static_cast<std::size_t>(run.bytes), fill);
            if (noise && raw.size() < maxSize) {
                for (std::size_t i = start; i < raw.size(); i++) raw[i] = random.Byte();
            } else if (random.OneIn(4) && run.bytes > 0) {
                raw[start + random.Below(static_cast<std::size_t>(run.bytes))] = random.Byte();
            }
        }
    }
    return raw;
}

//----------------------------------------------------------------------------------
// zlib streams
//----------------------------------------------------------------------------------

// What a zlib stream inflates to, as far as it is sound and up to maxRawBytes.
Bytes Inflate(const Bytes& stream) {
    Bytes out;
    z_stream z = {};
    if (inflateInit(&z) != Z_OK) return out;
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    std::array<std::uint8_t, 16384> block;
    int status = Z_OK;
    while (status == Z_OK && out.size() < maxRawBytes) {
        z.next_out = block.data();
        z.avail_out = static_cast<uInt>(block.size());
        status = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), block.data(), block.data() + (block.size() - z.avail_out));
        if (z.avail_out == block.size()) break;  // no progress: the input is used up
    }
    inflateEnd(&z);
    return out;
}

// The bytes deflated at the level, with a random window, memory level and strategy.
Bytes Deflate(const Bytes& raw, int level, Random& random) {
    static constexpr int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE,
                                         Z_FIXED};
    z_stream z = {};
    const int windowBits = 9 + static_cast<int>(random.Below(7));
    const int memLevel = 1 + static_cast<int>(random.Below(9));
    if (deflateInit2(&z, level, Z_DEFLATED, windowBits, memLevel, random.Pick(strategies)) !=
        Z_OK) {
        return {};
    }
    Bytes out(deflateBound(&z, static_cast<uLong>(raw.size())));
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(status == Z_STREAM_END ? z.total_out : 0);
    deflateEnd(&z);
    return out;
}

// The Adler-32 that ends a zlib stream of the bytes.
std::uint32_t Adler32(const Bytes& raw) {
    uLong adler = adler32(0, nullptr, 0);
    if (!raw.empty()) adler = adler32(adler, raw.data(), static_cast<uInt>(raw.size()));
    return static_cast<std::uint32_t>(adler);
}

// A zlib stream of stored blocks of random sizes, now and then an empty one among them.
Bytes Stored(const Bytes& raw, Random& random) {
    Bytes out = {0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t n =
            random.OneIn(8) ? 0 : std::min(raw.size() - at, 1 + random.Below(65535));
        const bool last = at + n == raw.size() && !random.OneIn(8);
        out.push_back(last ? 1 : 0);
        // LEN and its complement NLEN, low byte first.
        for (const std::size_t v : {n, ~n}) {
            out.push_back(static_cast<std::uint8_t>(v));
            out.push_back(static_cast<std::uint8_t>(v >> 8));
        }
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        if (last) break;
    } while (out.size() < 2 * maxRawBytes);
    PutBe32(out, Adler32(raw));
    return out;
}

// A zlib stream of the bytes: deflated at a random level mostly, in stored blocks now and then.
Bytes Compress(const Bytes& raw, Random& random) {
    return random.OneIn(5) ? Stored(raw, random)
                           : Deflate(raw, static_cast<int>(random.Below(10)), random);
}

//----------------------------------------------------------------------------------
// The image data
//----------------------------------------------------------------------------------

// The image data: every IDAT's data, joined.
Bytes JoinImageData(const PngFile& file) {
    Bytes stream;
    for (const Chunk& chunk : file.chunks) {
        if (Is(chunk, "IDAT")) Append(stream, chunk.data);
    }
    return stream;
}

// Puts the stream in place of every IDAT, where the first one was (else before IEND, else at
// the end), as one chunk or cut into a few, an empty one among them now and then.
void ReplaceImageData(PngFile& file, const Bytes& stream, Random& random) {
    std::vector<Chunk>& chunks = file.chunks;
    const auto isImageData = [](const Chunk& c) { return Is(c, "IDAT"); };
    const auto first = std::find_if(chunks.begin(), chunks.end(), isImageData);
    std::size_t at = static_cast<std::size_t>(first - chunks.begin());
    chunks.erase(std::remove_if(chunks.begin(), chunks.end(), isImageData), chunks.end());
    if (at >= chunks.size()) {
        at = static_cast<std::size_t>(std::find_if(chunks.begin(), chunks.end(),
                                                   [](const Chunk& c) { return Is(c, "IEND"); }) -
                                      chunks.begin());
    }
    const std::size_t pieces = random.OneIn(2) ? 1 : 2 + random.Below(7);
    std::vector<Chunk> idats;
    std::size_t from = 0;
    for (std::size_t piece = 0; piece < pieces; piece++) {
        const std::size_t left = stream.size() - from;
        const std::size_t n = piece + 1 == pieces ? left : random.Below(left + 1);
        Chunk idat{TypeOf("IDAT"), Bytes(stream.begin() + static_cast<std::ptrdiff_t>(from),
                                         stream.begin() + static_cast<std::ptrdiff_t>(from + n))};
        idats.push_back(std::move(idat));
        from += n;
    }
    chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(at), idats.begin(), idats.end());
}

// Changes the rows: filter types, samples, a run of one value, the length.
void ChangeRows(Bytes& raw, const Header& header, Random& random) {
    if (raw.empty()) return;
    switch (random.Below(4)) {
        case 0: {
            const std::vector<std::size_t> filters = FilterBytes(header, raw.size());
            const std::size_t count = 1 + random.Below(std::max<std::size_t>(filters.size(), 1));
            for (std::size_t i = 0; i < count && !filters.empty(); i++) {
                raw[filters[random.Below(filters.size())]] =
                    static_cast<std::uint8_t>(random.OneIn(8) ? random.Byte() : random.Below(5));
            }
            break;
        }
        case 1:
            for (std::size_t i = 0, n = 1 + random.Below(8); i < n; i++) {
                static constexpr std::uint8_t values[] = {0, 1, 0x7F, 0x80, 0xFE, 0xFF};
                raw[random.Below(raw.size())] =
                    random.OneIn(2) ? random.Byte() : random.Pick(values);
            }
            break;
        case 2: {
            const std::size_t from = random.Below(raw.size());
            const std::size_t n = std::min(raw.size() - from, 1 + random.Below(256));
            std::fill_n(raw.begin() + static_cast<std::ptrdiff_t>(from), n, random.Byte());
            break;
        }
        default:
            if (random.OneIn(2)) {
                raw.resize(random.Below(raw.size()));
            } else {
                for (std::size_t i = 0, n = 1 + random.Below(64); i < n; i++)
                    raw.push_back(random.Byte());
            }
    }
}

// Changes the zlib framing of a stream: its header, its Adler-32, bytes after or missing at its
// end, or the raw deflate data alone.
void ChangeFraming(Bytes& stream, Random& random) {
    if (stream.size() < 6) {
        stream = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};  // an empty stream
        return;
    }
    switch (random.Below(6)) {
        case 0: {
            // A header of another window size (some too large) and level, its check bits right.
            const std::uint8_t cmf = static_cast<std::uint8_t>(random.Below(16) << 4 | 8);
            std::uint8_t flg = static_cast<std::uint8_t>(random.Below(4) << 6);
            if (random.OneIn(8)) flg |= 0x20;  // a preset dictionary, which PNG forbids
            flg = static_cast<std::uint8_t>(flg + (31 - (cmf * 256 + flg) % 31) % 31);
            stream[0] = cmf;
            stream[1] = flg;
            break;
        }
        case 1:
            stream[random.Below(2)] = random.Byte();
            break;
        case 2:
            stream[stream.size() - 1 - random.Below(4)] ^=
                static_cast<std::uint8_t>(1 + random.Below(255));
            break;
        case 3:
            for (std::size_t i = 0, n = 1 + random.Below(16); i < n; i++)
                stream.push_back(random.Byte());
            break;
        case 4:
            stream.resize(stream.size() - 1 -
                          random.Below(std::min<std::size_t>(stream.size() - 1, 8)));
            break;
        default:
            stream.erase(stream.begin(), stream.begin() + 2);
    }
}

//----------------------------------------------------------------------------------
// Chunks of every kind
//----------------------------------------------------------------------------------

const char* const chunkTypes[] = {"IHDR", "PLTE", "tRNS", "IDAT", "IEND", "gAMA", "sBIT",
                                  "cHRM", "iCCP", "sRGB", "tEXt", "zTXt", "iTXt", "bKGD",
                                  "pHYs", "sPLT", "hIST", "tIME", "eXIf", "oFFs", "pCAL",
                                  "sCAL", "sTER", "acTL", "fcTL", "fdAT", "vrNk", "VRNK"};

// A header with one field changed, mostly to one of the values the loader tells apart.
Header ChangedHeader(Header header, Random& random) {
    static constexpr std::uint32_t sides[] = {
        0,   1,   2,    3,    7,     8,     9,     15,         16,         17,
        255, 256, 1024, 4096, 16383, 16384, 16385, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    static constexpr int depths[] = {1, 2, 4, 8, 16};
    static constexpr int colourTypes[] = {0, 2, 3, 4, 6};
    const bool odd = random.OneIn(8);
    const auto side = [&] {
        if (odd) return static_cast<std::uint32_t>(random.Next());
        if (random.OneIn(2)) return random.Pick(sides);
        return static_cast<std::uint32_t>(1 + random.Below(64));
    };
    switch (random.Below(5)) {
        case 0:
            header.width = side();
            break;
        case 1:
            header.height = side();
            break;
        case 2:
            header.bitDepth = odd ? random.Byte() : random.Pick(depths);
            break;
        case 3:
            header.colourType = odd ? random.Byte() : random.Pick(colourTypes);
            if (!odd) header.bitDepth = random.Pick(depths);
            break;
        default:
            header.interlace = odd ? random.Byte() : 1 - (header.interlace & 1);
    }
    return header;
}

// Keyword, a zero, and text: the start of tEXt, zTXt, iTXt, iCCP and sPLT.
Bytes Keyword(Random& random) {
    static const char* const words[] = {"Comment", "Title", "Software", "icc", "", "x"};
    const char* word = random.Pick(words);
    Bytes data(word, word + std::strlen(word));
    if (random.OneIn(16)) data.resize(80, 'k');  // longer than a keyword may be
    data.push_back(0);
    return data;
}

// Compressed text: short noise, or a run of zeros that unpacks to far more than it packs to.
Bytes PackedText(Random& random) {
    Bytes text(random.Below(64));
    for (std::uint8_t& b : text) b = random.Byte();
    if (random.OneIn(4)) text.assign(std::size_t{1} << (10 + random.Below(11)), 0);
    return Deflate(text, 1 + static_cast<int>(random.Below(9)), random);
}

// Data for a chunk of the type that suits the file's header most of the time.
Bytes ChunkData(const ChunkType& type, const Header& header, std::size_t maxSize, Random& random) {
    const auto is = [&type](const char* name) { return type == TypeOf(name); };
    const auto noise = [&random](std::size_t n) {
        Bytes data(n);
        for (std::uint8_t& b : data) b = random.Byte();
        return data;
    };
    const int colour = header.colourType;
    Bytes data;
    if (is("IHDR")) return HeaderData(ChangedHeader(header, random));
    if (is("PLTE")) return noise(3 * (random.OneIn(8) ? random.Below(300) : 1 + random.Below(256)));
    if (is("tRNS")) {
        if (colour == 0) return noise(2);
        if (colour == 2) return noise(6);
        return noise(random.Below(257));
    }
    if (is("IDAT")) return Compress(FreshRows(header, maxSize, random), random);
    if (is("IEND")) return random.OneIn(8) ? noise(1 + random.Below(4)) : Bytes{};
    if (is("gAMA")) return noise(4);
    if (is("cHRM")) return noise(32);
    if (is("sRGB")) return {static_cast<std::uint8_t>(random.Below(5))};
    if (is("sBIT")) return noise(colour == 3 ? 3 : static_cast<std::size_t>(Channels(colour)));
    if (is("bKGD")) return noise(colour == 3 ? 1 : (colour & 2) ? 6 : 2);
    if (is("pHYs") || is("oFFs")) return noise(9);
    if (is("hIST")) return noise(2 * (1 + random.Below(256)));
    if (is("tIME")) return noise(7);
    if (is("tEXt")) {
        data = Keyword(random);
        Append(data, noise(random.Below(32)));
    } else if (is("zTXt") || is("iCCP")) {
        data = Keyword(random);
        data.push_back(random.OneIn(16) ? random.Byte() : 0);  // the compression method
        Append(data, PackedText(random));
    } else if (is("iTXt")) {
        data = Keyword(random);
        const bool packed = random.OneIn(2);
        data.insert(data.end(), {static_cast<std::uint8_t>(packed), 0, 'e', 'n', 0, 0});
        Append(data, packed ? PackedText(random) : noise(random.Below(32)));
    } else if (is("sPLT")) {
        data = Keyword(random);
        const bool wide = random.OneIn(2);
        data.push_back(wide ? 16 : 8);
        Append(data, noise((wide ? 10 : 6) * random.Below(16)));
    } else {
        data = noise(random.Below(40));
    }
    return data;
}

// A chunk type from the dictionary, or now and then four letters of any case.
ChunkType AnyType(Random& random) {
    if (!random.OneIn(8)) return TypeOf(random.Pick(chunkTypes));
    ChunkType type;
    for (std::uint8_t& c : type) {
        c = static_cast<std::uint8_t>('A' + random.Below(26) + (random.OneIn(2) ? 0x20 : 0));
    }
    return type;
}

// Where a new chunk goes: anywhere, or at the places that matter to the loader (after IHDR,
// before the first IDAT, before IEND).
std::size_t InsertPlace(const PngFile& file, Random& random) {
    const std::size_t n = file.chunks.size();
    if (random.OneIn(3)) return random.Below(n + 1);
    const char* before = random.OneIn(2) ? "IDAT" : "IEND";
    if (random.OneIn(3)) return std::min<std::size_t>(1, n);
    for (std::size_t i = 0; i < n; i++) {
        if (Is(file.chunks[i], before)) return i;
    }
    return n;
}

//----------------------------------------------------------------------------------
// The changes
//----------------------------------------------------------------------------------

// One change of the file's structure or contents, picked from the seed.
void ChangeOnce(PngFile& file, std::size_t maxSize, Random& random, ByteMutator mutateBytes) {
    std::vector<Chunk>& chunks = file.chunks;
    const std::size_t n = chunks.size();
    const Header header = ReadHeader(file);
    switch (random.Below(16)) {
        case 0:
        case 1: {  // a new chunk
            const ChunkType type = AnyType(random);
            Chunk chunk{type, ChunkData(type, header, maxSize, random)};
            chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(InsertPlace(file, random)),
                          std::move(chunk));
            break;
        }
        case 2:  // one dropped
            if (n > 0) chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(random.Below(n)));
            break;
        case 3:  // one moved
            if (n > 1) {
                const std::size_t from = random.Below(n);
                Chunk chunk = std::move(chunks[from]);
                chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(from));
                chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(random.Below(n)),
                              std::move(chunk));
            }
            break;
        case 4:  // one doubled
            if (n > 0) {
                const Chunk chunk = chunks[random.Below(n)];
                chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(random.Below(n + 1)),
                              chunk);
            }
            break;
        case 5:  // one resized
            if (n > 0) {
                Bytes& data = chunks[random.Below(n)].data;
                const std::size_t size = random.Below(2 * data.size() + 16);
                while (data.size() < size) data.push_back(random.OneIn(2) ? 0 : random.Byte());
                data.resize(size);
            }
            break;
        case 6:
        case 7: {  // a header field, and often rows that suit the new header
            auto ihdr = std::find_if(chunks.begin(), chunks.end(),
                                     [](const Chunk& c) { return Is(c, "IHDR"); });
            if (ihdr == chunks.end())
                ihdr = chunks.insert(chunks.begin(), Chunk{TypeOf("IHDR"), {}});
            const Header changed = ChangedHeader(header, random);
            ihdr->data = HeaderData(changed);
            if (random.OneIn(2)) {
                ReplaceImageData(file, Compress(FreshRows(changed, maxSize, random), random),
                                 random);
            }
            const bool hasPalette = std::any_of(chunks.begin(), chunks.end(),
                                                [](const Chunk& c) { return Is(c, "PLTE"); });
            if (changed.colourType == 3 && !hasPalette && !random.OneIn(4)) {
                const ChunkType type = TypeOf("PLTE");
                chunks.insert(
                    chunks.begin() + static_cast<std::ptrdiff_t>(InsertPlace(file, random)),
                    Chunk{type, ChunkData(type, changed, maxSize, random)});
            }
            break;
        }
        case 8:
        case 9: {  // the rows inflated, changed and deflated again
            Bytes raw = Inflate(JoinImageData(file));
            if (raw.empty() || random.OneIn(4)) raw = FreshRows(header, maxSize, random);
            ChangeRows(raw, header, random);
            ReplaceImageData(file, Compress(raw, random), random);
            break;
        }
        case 10: {  // the image data cut afresh into IDATs, or joined into one
            ReplaceImageData(file, JoinImageData(file), random);
            break;
        }
        case 11: {  // the zlib framing
            Bytes stream = JoinImageData(file);
            ChangeFraming(stream, random);
            ReplaceImageData(file, stream, random);
            break;
        }
        case 12:  // a chunk's type
            if (n > 0) {
                ChunkType& type = chunks[random.Below(n)].type;
                if (random.OneIn(2)) {
                    type = AnyType(random);
                } else {
                    type[random.Below(4)] ^= 0x20;  // critical, private, reserved or safe-to-copy
                }
            }
            break;
        default:  // libFuzzer's byte mutation on one chunk's data (a bit flip without it)
            if (n > 0) {
                Bytes& data = chunks[random.Below(n)].data;
                const std::size_t size = data.size();
                if (mutateBytes != nullptr) {
                    data.resize(std::max(size, std::min(maxSize, 2 * size + 64)));
                    if (!data.empty()) {
                        data.resize(
                            std::min(mutateBytes(data.data(), size, data.size()), data.size()));
                    }
                } else if (size > 0) {
                    data[random.Below(size)] ^= static_cast<std::uint8_t>(1 << random.Below(8));
                }
            }
    }
}

// The CRCs made right, but rarely one left wrong; more rarely a length that lies, or the tail
// dropped or grown.
void Finish(PngFile& file, Random& random) {
    for (Chunk& chunk : file.chunks) chunk.crcWrong = chunk.lengthLies = false;
    const std::size_t n = file.chunks.size();
    if (n > 0 && random.OneIn(32)) file.chunks[random.Below(n)].crcWrong = true;
    if (n > 0 && random.OneIn(64)) {
        static constexpr std::uint32_t lies[] = {0, 1, 13, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
        Chunk& chunk = file.chunks[random.Below(n)];
        chunk.lengthLies = true;
        chunk.length = random.OneIn(2)
                           ? random.Pick(lies)
                           : static_cast<std::uint32_t>(chunk.data.size() + random.Below(3)) - 1;
    }
    if (random.OneIn(64)) {
        file.tail.clear();
        for (std::size_t i = 0, m = random.Below(16); i < m; i++)
            file.tail.push_back(random.Byte());
    }
}

// Copies the bytes out when they fit; the size written, or 0.
std::size_t Emit(const Bytes& bytes, std::uint8_t* out, std::size_t maxSize) {
    if (bytes.empty() || bytes.size() > maxSize) return 0;
    std::memcpy(out, bytes.data(), bytes.size());
    return bytes.size();
}

}  // namespace

std::size_t MutatePng(std::uint8_t* data, std::size_t size, std::size_t maxSize, std::uint32_t seed,
                      ByteMutator mutateBytes) {
    Random random(seed);
    const bool whole = size < 8 || std::memcmp(data, pngSignature, 8) != 0;
    // Now and then the whole file to libFuzzer's byte mutation, CRCs and all, as bytes that are
    // no PNG yet must be too.
    if (mutateBytes != nullptr && random.OneIn(whole ? 4 : 32))
        return mutateBytes(data, size, maxSize);
    const PngFile original = Parse(Bytes(data, data + size));
    for (int attempt = 0; attempt < 4; attempt++) {
        PngFile file = original;
        for (std::size_t steps = 1 + random.Below(3); steps > 0; steps--) {
            ChangeOnce(file, maxSize, random, mutateBytes);
        }
        Finish(file, random);
        const std::size_t written = Emit(Write(file), data, maxSize);
        if (written > 0) return written;
    }
    return mutateBytes != nullptr ? mutateBytes(data, size, maxSize) : size;
}

std::size_t CrossOverPng(const std::uint8_t* first, std::size_t firstSize,
                         const std::uint8_t* second, std::size_t secondSize, std::uint8_t* out,
                         std::size_t maxOutSize, std::uint32_t seed) {
    Random random(seed);
    PngFile file = Parse(Bytes(first, first + firstSize));
    const PngFile other = Parse(Bytes(second, second + secondSize));
    std::vector<Chunk>& chunks = file.chunks;
    const std::vector<Chunk>& others = other.chunks;
    switch (random.Below(4)) {
        case 0:  // a head of one, the tail of the other
            chunks.resize(random.Below(chunks.size() + 1));
            chunks.insert(
                chunks.end(),
                others.begin() + static_cast<std::ptrdiff_t>(random.Below(others.size() + 1)),
                others.end());
            file.tail = other.tail;
            break;
        case 1:  // a chunk of the other put in
            if (!others.empty()) {
                chunks.insert(
                    chunks.begin() + static_cast<std::ptrdiff_t>(random.Below(chunks.size() + 1)),
                    others[random.Below(others.size())]);
            }
            break;
        case 2: {  // the other's header
            const auto theirs = std::find_if(others.begin(), others.end(),
                                             [](const Chunk& c) { return Is(c, "IHDR"); });
            if (theirs == others.end()) break;
            const auto ours = std::find_if(chunks.begin(), chunks.end(),
                                           [](const Chunk& c) { return Is(c, "IHDR"); });
            if (ours == chunks.end()) {
                chunks.insert(chunks.begin(), *theirs);
            } else {
                *ours = *theirs;
            }
            break;
        }
        default:  // the other's image data
            ReplaceImageData(file, JoinImageData(other), random);
    }
    Finish(file, random);
    return Emit(Write(file), out, maxOutSize);
}
