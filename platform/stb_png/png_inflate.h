// Inflating a PNG's image data as zlib judges it inside libpng. stb's own inflater is lenient
// (it takes incomplete Huffman codes, for one), so the browser build inflates the data here with
// zlib's checks and hands stb the result as plain stored blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The first `rawBytes` bytes of the zlib stream's data, which came in IDAT chunks ending at the
// offsets `chunkEnds`. Like libpng, it judges the stream only as far as zlib gets while those
// bytes are asked for. Nothing when zlib would report an error on the way or the stream ends
// first.
std::optional<std::vector<std::uint8_t>> InflateImageData(
    const std::uint8_t* data, std::size_t size, std::size_t rawBytes,
    const std::vector<std::size_t>& chunkEnds);

// The Adler-32 of zlib streams.
std::uint32_t Adler32(const std::vector<std::uint8_t>& bytes);

// A zlib stream of stored blocks holding `raw`, which any inflater reads back as it is.
std::vector<std::uint8_t> StoredZlibStream(const std::vector<std::uint8_t>& raw);
