// Comparing pictures: size and every byte count, wherever the first difference is.
#include "platform/image.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

// A picture whose bytes all differ from their neighbours'.
Image Numbered(int width, int height) {
    Image image = MakeImage(width, height);
    for (std::size_t i = 0; i < image.pixels.size(); i++) {
        image.pixels[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return image;
}

struct Comparison {
    int width, height;           // of the second picture; the first is 13 x 7
    std::optional<int> changed;  // a byte of the second picture, changed
    bool same;
};

class SamePictureCase : public ::testing::TestWithParam<Comparison> {};

TEST_P(SamePictureCase, ComparesSizeAndEveryByte) {
    const Comparison c = GetParam();
    const Image first = Numbered(13, 7);
    Image second = Numbered(c.width, c.height);
    if (c.changed) second.pixels[static_cast<std::size_t>(*c.changed)] ^= 1;
    EXPECT_EQ(SamePicture(first, second), c.same);
    EXPECT_EQ(SamePicture(second, first), c.same);
}

// 13 x 7 is 364 bytes: five blocks of 64 and 44 after them.
INSTANTIATE_TEST_SUITE_P(
    Cases, SamePictureCase,
    ::testing::Values(Comparison{13, 7, std::nullopt, true}, Comparison{7, 13, std::nullopt, false},
                      Comparison{13, 8, std::nullopt, false}, Comparison{13, 7, 0, false},
                      Comparison{13, 7, 7, false}, Comparison{13, 7, 63, false},
                      Comparison{13, 7, 64, false}, Comparison{13, 7, 319, false},
                      Comparison{13, 7, 320, false}, Comparison{13, 7, 363, false}));

TEST(SamePicture, EmptyPicturesOfTheSameSizeAreTheSame) {
    EXPECT_TRUE(SamePicture(MakeImage(0, 0), MakeImage(0, 0)));
    EXPECT_FALSE(SamePicture(MakeImage(0, 3), MakeImage(3, 0)));
}

// The filtering flag is how a picture is drawn, not what it holds.
TEST(SamePicture, IgnoresTheFilteringFlag) {
    Image filtered = Numbered(13, 7);
    filtered.filtered = true;
    EXPECT_TRUE(SamePicture(Numbered(13, 7), filtered));
}

}  // namespace
