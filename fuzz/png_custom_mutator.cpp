// libFuzzer's hooks for the PNG-aware mutator (fuzz/png_mutator.cpp): linked into the image
// loader's fuzz target, they replace libFuzzer's byte mutation and cross-over with the mutator's.
#include <cstddef>
#include <cstdint>

#include "fuzz/png_mutator.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// Every mutation goes through the mutator, which hands one chunk's data at a time (and now and
// then the whole file) back to libFuzzer's byte mutation.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
    return MutatePng(data, size, maxSize, seed, LLVMFuzzerMutate);
}

// Two files of the corpus crossed over chunk by chunk, so the CRCs stay right.
extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* first, std::size_t firstSize,
                                                 const std::uint8_t* second, std::size_t secondSize,
                                                 std::uint8_t* out, std::size_t maxOutSize,
                                                 unsigned int seed) {
    return CrossOverPng(first, firstSize, second, secondSize, out, maxOutSize, seed);
}
