// The PNG-aware mutator of the fuzz target, run under the sanitizers of the fuzz build: the same
// bytes and seed give the same file, any bytes give a file within the size it is allowed, the
// CRCs come out right but for rare ones, and its files get past the CRCs into the decoder: every
// colour type, interlacing, image data recompressed, split and newly framed.
#include "fuzz/png_mutator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/image_file.h"
#include "tests/fixtures/png_samples.h"

namespace {

// A stand-in for libFuzzer's byte mutation, deterministic as the mutator must be with it: the
// middle byte flipped and one byte more when there is room.
std::size_t FlipMiddleByte(std::uint8_t* data, std::size_t size, std::size_t maxSize) {
    if (size > 0) data[size / 2] ^= 0x5A;
    if (size < maxSize) data[size++] = 0x42;
    return size;
}

// One mutation of the bytes, into a buffer of exactly maxSize bytes so that the sanitizers see a
// write past it.
Bytes Mutated(const Bytes& input, std::size_t maxSize, std::uint32_t seed,
              ByteMutator mutateBytes = FlipMiddleByte) {
    Bytes buffer(maxSize);
    std::copy(input.begin(), input.end(), buffer.begin());
    const std::size_t size = MutatePng(buffer.data(), input.size(), maxSize, seed, mutateBytes);
    EXPECT_LE(size, maxSize) << "seed " << seed;
    buffer.resize(std::min(size, maxSize));
    return buffer;
}

// Every sample file of the tests (the seed corpus).
std::vector<Bytes> Samples() {
    std::vector<Bytes> files = {SoundFile()};
    for (const FlavourCase& flavour : PngFlavours()) {
        PngPicture picture;
        Bytes expected;
        MakeFlavour(flavour, picture, expected);
        files.push_back(EncodePng(picture));
    }
    for (const DamageCase& damage : DamagedPngFiles()) files.push_back(damage.damage(SoundFile()));
    return files;
}

struct WalkedChunk {
    std::string type;
    Bytes data;
    bool crcRight;
};

// The whole chunks after the signature; a cut one ends the walk.
std::vector<WalkedChunk> Chunks(const Bytes& png) {
    std::vector<WalkedChunk> chunks;
    for (std::size_t at = 8; png.size() >= 12 && at <= png.size() - 12;) {
        const std::uint32_t length = GetBe32(png, at);
        if (length > png.size() - at - 12) break;
        const Bytes typed(png.begin() + at + 4, png.begin() + at + 8 + length);
        chunks.push_back({std::string(typed.begin(), typed.begin() + 4),
                          Bytes(typed.begin() + 4, typed.end()),
                          Crc32(typed) == GetBe32(png, at + 8 + length)});
        at += 12 + std::size_t{length};
    }
    return chunks;
}

TEST(PngMutator, TheSameBytesAndSeedGiveTheSameFile) {
    const std::vector<Bytes> samples = Samples();
    for (const Bytes& sample : samples) {
        for (std::uint32_t seed = 0; seed < 40; seed++) {
            const std::size_t maxSize = sample.size() + 4096;
            ASSERT_EQ(Mutated(sample, maxSize, seed), Mutated(sample, maxSize, seed))
                << "seed " << seed;
            Bytes crossed(maxSize), again(maxSize);
            const Bytes& other = samples[seed % samples.size()];
            const std::size_t size = CrossOverPng(sample.data(), sample.size(), other.data(),
                                                  other.size(), crossed.data(), maxSize, seed);
            ASSERT_LE(size, maxSize);
            ASSERT_EQ(size, CrossOverPng(sample.data(), sample.size(), other.data(), other.size(),
                                         again.data(), maxSize, seed));
            ASSERT_TRUE(std::equal(crossed.begin(), crossed.begin() + size, again.begin()));
        }
    }
}

// Noise, cut samples and samples with noise in them, each mutated again and again from its own
// last result, and crossed over, within room from none to plenty.
TEST(PngMutator, AnyBytesGiveAFileWithinItsRoom) {
    const std::vector<Bytes> samples = Samples();
    Noise noise(11);
    for (std::uint32_t round = 0; round < 400; round++) {
        Bytes input;
        const Bytes& sample = samples[noise.Next() % samples.size()];
        switch (round % 3) {
            case 0:
                input.resize(noise.Next() % 300);
                for (std::uint8_t& b : input) b = static_cast<std::uint8_t>(noise.Next());
                break;
            case 1:
                input.assign(sample.begin(), sample.begin() + noise.Next() % (sample.size() + 1));
                break;
            default:
                input = sample;
                for (int i = 0; i < 4 && !input.empty(); i++) {
                    input[noise.Next() % input.size()] = static_cast<std::uint8_t>(noise.Next());
                }
        }
        for (int step = 0; step < 25; step++) {
            const std::size_t maxSize = input.size() + noise.Next() % 2048;
            if (maxSize == 0) continue;
            input = Mutated(input, maxSize, noise.Next());
            Bytes crossed(maxSize);
            const std::size_t size =
                CrossOverPng(input.data(), input.size(), sample.data(), sample.size(),
                             crossed.data(), maxSize, noise.Next());
            ASSERT_LE(size, maxSize);
        }
    }
}

TEST(PngMutator, LeavesACrcWrongOnlyRarely) {
    const Bytes sound = SoundFile();
    int allRight = 0, someWrong = 0;
    const int runs = 3000;
    for (std::uint32_t seed = 0; seed < runs; seed++) {
        const std::vector<WalkedChunk> chunks = Chunks(Mutated(sound, 1 << 16, seed, nullptr));
        const bool right = std::all_of(chunks.begin(), chunks.end(),
                                       [](const WalkedChunk& c) { return c.crcRight; });
        (right ? allRight : someWrong)++;
    }
    EXPECT_GT(allRight, runs * 9 / 10);
    EXPECT_GT(someWrong, 0) << "a wrong CRC is never tried";
}

// What one mutation of the sound file gives that the loader takes as an image.
struct Reached {
    std::set<int> colourTypes;
    std::set<int> bitDepths;
    std::set<int> interlacing;
    int otherPixels = 0;         // the sound file's size, but other pixels: rows rewritten
    int severalImageChunks = 0;  // the image data split
    int otherZlibHeader = 0;     // recompressed or newly framed
};

TEST(PngMutator, ReachesPastTheCrcsIntoTheDecoder) {
    const Bytes sound = SoundFile();
    const std::optional<Image> soundImage =
        LoadImageFromMemory(sound.data(), sound.size(), imageMasked);
    ASSERT_TRUE(soundImage.has_value());
    Reached reached;
    for (std::uint32_t seed = 0; seed < 20000; seed++) {
        const Bytes file = Mutated(sound, 1 << 16, seed, nullptr);
        const std::optional<Image> image =
            LoadImageFromMemory(file.data(), file.size(), imageMasked);
        if (!image) continue;
        const std::vector<WalkedChunk> chunks = Chunks(file);
        int imageChunks = 0;
        bool header = false;  // the first IHDR is the one the loader reads
        for (const WalkedChunk& chunk : chunks) {
            if (chunk.type == "IHDR" && !header) {
                header = true;
                reached.bitDepths.insert(chunk.data[8]);
                reached.colourTypes.insert(chunk.data[9]);
                reached.interlacing.insert(chunk.data[12]);
            }
            if (chunk.type != "IDAT") continue;
            if (imageChunks++ == 0 && chunk.data.size() >= 2 && chunk.data[1] != 0x01) {
                reached.otherZlibHeader++;
            }
        }
        if (imageChunks > 1) reached.severalImageChunks++;
        if (image->width == 16 && image->height == 16 && image->pixels != soundImage->pixels) {
            reached.otherPixels++;
        }
    }
    EXPECT_EQ(reached.colourTypes, (std::set<int>{0, 2, 3, 4, 6}));
    EXPECT_EQ(reached.bitDepths, (std::set<int>{1, 2, 4, 8, 16}));
    EXPECT_EQ(reached.interlacing, (std::set<int>{0, 1}));
    EXPECT_GT(reached.otherPixels, 0);
    EXPECT_GT(reached.severalImageChunks, 0);
    EXPECT_GT(reached.otherZlibHeader, 0);
}

// A cross-over of a palette file and the sound file holds chunks of both now and then: the
// palette of the one and the text of the other.
TEST(PngMutator, CrossesTwoFilesOverChunkByChunk) {
    const FlavourCase& flavour =
        *std::find_if(PngFlavours().begin(), PngFlavours().end(),
                      [](const FlavourCase& f) { return std::string(f.name) == "palette8"; });
    PngPicture picture;
    Bytes expected;
    MakeFlavour(flavour, picture, expected);
    const Bytes palette = EncodePng(picture), sound = SoundFile();
    int both = 0;
    for (std::uint32_t seed = 0; seed < 200; seed++) {
        Bytes out(1 << 16);
        out.resize(CrossOverPng(palette.data(), palette.size(), sound.data(), sound.size(),
                                out.data(), out.size(), seed));
        bool hasPalette = false, hasText = false;
        for (const WalkedChunk& chunk : Chunks(out)) {
            hasPalette = hasPalette || chunk.type == "PLTE";
            hasText = hasText || chunk.type == "tEXt";
        }
        both += hasPalette && hasText;
    }
    EXPECT_GT(both, 0);
}

}  // namespace
