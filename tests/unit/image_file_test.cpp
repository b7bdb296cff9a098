// PNG files: reading every colour type and bit depth, the mask flag, damaged files, and path
// conversion. The test files are made by a small PNG encoder of this test's own (stored deflate
// blocks, no filtering), so the reader is checked against files that do not come from the writer.
#include "platform/image_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/unit/png_test_folder.h"

namespace {

//----------------------------------------------------------------------------------
// A minimal PNG encoder
//----------------------------------------------------------------------------------

std::uint32_t Crc32(const Bytes& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : data) {
        crc ^= b;
        for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBe32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutBe16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void AppendChunk(Bytes& png, const char* type, const Bytes& data) {
    PutBe32(png, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    PutBe32(png, Crc32(typed));
}

// A zlib stream of stored (uncompressed) deflate blocks.
Bytes ZlibStored(const Bytes& raw) {
    Bytes out = {0x78, 0x01};
    std::size_t pos = 0;
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
        const bool last = pos + n == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(~n));
        out.push_back(static_cast<std::uint8_t>(~n >> 8));
        out.insert(out.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(out, (b << 16) | a);
    return out;
}

struct PngPicture {
    int width = 0;
    int height = 0;
    int bitDepth = 8;
    int colourType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    bool interlaced = false;
    std::vector<std::uint16_t> samples;  // per pixel, the channels in file order
    Bytes palette;                       // RGB triples, for colour type 3
    Bytes trns;                          // body of a tRNS chunk, written when not empty
    Bytes text;                          // body of a tEXt chunk before the image data
};

int Channels(int colourType) {
    switch (colourType) {
        case 0:
            return 1;
        case 2:
            return 3;
        case 3:
            return 1;
        case 4:
            return 2;
        default:
            return 4;
    }
}

// The pixels x0, x0 + step, ... of row y, packed at the picture's bit depth (high bits first).
Bytes PackRow(const PngPicture& p, int y, int x0, int step) {
    const int channels = Channels(p.colourType);
    Bytes row;
    int bitPos = 0;
    for (int x = x0; x < p.width; x += step) {
        for (int c = 0; c < channels; c++) {
            const std::uint16_t v =
                p.samples[(static_cast<std::size_t>(y) * p.width + x) * channels + c];
            if (p.bitDepth == 16) {
                PutBe16(row, v);
            } else if (p.bitDepth == 8) {
                row.push_back(static_cast<std::uint8_t>(v));
            } else {
                if (bitPos == 0) row.push_back(0);
                row.back() |= static_cast<std::uint8_t>(v << (8 - p.bitDepth - bitPos));
                bitPos = (bitPos + p.bitDepth) % 8;
            }
        }
    }
    return row;
}

// The whole file: signature, IHDR, PLTE, tRNS, tEXt, one IDAT, IEND.
Bytes EncodePng(const PngPicture& p) {
    Bytes raw;
    struct Pass {
        int x0, y0, dx, dy;
    };
    const std::vector<Pass> passes =
        p.interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                     : std::vector<Pass>{{0, 0, 1, 1}};
    for (const Pass& pass : passes) {
        if (pass.x0 >= p.width || pass.y0 >= p.height) continue;  // an empty pass has no rows
        for (int y = pass.y0; y < p.height; y += pass.dy) {
            raw.push_back(0);  // filter type None
            const Bytes row = PackRow(p, y, pass.x0, pass.dx);
            raw.insert(raw.end(), row.begin(), row.end());
        }
    }
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    PutBe32(ihdr, static_cast<std::uint32_t>(p.width));
    PutBe32(ihdr, static_cast<std::uint32_t>(p.height));
    ihdr.push_back(static_cast<std::uint8_t>(p.bitDepth));
    ihdr.push_back(static_cast<std::uint8_t>(p.colourType));
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(p.interlaced ? 1 : 0);
    AppendChunk(png, "IHDR", ihdr);
    if (!p.palette.empty()) AppendChunk(png, "PLTE", p.palette);
    if (!p.trns.empty()) AppendChunk(png, "tRNS", p.trns);
    if (!p.text.empty()) AppendChunk(png, "tEXt", p.text);
    AppendChunk(png, "IDAT", ZlibStored(raw));
    AppendChunk(png, "IEND", {});
    return png;
}

// Offset of the length field of the first chunk of this type.
std::size_t FindChunk(const Bytes& png, const char* type) {
    std::size_t at = 8;
    while (at + 8 <= png.size()) {
        if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
        at += 12 + GetBe32(png, at);
    }
    return std::string::npos;
}

// Rewrites the CRC of the chunk at `at` after its body was changed on purpose.
void FixCrc(Bytes& png, std::size_t at) {
    const std::uint32_t length = GetBe32(png, at);
    const Bytes typed(png.begin() + at + 4, png.begin() + at + 8 + length);
    const std::uint32_t crc = Crc32(typed);
    for (int i = 0; i < 4; i++)
        png[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
}

//----------------------------------------------------------------------------------
// Every colour type and bit depth
//----------------------------------------------------------------------------------

struct FlavourCase {
    const char* name;
    int colourType;
    int bitDepth;
    bool interlaced;
    bool trns;
    int width = 9;
    int height = 7;
};

// Printed as its name, which keeps test lists readable.
void PrintTo(const FlavourCase& c, std::ostream* os) {
    *os << c.name;
}

// A sample at the file's depth as 8 bits: low depths are scaled up exactly (1 -> 255, 2 bits by
// 85, 4 bits by 17), 16-bit samples rounded from v * 255 / 65535.
std::uint8_t To8(std::uint32_t v, int depth) {
    if (depth == 16) return static_cast<std::uint8_t>((v * 255 + 32767) / 65535);
    return static_cast<std::uint8_t>(v * 255 / ((1u << depth) - 1));
}

// Builds a picture of the flavour from noise (with the extremes in the first pixels) and the
// RGBA8 the loader must return for it without the mask flag.
void MakeFlavour(const FlavourCase& f, PngPicture& p, Bytes& expected) {
    p.width = f.width;
    p.height = f.height;
    p.bitDepth = f.bitDepth;
    p.colourType = f.colourType;
    p.interlaced = f.interlaced;
    const int channels = Channels(f.colourType);
    const std::uint32_t maxSample = (1u << f.bitDepth) - 1;
    const int pixels = f.width * f.height;
    Noise noise(
        static_cast<std::uint32_t>(f.colourType * 100 + f.bitDepth + (f.interlaced ? 50 : 0)));

    const std::uint32_t paletteSize = f.colourType == 3 ? std::min(maxSample + 1, 200u) : 0;
    for (std::uint32_t i = 0; i < paletteSize * 3; i++)
        p.palette.push_back(static_cast<std::uint8_t>(noise.Next()));
    for (int i = 0; i < pixels; i++) {
        for (int c = 0; c < channels; c++) {
            std::uint32_t v = noise.Next() % (f.colourType == 3 ? paletteSize : maxSample + 1);
            if (i == 1) v = f.colourType == 3 ? paletteSize - 1 : maxSample;
            if (i == 2) v = 0;
            p.samples.push_back(static_cast<std::uint16_t>(v));
        }
    }
    // The transparent key of grey and RGB files is the colour of pixel 0, also used by pixel 5.
    if (f.trns && (f.colourType == 0 || f.colourType == 2)) {
        for (int c = 0; c < channels; c++) {
            p.samples[5 * channels + c] = p.samples[c];
            PutBe16(p.trns, p.samples[c]);
        }
    }
    if (f.trns && f.colourType == 3) {
        // Alpha for the first half of the entries; the rest stay opaque.
        for (std::uint32_t i = 0; i < std::max(paletteSize / 2, 1u); i++) {
            p.trns.push_back(i == 0 ? 0 : i == 1 ? 128 : static_cast<std::uint8_t>(noise.Next()));
        }
    }

    for (int i = 0; i < pixels; i++) {
        const std::uint16_t* s = &p.samples[static_cast<std::size_t>(i) * channels];
        std::array<std::uint8_t, 4> rgba = {0, 0, 0, 255};
        switch (f.colourType) {
            case 0:
            case 4:
                rgba[0] = rgba[1] = rgba[2] = To8(s[0], f.bitDepth);
                if (f.colourType == 4) rgba[3] = To8(s[1], f.bitDepth);
                break;
            case 2:
            case 6:
                for (int c = 0; c < 3; c++) rgba[c] = To8(s[c], f.bitDepth);
                if (f.colourType == 6) rgba[3] = To8(s[3], f.bitDepth);
                break;
            case 3:
                for (int c = 0; c < 3; c++) rgba[c] = p.palette[s[0] * 3 + c];
                if (s[0] < p.trns.size()) rgba[3] = p.trns[s[0]];
                break;
        }
        if (f.trns && (f.colourType == 0 || f.colourType == 2) &&
            std::equal(s, s + channels, p.samples.begin())) {
            rgba[3] = 0;
        }
        expected.insert(expected.end(), rgba.begin(), rgba.end());
    }
}

class PngFlavour : public PngFileTest, public ::testing::WithParamInterface<FlavourCase> {};

// Every flavour comes out as RGBA8 with the colours and alpha the file describes.
TEST_P(PngFlavour, LoadsAsTheExpectedRgba) {
    PngPicture picture;
    Bytes expected;
    MakeFlavour(GetParam(), picture, expected);
    WriteBytes(Path("flavour.png"), EncodePng(picture));
    const std::optional<Image> image = LoadImage(Path("flavour.png"), 0);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, picture.width);
    EXPECT_EQ(image->height, picture.height);
    EXPECT_FALSE(image->filtered);
    ASSERT_EQ(image->pixels.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); i += 4) {
        ASSERT_TRUE(
            std::equal(expected.begin() + i, expected.begin() + i + 4, image->pixels.begin() + i))
            << "pixel " << i / 4 << ": got " << int(image->pixels[i]) << ","
            << int(image->pixels[i + 1]) << "," << int(image->pixels[i + 2]) << ","
            << int(image->pixels[i + 3]) << " want " << int(expected[i]) << ","
            << int(expected[i + 1]) << "," << int(expected[i + 2]) << "," << int(expected[i + 3]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flavours, PngFlavour,
    ::testing::Values(
        FlavourCase{"grey1", 0, 1, false, false}, FlavourCase{"grey2", 0, 2, false, false},
        FlavourCase{"grey4", 0, 4, false, false}, FlavourCase{"grey8", 0, 8, false, false},
        FlavourCase{"grey16", 0, 16, false, false}, FlavourCase{"grey1Trns", 0, 1, false, true},
        FlavourCase{"grey8Trns", 0, 8, false, true}, FlavourCase{"grey16Trns", 0, 16, false, true},
        FlavourCase{"rgb8", 2, 8, false, false}, FlavourCase{"rgb16", 2, 16, false, false},
        FlavourCase{"rgb8Trns", 2, 8, false, true}, FlavourCase{"rgb16Trns", 2, 16, false, true},
        FlavourCase{"palette1", 3, 1, false, false}, FlavourCase{"palette2", 3, 2, false, false},
        FlavourCase{"palette4", 3, 4, false, false}, FlavourCase{"palette8", 3, 8, false, false},
        FlavourCase{"palette2Trns", 3, 2, false, true},
        FlavourCase{"palette8Trns", 3, 8, false, true},
        FlavourCase{"greyAlpha8", 4, 8, false, false},
        FlavourCase{"greyAlpha16", 4, 16, false, false}, FlavourCase{"rgba8", 6, 8, false, false},
        FlavourCase{"rgba16", 6, 16, false, false},
        FlavourCase{"interlacedGrey1", 0, 1, true, false},
        FlavourCase{"interlacedGrey16", 0, 16, true, false},
        FlavourCase{"interlacedPalette4Trns", 3, 4, true, true},
        FlavourCase{"interlacedRgb8", 2, 8, true, false},
        FlavourCase{"interlacedRgb16Trns", 2, 16, true, true},
        FlavourCase{"interlacedGreyAlpha8", 4, 8, true, false},
        FlavourCase{"interlacedRgba16", 6, 16, true, false},
        FlavourCase{"interlacedRgba8OnePixel", 6, 8, true, false, 1, 1},
        FlavourCase{"interlacedGrey8Narrow", 0, 8, true, false, 3, 2},
        FlavourCase{"wideRgba8", 6, 8, false, false, 300, 3}),
    [](const auto& info) { return std::string(info.param.name); });

//----------------------------------------------------------------------------------
// The mask flag
//----------------------------------------------------------------------------------

struct MaskCase {
    const char* name;
    PngPicture picture;
    int flags;
    Bytes expected;  // RGBA8 of every pixel
};

// Printed as its name, which keeps test lists readable.
void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << c.name;
}

PngPicture Picture(int colourType, int bitDepth, int width, std::vector<std::uint16_t> samples,
                   Bytes palette = {}, Bytes trns = {}) {
    PngPicture p;
    p.colourType = colourType;
    p.bitDepth = bitDepth;
    p.width = width;
    p.height = static_cast<int>(samples.size()) / (width * Channels(colourType));
    p.samples = std::move(samples);
    p.palette = std::move(palette);
    p.trns = std::move(trns);
    return p;
}

PngPicture Interlaced(PngPicture p) {
    p.interlaced = true;
    return p;
}

class MaskFlag : public PngFileTest, public ::testing::WithParamInterface<MaskCase> {};

// Masking acts only on files without alpha: pure black turns transparent, all else opaque;
// a file with an alpha channel or tRNS keeps its own alpha, black or not.
TEST_P(MaskFlag, ActsOnlyOnFilesWithoutAlpha) {
    WriteBytes(Path("mask.png"), EncodePng(GetParam().picture));
    const std::optional<Image> image = LoadImage(Path("mask.png"), GetParam().flags);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MaskFlag,
    ::testing::Values(
        MaskCase{"rgbMasked",
                 Picture(2, 8, 4, {0, 0, 0, 1, 0, 0, 0, 0, 1, 255, 255, 255}),
                 imageMasked,
                 {0, 0, 0, 0, 1, 0, 0, 255, 0, 0, 1, 255, 255, 255, 255, 255}},
        MaskCase{
            "rgbNotMasked", Picture(2, 8, 2, {0, 0, 0, 9, 9, 9}), 0, {0, 0, 0, 255, 9, 9, 9, 255}},
        MaskCase{"rgbFilteredOnly",
                 Picture(2, 8, 2, {0, 0, 0, 9, 9, 9}),
                 imageFiltered | imageMipmapped,
                 {0, 0, 0, 255, 9, 9, 9, 255}},
        MaskCase{"rgbDefaultFlags",
                 Picture(2, 8, 2, {0, 0, 0, 9, 9, 9}),
                 imageDefaultFlags,
                 {0, 0, 0, 0, 9, 9, 9, 255}},
        MaskCase{"rgb16Masked",
                 Picture(2, 16, 2, {0, 0, 0, 65535, 0, 32896}),
                 imageMasked,
                 {0, 0, 0, 0, 255, 0, 128, 255}},
        // In 16 bits only (0, 0, 0) is black: samples that scale to 8-bit 0 are not.
        MaskCase{"rgb16NearBlackMasked",
                 Picture(2, 16, 4, {0, 0, 0, 0, 0, 1, 0, 0, 128, 0, 0, 200}),
                 imageMasked,
                 {0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 1, 255}},
        MaskCase{"grey16NearBlackMasked",
                 Picture(0, 16, 3, {0, 1, 65535}),
                 imageMasked,
                 {0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255}},
        MaskCase{
            "interlacedRgb16NearBlackMasked",
            Interlaced(Picture(2, 16, 3,
                               {0, 0, 0, 0, 0, 1, 0, 0, 128, 65535, 0, 0, 0, 0, 0, 1, 0, 0})),
            imageMasked,
            {0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 255}},
        MaskCase{"grey8Masked",
                 Picture(0, 8, 3, {0, 1, 255}),
                 imageMasked,
                 {0, 0, 0, 0, 1, 1, 1, 255, 255, 255, 255, 255}},
        MaskCase{
            "grey1Masked", Picture(0, 1, 2, {0, 1}), imageMasked, {0, 0, 0, 0, 255, 255, 255, 255}},
        MaskCase{"paletteMasked",
                 Picture(3, 8, 2, {0, 1}, {0, 0, 0, 10, 0, 0}),
                 imageMasked,
                 {0, 0, 0, 0, 10, 0, 0, 255}},
        MaskCase{"paletteWithTrnsKeepsItsAlpha",
                 Picture(3, 8, 3, {0, 1, 2}, {0, 0, 0, 10, 0, 0, 0, 0, 0}, {200, 20}),
                 imageMasked,
                 {0, 0, 0, 200, 10, 0, 0, 20, 0, 0, 0, 255}},
        MaskCase{"rgbWithTrnsKeepsItsAlpha",
                 Picture(2, 8, 2, {0, 0, 0, 9, 9, 9}, {}, {0, 9, 0, 9, 0, 9}),
                 imageMasked,
                 {0, 0, 0, 255, 9, 9, 9, 0}},
        MaskCase{"rgbaKeepsItsAlpha",
                 Picture(6, 8, 3, {0, 0, 0, 255, 50, 50, 50, 10, 0, 0, 0, 0}),
                 imageMasked,
                 {0, 0, 0, 255, 50, 50, 50, 10, 0, 0, 0, 0}},
        MaskCase{"greyAlphaKeepsItsAlpha",
                 Picture(4, 8, 2, {0, 255, 7, 0}),
                 imageDefaultFlags,
                 {0, 0, 0, 255, 7, 7, 7, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The filtered flag is carried on the image; the mipmap flag changes nothing.
TEST_F(PngFileTest, FlagsSetTheFilteredMark) {
    WriteBytes(Path("a.png"), EncodePng(Picture(2, 8, 1, {1, 2, 3})));
    EXPECT_TRUE(LoadImage(Path("a.png"), imageFiltered)->filtered);
    EXPECT_TRUE(LoadImage(Path("a.png"), imageDefaultFlags)->filtered);
    EXPECT_FALSE(LoadImage(Path("a.png"), imageMasked)->filtered);
    EXPECT_FALSE(LoadImage(Path("a.png"), imageMipmapped)->filtered);
    EXPECT_EQ(LoadImage(Path("a.png"), imageMipmapped)->pixels,
              LoadImage(Path("a.png"), 0)->pixels);
}

// The program's paths use backslashes; the loader opens them with slashes.
TEST_F(PngFileTest, LoadsThroughBackslashPaths) {
    std::filesystem::create_directory(Path("fig1"));
    WriteBytes(Path("fig1/arm1.png"), EncodePng(Picture(2, 8, 1, {1, 2, 3})));
    const std::optional<Image> image = LoadImage(dir + "\\fig1\\arm1.png", imageMasked);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels, (Bytes{1, 2, 3, 255}));
}

//----------------------------------------------------------------------------------
// Damaged files
//----------------------------------------------------------------------------------

// A sound 16 x 16 RGB file with a text chunk, the base of every damaged case.
Bytes SoundFile() {
    PngPicture p;
    p.width = 16;
    p.height = 16;
    Noise noise(5);
    for (int i = 0; i < 16 * 16 * 3; i++) p.samples.push_back(noise.Next() & 0xFF);
    const std::string text = std::string("Comment") + '\0' + "made for the damaged-file tests";
    p.text.assign(text.begin(), text.end());
    return EncodePng(p);
}

struct DamageCase {
    const char* name;
    Bytes (*damage)(Bytes png);
};

// Printed as its name, which keeps test lists readable.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

Bytes Truncated(Bytes png, std::size_t size) {
    png.resize(std::min(size, png.size()));
    return png;
}

// Sets the IHDR size fields and gives the chunk a correct CRC, so only the size is wrong.
Bytes WithSize(Bytes png, std::uint32_t width, std::uint32_t height) {
    for (int i = 0; i < 4; i++) {
        png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    FixCrc(png, 8);
    return png;
}

// Flips one bit of the CRC of the first chunk of this type.
Bytes BadCrc(Bytes png, const char* type) {
    const std::size_t at = FindChunk(png, type);
    png[at + 8 + GetBe32(png, at)] ^= 0x01;
    return png;
}

Bytes WithoutChunk(Bytes png, const char* type) {
    const std::size_t at = FindChunk(png, type);
    png.erase(png.begin() + at, png.begin() + at + 12 + GetBe32(png, at));
    return png;
}

class DamagedFile : public PngFileTest, public ::testing::WithParamInterface<DamageCase> {};

// Anything but a sound PNG of sensible size gives no image, and says nothing on stderr.
TEST_P(DamagedFile, GivesNoImageQuietly) {
    WriteBytes(Path("damaged.png"), GetParam().damage(SoundFile()));
    testing::internal::CaptureStderr();
    const std::optional<Image> image = LoadImage(Path("damaged.png"), imageMasked);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(image.has_value());
    EXPECT_EQ(said, "");
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedFile,
    ::testing::Values(
        DamageCase{"empty", [](Bytes) { return Bytes{}; }},
        DamageCase{"oneByte", [](Bytes png) { return Truncated(png, 1); }},
        DamageCase{"halfSignature", [](Bytes png) { return Truncated(png, 7); }},
        DamageCase{"signatureOnly", [](Bytes png) { return Truncated(png, 8); }},
        DamageCase{"insideIhdr", [](Bytes png) { return Truncated(png, 20); }},
        DamageCase{"afterIhdr", [](Bytes png) { return Truncated(png, 33); }},
        DamageCase{"insideImageData",
                   [](Bytes png) { return Truncated(png, FindChunk(png, "IDAT") + 300); }},
        DamageCase{"beforeImageEnd", [](Bytes png) { return Truncated(png, png.size() - 12); }},
        DamageCase{"lastByteMissing", [](Bytes png) { return Truncated(png, png.size() - 1); }},
        DamageCase{
            "gif",
            [](Bytes) { return Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}; }},
        DamageCase{"text",
                   [](Bytes) {
                       const std::string s = "this is not a picture\n";
                       return Bytes(s.begin(), s.end());
                   }},
        DamageCase{"wrongSignature",
                   [](Bytes png) {
                       png[1] = 'Q';
                       return png;
                   }},
        DamageCase{"absurdSize", [](Bytes png) { return WithSize(png, 100000, 100000); }},
        DamageCase{"tooWide", [](Bytes png) { return WithSize(png, 20000, 16); }},
        DamageCase{"tooManyPixels", [](Bytes png) { return WithSize(png, 8000, 8000); }},
        DamageCase{"zeroWidth", [](Bytes png) { return WithSize(png, 0, 16); }},
        DamageCase{"badBitDepth",
                   [](Bytes png) {
                       png[24] = 3;
                       FixCrc(png, 8);
                       return png;
                   }},
        DamageCase{"ihdrCrc", [](Bytes png) { return BadCrc(png, "IHDR"); }},
        DamageCase{"imageDataCrc", [](Bytes png) { return BadCrc(png, "IDAT"); }},
        DamageCase{"textCrc", [](Bytes png) { return BadCrc(png, "tEXt"); }},
        DamageCase{"brokenDeflate",
                   [](Bytes png) {
                       const std::size_t at = FindChunk(png, "IDAT");
                       png[at + 8] = 0xFF;  // the zlib header
                       png[at + 9] = 0xFF;
                       FixCrc(png, at);
                       return png;
                   }},
        DamageCase{"noImageData", [](Bytes png) { return WithoutChunk(png, "IDAT"); }},
        DamageCase{"noHeader", [](Bytes png) { return WithoutChunk(png, "IHDR"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The base of the damaged cases is itself sound, so each case fails for its own damage.
TEST_F(PngFileTest, UndamagedBaseLoads) {
    WriteBytes(Path("sound.png"), SoundFile());
    const std::optional<Image> image = LoadImage(Path("sound.png"), imageMasked);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 16);
}

// Paths that are not readable files give no image.
TEST_F(PngFileTest, MissingFilesAndFoldersGiveNoImage) {
    std::filesystem::create_directory(Path("folder.png"));
    EXPECT_FALSE(LoadImage(Path("folder.png"), imageMasked).has_value());
    EXPECT_FALSE(LoadImage(Path("missing.png"), imageMasked).has_value());
    EXPECT_FALSE(LoadImage(Path("missing/deeper.png"), imageMasked).has_value());
    EXPECT_FALSE(LoadImage("", imageMasked).has_value());
}

//----------------------------------------------------------------------------------
// Paths
//----------------------------------------------------------------------------------

struct PathCase {
    const char* name;
    const char* given;
    const char* native;
};

// Printed as its name, which keeps test lists readable.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class NativePaths : public ::testing::TestWithParam<PathCase> {};

// Every backslash becomes a slash; nothing else changes.
TEST_P(NativePaths, TurnBackslashesIntoSlashes) {
    EXPECT_EQ(NativePath(GetParam().given), GetParam().native);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NativePaths,
    ::testing::Values(PathCase{"figurePart", ".\\fig1\\arm1.png", "./fig1/arm1.png"},
                      PathCase{"snapshot", ".\\artout.png", "./artout.png"},
                      PathCase{"slashes", "already/fine.png", "already/fine.png"},
                      PathCase{"doubled", "\\\\double\\\\", "//double//"},
                      PathCase{"empty", "", ""},
                      PathCase{"plain", "no separators", "no separators"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
