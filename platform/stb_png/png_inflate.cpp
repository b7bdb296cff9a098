// Inflating image data with zlib's checks, as far as libpng takes them. libpng feeds zlib each
// IDAT chunk in pieces of 8192 bytes and asks for one row at a time; once the last row is full it
// stops asking, and what zlib could still decode from the piece it holds (up to the next byte it
// would have to write) is judged too: the next block's header, a final block's end and its
// Adler-32. Everything after that is left to libpng's lenient last look, which refuses nothing.
#include "platform/stb_png/png_inflate.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t libpngPieceBytes = 8192;
constexpr int maxCodeBits = 15;

// The data read bit by bit, low bit first, one byte at a time as zlib pulls them. `limit` is
// where reading has to stop: the end of the data, or of the piece libpng handed over last.
struct BitReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t limit;
    std::size_t next = 0;  // the next byte to pull
    std::uint32_t hold = 0;
    int bits = 0;

    bool Need(int count) {
        while (bits < count) {
            if (next >= limit) return false;
            hold |= std::uint32_t{data[next++]} << bits;
            bits += 8;
        }
        return true;
    }
    // Takes `count` bits; false when the data runs out first.
    bool Take(int count, std::uint32_t& value) {
        if (!Need(count)) return false;
        value = hold & ((std::uint32_t{1} << count) - 1);
        hold >>= count;
        bits -= count;
        return true;
    }
    void ToByteBoundary() {
        hold >>= bits % 8;
        bits -= bits % 8;
    }
};

// A canonical Huffman code by the number of codes of each length and the symbols in order.
struct Code {
    std::array<std::uint16_t, maxCodeBits + 1> count{};
    std::array<std::uint16_t, 288> symbol{};
};

// The fixed codes are taken as deflate defines them; its distance code has two unused lengths.
enum class Table { codeLengths, literals, distances, fixed };

// Builds a code from code lengths with zlib's rules: never over-subscribed, and complete unless
// it is a literal or distance code of a single one-bit code (or a distance code of none).
bool BuildCode(const std::uint8_t* lengths, int n, Table table, Code& code) {
    code.count = {};
    for (int i = 0; i < n; i++) code.count[lengths[i]]++;
    int longest = maxCodeBits;
    while (longest > 0 && code.count[longest] == 0) longest--;
    if (longest == 0) return table == Table::distances;
    int left = 1;
    for (int length = 1; length <= maxCodeBits; length++) {
        left = (left << 1) - code.count[length];
        if (left < 0) return false;
    }
    if (left > 0 && table != Table::fixed && (table == Table::codeLengths || longest != 1)) {
        return false;
    }
    std::array<std::uint16_t, maxCodeBits + 1> offset{};
    for (int length = 1; length < maxCodeBits; length++) {
        offset[length + 1] = offset[length] + code.count[length];
    }
    for (int i = 0; i < n; i++) {
        if (lengths[i] != 0) code.symbol[offset[lengths[i]]++] = static_cast<std::uint16_t>(i);
    }
    code.count[0] = 0;
    return true;
}

enum class Step { ok, outOfData, fault };

constexpr std::array<std::uint16_t, 29> lengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> lengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> distanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> distanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                        4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                        9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The inflation itself, in libpng's two phases. While the rows are read, zlib's faults are fatal;
// once they are full, zlib goes on with the piece it holds until it would have to write, and
// from there libpng's last look inflates the rest of the data: a fault then is forgiven, but the
// data has to reach the stream's end (its Adler-32 included), or libpng runs into the next chunk
// and refuses the file.
class Inflation {
public:
    Inflation(const std::uint8_t* data, std::size_t size, std::size_t wanted,
              const std::vector<std::size_t>& pieceEnds)
        : in{data, size, size}, wanted(wanted), pieceEnds(pieceEnds) {
        out.reserve(wanted);
    }

    bool Run() {
        if (!Header()) return false;
        for (;;) {
            std::uint32_t last, type;
            if (!Take(1, last) || !Take(2, type)) return false;
            Step step = Step::fault;
            if (type == 0) step = Stored();
            if (type == 1) step = FixedBlock();
            if (type == 2) step = DynamicBlock();
            if (step == Step::fault) return finishing;
            if (step == Step::outOfData) return false;
            if (last) return StreamEnd();
        }
    }

    std::vector<std::uint8_t> out;

private:
    bool Full() const { return !finishing && produced >= wanted; }

    // Where zlib stops while rows are read: from here on, libpng's last look.
    void StartFinishing() {
        finishing = true;
        in.limit = in.size;
    }

    // From the moment the output is full, zlib only has the rest of the piece it holds.
    void LimitToPieceOnceFull() {
        if (!Full() || limited) return;
        limited = true;
        const std::size_t pulled = in.next == 0 ? 0 : in.next - 1;
        const auto end = std::upper_bound(pieceEnds.begin(), pieceEnds.end(), pulled);
        in.limit = in.next == 0 ? 0 : (end == pieceEnds.end() ? in.size : *end);
    }

    // Bits as zlib takes them; running out of the piece once the rows are full is where zlib
    // stops, and the last look goes on with the rest of the data.
    bool Take(int count, std::uint32_t& value) {
        LimitToPieceOnceFull();
        if (in.Take(count, value)) return true;
        if (!Full()) return false;
        StartFinishing();
        return in.Take(count, value);
    }

    // One symbol, bit by bit; a code the table does not hold is a fault.
    Step Decode(const Code& code, int& symbol) {
        int value = 0, first = 0, index = 0;
        for (int length = 1; length <= maxCodeBits; length++) {
            std::uint32_t bit;
            if (!Take(1, bit)) return Step::outOfData;
            value |= static_cast<int>(bit);
            const int count = code.count[length];
            if (value - count < first) {
                symbol = code.symbol[index + (value - first)];
                return Step::ok;
            }
            index += count;
            first = (first + count) << 1;
            value <<= 1;
        }
        return Step::fault;
    }

    // A byte of output; zlib stops before writing one into a full output.
    void Emit(std::uint8_t byte) {
        if (Full()) StartFinishing();
        if (!finishing) out.push_back(byte);
        produced++;
    }

    // zlib's header as libpng checks it: deflate, a window of at most 32K, the check bits, no
    // preset dictionary.
    bool Header() {
        std::uint32_t cmf, flg;
        if (!Take(8, cmf) || !Take(8, flg)) return false;
        if ((cmf >> 4) > 7 || (cmf & 15) != 8) return false;
        return (cmf * 256 + flg) % 31 == 0 && (flg & 0x20) == 0;
    }

    Step Stored() {
        in.ToByteBoundary();
        std::uint32_t length, check;
        if (!Take(16, length) || !Take(16, check)) return Step::outOfData;
        if ((length ^ 0xFFFF) != check) return Step::fault;
        for (; length > 0; length--) {
            if (Full()) StartFinishing();
            std::uint32_t byte;
            if (!Take(8, byte)) return Step::outOfData;
            Emit(static_cast<std::uint8_t>(byte));
        }
        return Step::ok;
    }

    Step FixedBlock() {
        static const std::pair<Code, Code> fixed = [] {
            std::array<std::uint8_t, 288> lengths{};
            std::fill(lengths.begin(), lengths.begin() + 144, 8);
            std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
            std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
            std::fill(lengths.begin() + 280, lengths.end(), 8);
            std::pair<Code, Code> codes;
            BuildCode(lengths.data(), 288, Table::fixed, codes.first);
            lengths.fill(5);
            BuildCode(lengths.data(), 30, Table::fixed, codes.second);
            return codes;
        }();
        return Symbols(fixed.first, fixed.second);
    }

    Step DynamicBlock() {
        std::uint32_t literals, distances, lengthCodes;
        if (!Take(5, literals) || !Take(5, distances) || !Take(4, lengthCodes)) {
            return Step::outOfData;
        }
        literals += 257;
        distances += 1;
        lengthCodes += 4;
        if (literals > 286 || distances > 30) return Step::fault;
        static constexpr std::array<std::uint8_t, 19> order = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                               11, 4,  12, 3, 13, 2, 14, 1, 15};
        std::array<std::uint8_t, 19> codeLengths{};
        for (std::uint32_t i = 0; i < lengthCodes; i++) {
            std::uint32_t length;
            if (!Take(3, length)) return Step::outOfData;
            codeLengths[order[i]] = static_cast<std::uint8_t>(length);
        }
        Code lengthCode;
        if (!BuildCode(codeLengths.data(), 19, Table::codeLengths, lengthCode)) return Step::fault;

        std::array<std::uint8_t, 316> lengths{};
        const std::uint32_t total = literals + distances;
        for (std::uint32_t have = 0; have < total;) {
            int symbol;
            const Step step = Decode(lengthCode, symbol);
            if (step != Step::ok) return step;
            if (symbol < 16) {
                lengths[have++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t repeated = 0;
            std::uint32_t copies;
            if (symbol == 16) {
                if (have == 0) return Step::fault;
                repeated = lengths[have - 1];
                if (!Take(2, copies)) return Step::outOfData;
                copies += 3;
            } else if (symbol == 17) {
                if (!Take(3, copies)) return Step::outOfData;
                copies += 3;
            } else {
                if (!Take(7, copies)) return Step::outOfData;
                copies += 11;
            }
            if (have + copies > total) return Step::fault;
            while (copies-- > 0) lengths[have++] = repeated;
        }
        if (lengths[256] == 0) return Step::fault;  // no end-of-block code
        Code literalCode, distanceCode;
        if (!BuildCode(lengths.data(), static_cast<int>(literals), Table::literals, literalCode) ||
            !BuildCode(lengths.data() + literals, static_cast<int>(distances), Table::distances,
                       distanceCode)) {
            return Step::fault;
        }
        return Symbols(literalCode, distanceCode);
    }

    // Symbols up to the end of the block.
    Step Symbols(const Code& literalCode, const Code& distanceCode) {
        for (;;) {
            int symbol;
            Step step = Decode(literalCode, symbol);
            if (step != Step::ok) return step;
            if (symbol < 256) {
                Emit(static_cast<std::uint8_t>(symbol));
                continue;
            }
            if (symbol == 256) return Step::ok;
            symbol -= 257;
            if (symbol >= 29) return Step::fault;
            std::uint32_t extra;
            if (!Take(lengthExtra[symbol], extra)) return Step::outOfData;
            const std::size_t length = lengthBase[symbol] + extra;
            step = Decode(distanceCode, symbol);
            if (step != Step::ok) return step;
            if (symbol >= 30) return Step::fault;
            if (!Take(distanceExtra[symbol], extra)) return Step::outOfData;
            if (Full()) StartFinishing();  // zlib stops before the copy
            const std::size_t distance = distanceBase[symbol] + extra;
            if (distance > produced) return Step::fault;
            for (std::size_t i = 0; i < length; i++) {
                Emit(finishing ? 0 : out[out.size() - distance]);
            }
        }
    }

    // After the final block: not enough rows, a wrong Adler-32 while the rows are read, or a
    // stream whose check value the data does not hold refuse the file.
    bool StreamEnd() {
        if (!finishing && produced < wanted) return false;
        in.ToByteBoundary();
        std::uint32_t stored = 0;
        for (int i = 0; i < 4; i++) {
            std::uint32_t byte;
            if (!Take(8, byte)) return false;
            stored = (stored << 8) | byte;
        }
        return finishing || stored == Adler32(out);
    }

    BitReader in;
    std::size_t wanted;
    std::size_t produced = 0;
    const std::vector<std::size_t>& pieceEnds;
    bool limited = false;
    bool finishing = false;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> InflateImageData(
    const std::uint8_t* data, std::size_t size, std::size_t rawBytes,
    const std::vector<std::size_t>& chunkEnds) {
    std::vector<std::size_t> pieceEnds;
    std::size_t start = 0;
    for (std::size_t end : chunkEnds) {
        for (std::size_t at = start + libpngPieceBytes; at < end; at += libpngPieceBytes) {
            pieceEnds.push_back(at);
        }
        pieceEnds.push_back(end);
        start = end;
    }
    Inflation inflation(data, size, rawBytes, pieceEnds);
    if (!inflation.Run()) return std::nullopt;
    return std::move(inflation.out);
}

std::uint32_t Adler32(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

std::vector<std::uint8_t> StoredZlibStream(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> out = {0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        out.push_back(at + n == raw.size() ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(~n));
        out.push_back(static_cast<std::uint8_t>(~n >> 8));
        out.insert(out.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    } while (at < raw.size());
    const std::uint32_t adler = Adler32(raw);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(adler >> shift));
    }
    return out;
}
