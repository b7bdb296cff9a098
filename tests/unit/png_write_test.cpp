// PNG writing on every system: the file's format and compression level, permissions, and the
// failures every system has. The written files are read back with the loader, which its own
// tests check against independently made files. What only POSIX systems can do to a write
// (limits, links, folder permissions, killed writers) is in png_write_posix_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/image_file.h"
#include "tests/fixtures/system_differences.h"
#include "tests/unit/png_test_folder.h"

namespace {

//----------------------------------------------------------------------------------
// Writing
//----------------------------------------------------------------------------------

// Smooth, so that compression levels make a difference.
Image GradientPicture(int width, int height) {
    Image image = MakeImage(width, height);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>((x + y) / 2);
            p[3] = 255;
        }
    }
    return image;
}

class WriteLevel : public PngFileTest, public ::testing::WithParamInterface<int> {};

// What is written reads back pixel for pixel (alpha included), as an 8-bit RGBA file that is
// not interlaced.
TEST_P(WriteLevel, RoundTripsAsEightBitRgba) {
    const Image picture = NoisyPicture(13, 7, 11);
    ASSERT_TRUE(WritePng(picture, Path("out.png"), GetParam()));
    const std::optional<Image> back = LoadImage(Path("out.png"), imageDefaultFlags);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 13);
    EXPECT_EQ(back->height, 7);
    EXPECT_EQ(back->pixels, picture.pixels);

    const Bytes file = ReadBytes(Path("out.png"));
    ASSERT_GE(file.size(), 33u);
    EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "IHDR");
    EXPECT_EQ(GetBe32(file, 16), 13u);
    EXPECT_EQ(GetBe32(file, 20), 7u);
    EXPECT_EQ(file[24], 8);  // bit depth
    EXPECT_EQ(file[25], 6);  // RGBA
    EXPECT_EQ(file[28], 0);  // not interlaced
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"out.png"});
}

INSTANTIATE_TEST_SUITE_P(Levels, WriteLevel, ::testing::Values(-5, 0, 1, 5, 9, 100));

// The level reaches the encoder, clamped to 0..9: out-of-range levels write exactly what the
// nearest valid level writes, and level 9 packs tighter than level 0.
TEST_F(PngFileTest, CompressionLevelIsClamped) {
    const Image picture = GradientPicture(200, 100);
    Bytes files[4];
    const int levels[4] = {-3, 0, 9, 42};
    for (int i = 0; i < 4; i++) {
        ASSERT_TRUE(WritePng(picture, Path("level.png"), levels[i]));
        files[i] = ReadBytes(Path("level.png"));
    }
    EXPECT_EQ(files[0], files[1]);
    EXPECT_EQ(files[2], files[3]);
    EXPECT_LT(files[2].size(), files[1].size());
}

// A picture whose pixels have every kind of alpha, transparent black among them: what a loader
// that masks or blends could get wrong.
Image MixedAlphaPicture(int width, int height) {
    Image image = NoisyPicture(width, height, 7);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        if (i % 12 == 0) std::fill_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(i), 4, 0);
        if (i % 12 == 4) image.pixels[i + 3] = 255;
    }
    return image;
}

// An encoded file is exactly the file WritePng writes for that picture, writing it puts those
// very bytes in the file, and they decode (with the flags the sheet is loaded back with) to the
// picture: a file found to hold them needs no decode.
TEST_F(PngFileTest, EncodedFileIsWhatIsWrittenAndDecodesToThePicture) {
    const struct {
        const char* what;
        Image picture;
    } cases[] = {
        {"noise", NoisyPicture(13, 7, 3)},
        {"every kind of alpha", MixedAlphaPicture(31, 9)},
        {"smooth", GradientPicture(200, 100)},
        {"one pixel", NoisyPicture(1, 1, 5)},
    };
    for (const auto& c : cases) {
        const std::optional<Bytes> encoded = EncodePngFile(c.picture, 5);
        ASSERT_TRUE(encoded.has_value()) << c.what;
        ASSERT_TRUE(WritePng(c.picture, Path("direct.png"), 5)) << c.what;
        EXPECT_EQ(ReadBytes(Path("direct.png")), *encoded) << c.what;
        WriteBytes(Path("out.png"), {'o', 'l', 'd'});
        ASSERT_TRUE(WriteEncodedPng(*encoded, Path("out.png"))) << c.what;
        EXPECT_EQ(ReadBytes(Path("out.png")), *encoded) << c.what;
        EXPECT_TRUE(FileHolds(Path("out.png"), *encoded)) << c.what;
        const std::optional<Image> back = LoadImage(Path("out.png"), imageDefaultFlags);
        ASSERT_TRUE(back.has_value()) << c.what;
        EXPECT_EQ(back->pixels, c.picture.pixels) << c.what;
        EXPECT_EQ(FolderNames(dir), (std::vector<std::string>{"direct.png", "out.png"})) << c.what;
    }
}

// A write of an encoded file that cannot be put in place fails as a whole write does: false,
// whatever stood at the target as it was, and no temporary file.
TEST_F(PngFileTest, FailedWriteOfAnEncodedFileChangesNothing) {
    const std::optional<Bytes> encoded = EncodePngFile(NoisyPicture(2, 2, 1), 5);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_FALSE(WriteEncodedPng(*encoded, Path("nowhere/out.png"))) << "missing folder";
    EXPECT_TRUE(FolderNames(dir).empty());
    std::filesystem::create_directory(Path("out.png"));
    EXPECT_FALSE(WriteEncodedPng(*encoded, Path("out.png"))) << "a folder in its place";
    EXPECT_TRUE(std::filesystem::is_directory(Path("out.png")));
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"out.png"});
}

// Only the very same bytes count: a file changed in one byte, cut short, grown by one byte,
// removed, or a folder in its place does not hold what was written.
TEST_F(PngFileTest, FileHoldsOnlyTheSameBytes) {
    const Bytes written = EncodePngFile(MixedAlphaPicture(40, 30), 5).value_or(Bytes{});
    ASSERT_TRUE(WriteEncodedPng(written, Path("out.png")));
    ASSERT_GT(written.size(), 100u);
    Bytes changed = written;
    changed[changed.size() / 2] ^= 1;
    Bytes shorter(written.begin(), written.end() - 1);
    Bytes longer = written;
    longer.push_back(0);
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {{"one byte changed", changed}, {"cut short", shorter}, {"grown", longer}};
    for (const auto& c : cases) {
        WriteBytes(Path("out.png"), c.file);
        EXPECT_FALSE(FileHolds(Path("out.png"), written)) << c.what;
        EXPECT_TRUE(FileHolds(Path("out.png"), c.file)) << c.what;
    }
    std::filesystem::remove(Path("out.png"));
    EXPECT_FALSE(FileHolds(Path("out.png"), written)) << "removed";
    std::filesystem::create_directory(Path("out.png"));
    EXPECT_FALSE(FileHolds(Path("out.png"), written)) << "a folder";
    EXPECT_FALSE(FileHolds(Path("out.png"), Bytes{})) << "a folder, no bytes";
}

// An existing file is replaced, and the new file has the old one's permissions; a new file gets
// the usual permissions of a new file, not private ones.
TEST_F(PngFileTest, OverwritesAndKeepsUsualPermissions) {
    ASSERT_TRUE(WritePng(NoisyPicture(3, 3, 1), Path("out.png"), 5));
    const std::optional<unsigned> newFileMode = NewFileMode();
    if (newFileMode) {
        EXPECT_EQ(FileMode(Path("out.png")), *newFileMode);
        ASSERT_TRUE(SetFileMode(Path("out.png"), 0640));
    }
    const Image second = NoisyPicture(4, 2, 2);
    ASSERT_TRUE(WritePng(second, Path("out.png"), 5));
    EXPECT_EQ(LoadImage(Path("out.png"), 0)->pixels, second.pixels);
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"out.png"});
    if (!newFileMode)
        GTEST_SKIP() << "files have no permission bits here: the overwrite was checked";
    EXPECT_EQ(FileMode(Path("out.png")), 0640u);
}

// The program's backslash paths work for writing too.
TEST_F(PngFileTest, WritesThroughBackslashPaths) {
    std::filesystem::create_directory(Path("sub"));
    ASSERT_TRUE(WritePng(NoisyPicture(2, 2, 3), dir + "\\sub\\artout.png", 5));
    EXPECT_TRUE(std::filesystem::is_regular_file(Path("sub/artout.png")));
}

// A working folder whose name has letters beyond ASCII: the program's relative paths write and
// read in it, and so does the folder's full name in UTF-8 (Windows takes paths as UTF-16).
TEST_F(PngFileTest, WorksInAFolderNamedBeyondAscii) {
    const std::filesystem::path folder =
        std::filesystem::path(dir) /
        std::filesystem::path(u8"B\u00fchne-\u00f1o-\u0434\u043e\u043c");
    ASSERT_TRUE(std::filesystem::create_directories(folder / "fig1"));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const Image picture = NoisyPicture(5, 4, 7);
    const bool written = WritePng(picture, ".\\fig1\\arm1.png", 5);
    const std::optional<Image> loaded = LoadImage(".\\fig1\\arm1.png", 0);
    std::filesystem::current_path(before);
    ASSERT_TRUE(written);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->pixels, picture.pixels);

    const std::u8string fullName = (folder / "fig1" / "arm1.png").u8string();
    const std::optional<Image> byFullName =
        LoadImage(std::string(fullName.begin(), fullName.end()), 0);
    ASSERT_TRUE(byFullName.has_value());
    EXPECT_EQ(byFullName->pixels, picture.pixels);
}

struct BadPictureCase {
    const char* name;
    int width;
    int height;
    std::size_t bytes;
};

// Printed as its name, which keeps test lists readable.
void PrintTo(const BadPictureCase& c, std::ostream* os) {
    *os << c.name;
}

class BadPicture : public PngFileTest, public ::testing::WithParamInterface<BadPictureCase> {};

// A picture of no size, or whose pixels do not match its size, is refused: not encoded, no file.
TEST_P(BadPicture, IsRefused) {
    Image picture;
    picture.width = GetParam().width;
    picture.height = GetParam().height;
    picture.pixels.assign(GetParam().bytes, 7);
    EXPECT_FALSE(EncodePngFile(picture, 5).has_value());
    EXPECT_FALSE(WritePng(picture, Path("out.png"), 5));
    EXPECT_TRUE(FolderNames(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(Pictures, BadPicture,
                         ::testing::Values(BadPictureCase{"zeroWidth", 0, 5, 0},
                                           BadPictureCase{"zeroHeight", 5, 0, 0},
                                           BadPictureCase{"negative", -2, -2, 16},
                                           BadPictureCase{"tooFewBytes", 3, 3, 35},
                                           BadPictureCase{"tooManyBytes", 3, 3, 37}),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder that does not exist: false, and nothing is created.
TEST_F(PngFileTest, WriteIntoMissingFolderFails) {
    EXPECT_FALSE(WritePng(NoisyPicture(2, 2, 1), Path("nowhere/out.png"), 5));
    EXPECT_TRUE(FolderNames(dir).empty());
}

// A target that is a folder cannot be replaced: false, the folder stays, no temporary file.
TEST_F(PngFileTest, WriteOverAFolderFails) {
    std::filesystem::create_directory(Path("out.png"));
    EXPECT_FALSE(WritePng(NoisyPicture(2, 2, 1), Path("out.png"), 5));
    EXPECT_TRUE(std::filesystem::is_directory(Path("out.png")));
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"out.png"});
}

}  // namespace
