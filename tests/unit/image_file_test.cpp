// PNG files: reading every colour type and bit depth, the mask flag, damaged and hostile files
// (from disk and from memory), and path conversion. The test files come from the fixtures' own
// PNG encoder, not from the writer.
#include "platform/image_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tests/fixtures/damaged_paths.h"
#include "tests/fixtures/png_samples.h"
#include "tests/fixtures/posix_process.h"
#include "tests/unit/png_test_folder.h"

namespace {

//----------------------------------------------------------------------------------
// Every colour type and bit depth
//----------------------------------------------------------------------------------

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

INSTANTIATE_TEST_SUITE_P(Flavours, PngFlavour, ::testing::ValuesIn(PngFlavours()),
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

PngPicture TrnsBeforePalette(PngPicture p) {
    p.trnsBeforePalette = true;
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
        // libpng drops a tRNS that comes before the palette, a suggested one in an RGB file
        // too: the file has no alpha, and the mask rule covers it.
        MaskCase{"rgbWithPaletteThenTrnsKeepsItsAlpha",
                 Picture(2, 8, 2, {0, 0, 0, 9, 9, 9}, {1, 2, 3}, {0, 9, 0, 9, 0, 9}),
                 imageMasked,
                 {0, 0, 0, 255, 9, 9, 9, 0}},
        MaskCase{
            "rgbWithTrnsBeforePaletteMasked",
            TrnsBeforePalette(Picture(2, 8, 2, {0, 0, 0, 9, 9, 9}, {1, 2, 3}, {0, 9, 0, 9, 0, 9})),
            imageMasked,
            {0, 0, 0, 0, 9, 9, 9, 255}},
        MaskCase{
            "rgbWithTrnsBeforePaletteNotMasked",
            TrnsBeforePalette(Picture(2, 8, 2, {0, 0, 0, 9, 9, 9}, {1, 2, 3}, {0, 9, 0, 9, 0, 9})),
            0,
            {0, 0, 0, 255, 9, 9, 9, 255}},
        MaskCase{"rgb16WithTrnsBeforePaletteNearBlackMasked",
                 TrnsBeforePalette(Picture(2, 16, 3, {0, 0, 0, 0, 0, 1, 9, 9, 9}, {1, 2, 3},
                                           {0, 9, 0, 9, 0, 9})),
                 imageMasked,
                 {0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255}},
        MaskCase{"paletteWithTrnsBeforePaletteMasked",
                 TrnsBeforePalette(Picture(3, 8, 2, {0, 1}, {0, 0, 0, 10, 0, 0}, {200, 20})),
                 imageMasked,
                 {0, 0, 0, 0, 10, 0, 0, 255}},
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
// Damaged and hostile files
//----------------------------------------------------------------------------------

class DamagedFile : public PngFileTest, public ::testing::WithParamInterface<DamageCase> {};

// The sound file, made as long as a file it is measured beside (when that is longer) by a text
// chunk of filler before the image data, so that loading it reads as many bytes.
Bytes SoundFileAsLongAs(const Bytes& other) {
    const Bytes sound = SoundFile();
    if (other.size() <= sound.size() + 12) return sound;
    Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
    text.resize(other.size() - sound.size() - 12, 'x');
    const std::size_t imageData = FindChunk(sound, "IDAT");
    Bytes padded(sound.begin(), sound.begin() + imageData);
    AppendChunk(padded, "tEXt", text);
    padded.insert(padded.end(), sound.begin() + imageData, sound.end());
    return padded;
}

// The quickest of a few loads of each of two files, in microseconds, the loads taken in turns. A
// busy machine or a preemption slows one load, seldom all of them, so the quickest is what a file
// itself costs; and taken in turns, both files are timed through the same spells of a busy
// machine, so that one is never measured only while the machine was slow.
std::pair<long long, long long> QuickestLoadMicros(const std::string& first,
                                                   const std::string& second) {
    using Clock = std::chrono::steady_clock;
    Clock::duration quickest[2] = {Clock::duration::max(), Clock::duration::max()};
    for (int round = 0; round < 9; round++) {
        for (int file = 0; file < 2; file++) {
            const auto start = Clock::now();
            const std::optional<Image> image = LoadImage(file == 0 ? first : second, imageMasked);
            quickest[file] = std::min(quickest[file], Clock::now() - start);
        }
    }
    const auto micros = [](Clock::duration d) {
        return static_cast<long long>(
            std::chrono::duration_cast<std::chrono::microseconds>(d).count());
    };
    return {micros(quickest[0]), micros(quickest[1])};
}

// Anything but a sound PNG of sensible size gives no image and the reason, from a file and
// from memory alike, and says nothing on stderr; a file whose image still decodes gives the
// very pixels of the sound base, the mask rule included. Whatever a chunk declares, a load costs
// what the bytes really there cost: about what a sound file as long costs, measured beside it (a
// declared length that is read, decoded or allocated takes tens of milliseconds or more), and
// well under 64 MB.
TEST_P(DamagedFile, GivesTheReasonQuicklyAndQuietly) {
    const Bytes file = GetParam().damage(SoundFile());
    WriteBytes(Path("damaged.png"), file);
    const bool loads = GetParam().fault == ImageFault::none;
    // The first load's one-time costs (the decoder's code read in, the first file opened) are no
    // cost of the file: the sound file it is measured beside, whose pixels are the base's, is
    // loaded first.
    WriteBytes(Path("as-long.png"), SoundFileAsLongAs(file));
    const std::optional<Image> sound = LoadImage(Path("as-long.png"), imageMasked);
    ASSERT_TRUE(sound.has_value());

    testing::internal::CaptureStderr();
    ResetPeakMemory();
    ImageFault fault = ImageFault::none;
    const std::optional<Image> image = LoadImage(Path("damaged.png"), imageMasked, &fault);
    const long long grew = PeakMemoryGrowth();
    ImageFault memoryFault = ImageFault::none;
    const std::optional<Image> fromMemory =
        LoadImageFromMemory(file.data(), file.size(), imageMasked, &memoryFault);
    const auto [damagedMicros, soundMicros] =
        QuickestLoadMicros(Path("damaged.png"), Path("as-long.png"));
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(image.has_value(), loads);
    EXPECT_EQ(fault, GetParam().fault);
    EXPECT_EQ(fromMemory.has_value(), loads);
    EXPECT_EQ(memoryFault, GetParam().fault);
    EXPECT_EQ(said, "");
    if (image && fromMemory) {
        EXPECT_TRUE(image->pixels == sound->pixels) << "the file decodes to other pixels";
        EXPECT_TRUE(fromMemory->pixels == sound->pixels) << "the bytes decode to other pixels";
    }
    EXPECT_LT(damagedMicros, soundMicros * 4 + 2000) << "microseconds, beside a sound file as long";
    EXPECT_LT(grew, 64ll << 20);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedFile, ::testing::ValuesIn(DamagedPngFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// The base of the damaged cases is itself sound, so each case fails for its own damage.
TEST_F(PngFileTest, UndamagedBaseLoads) {
    WriteBytes(Path("sound.png"), SoundFile());
    ImageFault fault = ImageFault::damaged;
    const std::optional<Image> image = LoadImage(Path("sound.png"), imageMasked, &fault);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 16);
    EXPECT_EQ(fault, ImageFault::none);
}

// A file and the same bytes in memory decode to the same image.
TEST_F(PngFileTest, MemoryAndFileDecodeAlike) {
    for (const FlavourCase& flavour : {PngFlavours().front(), PngFlavours().back()}) {
        PngPicture picture;
        Bytes expected;
        MakeFlavour(flavour, picture, expected);
        const Bytes file = EncodePng(picture);
        WriteBytes(Path("flavour.png"), file);
        const std::optional<Image> fromFile = LoadImage(Path("flavour.png"), imageDefaultFlags);
        const std::optional<Image> fromMemory =
            LoadImageFromMemory(file.data(), file.size(), imageDefaultFlags);
        ASSERT_TRUE(fromFile.has_value() && fromMemory.has_value()) << flavour.name;
        EXPECT_EQ(fromMemory->pixels, fromFile->pixels) << flavour.name;
        EXPECT_EQ(fromMemory->filtered, fromFile->filtered) << flavour.name;
    }
}

// A sound image at the largest accepted size loads; one pixel more in either direction, or
// more pixels in all, is too large, and is told from a damaged file. Grey 1-bit rows of zero
// keep the files small.
TEST_F(PngFileTest, SizeLimitsAreToldFromDamage) {
    struct SizeCase {
        std::uint32_t width, height;
        ImageFault fault;
    };
    const SizeCase cases[] = {{16384, 1024, ImageFault::none},
                              {16385, 1, ImageFault::tooLarge},
                              {1, 16385, ImageFault::tooLarge},
                              {4097, 4096, ImageFault::tooLarge}};
    for (const SizeCase& c : cases) {
        PngPicture picture;
        picture.width = static_cast<int>(c.width);
        picture.height = static_cast<int>(c.height);
        picture.colourType = 0;
        picture.bitDepth = 1;
        picture.samples.assign(std::size_t{c.width} * c.height, 0);
        const Bytes file = EncodePng(picture);
        ImageFault fault = ImageFault::damaged;
        const std::optional<Image> image = LoadImageFromMemory(file.data(), file.size(), 0, &fault);
        EXPECT_EQ(fault, c.fault) << c.width << " x " << c.height;
        EXPECT_EQ(image.has_value(), c.fault == ImageFault::none) << c.width << " x " << c.height;
    }
}

//----------------------------------------------------------------------------------
// Paths that are not readable files
//----------------------------------------------------------------------------------

class DamagedPath : public PngFileTest, public ::testing::WithParamInterface<PathDamageCase> {};

// Gone, a folder, a pipe (which must not block), a device, a link loop, no permission: no image,
// and the reason, for root as for anyone.
TEST_P(DamagedPath, GivesTheReason) {
    const std::string kind = GetParam().name;
    if (kind == "fifo" || kind == "noReadPermission")
        SKIP_UNLESS_POSIX_PROCESS("pipes and permissions");
    WriteBytes(Path("part.png"), SoundFile());
    GetParam().damage(Path("part.png"));
    ImageFault fault = ImageFault::none;
    std::optional<Image> image;
    {
        const WithoutReadOverride asAnyUser;
        image = LoadImage(Path("part.png"), imageMasked, &fault);
    }
    EXPECT_FALSE(image.has_value());
    EXPECT_EQ(fault, GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(Paths, DamagedPath, ::testing::ValuesIn(DamagedPaths()),
                         [](const auto& info) { return std::string(info.param.name); });

// Names that lead nowhere are missing.
TEST_F(PngFileTest, NamesThatLeadNowhereAreMissing) {
    for (const std::string& path : {Path("missing.png"), Path("missing/deeper.png"),
                                    Path("part.png/under-a-file.png"), std::string()}) {
        if (path == Path("part.png/under-a-file.png")) WriteBytes(Path("part.png"), SoundFile());
        ImageFault fault = ImageFault::none;
        EXPECT_FALSE(LoadImage(path, imageMasked, &fault).has_value()) << path;
        EXPECT_EQ(fault, ImageFault::missing) << path;
    }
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
