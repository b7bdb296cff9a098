// A PNG-aware mutator for the image loader's fuzz target. Byte mutation stalls on the CRCs and
// on the compressed image data; this one changes a file as a file: its chunks, its header, its
// rows inside the zlib stream, the stream's framing, and makes the CRCs right again afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

// A byte mutation of `size` bytes in a buffer of `maxSize`, returning the new size: libFuzzer's
// own (LLVMFuzzerMutate), used on one chunk's data at a time; null for none.
using ByteMutator = std::size_t (*)(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// Changes the file in data[0, size) in place into a new one of at most `maxSize` bytes and
// returns its size. Any bytes are taken (what does not parse as chunks is kept as a tail); the
// same bytes and seed always give the same result when `mutateBytes` is deterministic too.
std::size_t MutatePng(std::uint8_t* data, std::size_t size, std::size_t maxSize, std::uint32_t seed,
                      ByteMutator mutateBytes);

// A file made of the chunks of two, written into `out` (at most `maxOutSize` bytes): a head of
// one and a tail of the other, a chunk of one put into the other, or one's header or image data
// given to the other. Returns its size, or 0 when nothing fits.
std::size_t CrossOverPng(const std::uint8_t* first, std::size_t firstSize,
                         const std::uint8_t* second, std::size_t secondSize, std::uint8_t* out,
                         std::size_t maxOutSize, std::uint32_t seed);
