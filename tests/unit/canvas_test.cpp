// Canvas operations: where images, text, rectangles and lines land, the mask and tint rules,
// clipping at the window edges, stretching, read-back and the change tracking of the back
// buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas/canvas_internal.h"
#include "platform/canvas/canvas_present.h"
#include "platform/canvas/font8x16.h"

namespace {

using Rgba = std::array<std::uint8_t, 4>;
constexpr Rgba black = {0, 0, 0, 255};

// Reads one pixel of the back buffer.
Rgba PixelAt(int x, int y) {
    const unsigned char* p = CanvasPixels() + (static_cast<std::size_t>(y) * windowWidth + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// All pixels that are not opaque black.
std::vector<std::pair<int, int>> LitPixels() {
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < windowHeight; y++) {
        for (int x = 0; x < windowWidth; x++) {
            if (PixelAt(x, y) != black) lit.emplace_back(x, y);
        }
    }
    return lit;
}

// An image whose every pixel has its own colour, opaque: (10 + 20 px, 10 + 20 py, 7).
Image DistinctImage(int width, int height) {
    Image image = MakeImage(width, height);
    for (int py = 0; py < height; py++) {
        for (int px = 0; px < width; px++) {
            std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(py) * width + px) * 4];
            p[0] = static_cast<std::uint8_t>(10 + 20 * px);
            p[1] = static_cast<std::uint8_t>(10 + 20 * py);
            p[2] = 7;
            p[3] = 255;
        }
    }
    return image;
}

Rgba SourcePixel(const Image& image, int px, int py) {
    const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(py) * image.width + px) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Image SolidImage(int width, int height, Rgba colour) {
    Image image = MakeImage(width, height);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        for (int c = 0; c < 4; c++) image.pixels[i + c] = colour[c];
    }
    return image;
}

// Every test starts from a black canvas, white colour, no rotation and nothing left to present.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetColour(255, 255, 255);
        SetRotation(0);
        ClearCanvas();
        TakeChangedRect();
    }
    void TearDown() override {
        SetColour(255, 255, 255);
        SetRotation(0);
        ClearCanvas();
        TakeChangedRect();
    }
};

//----------------------------------------------------------------------------------
// Images
//----------------------------------------------------------------------------------

class UnrotatedImage : public CanvasTest, public ::testing::WithParamInterface<double> {};

// Rotation 0 and every whole turn put source (px, py) exactly at (x0 + px, y0 + py), nothing else.
TEST_P(UnrotatedImage, LandsPixelForPixelAtItsCorner) {
    const Image image = DistinctImage(3, 2);
    SetRotation(GetParam());
    DrawImage(image, 10, 20);
    for (int py = 0; py < 2; py++) {
        for (int px = 0; px < 3; px++) {
            EXPECT_EQ(PixelAt(10 + px, 20 + py), SourcePixel(image, px, py)) << px << "," << py;
        }
    }
    EXPECT_EQ(LitPixels().size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(WholeTurns, UnrotatedImage, ::testing::Values(0.0, 360.0, -360.0, 720.0));

class ImageChangedBetweenFrames : public CanvasTest, public ::testing::WithParamInterface<int> {};

// A frame that draws the same image object again after one of its pixels changed shows the new
// pixel: the repeated frame's record compares the pixels, wherever in the image the change is.
TEST_P(ImageChangedBetweenFrames, ShowsTheChangedPixel) {
    Image image = DistinctImage(13, 7);
    const int changed = GetParam();
    DrawImage(image, 10, 20);
    TakeChangedRect();
    ClearCanvas();
    image.pixels[static_cast<std::size_t>(changed) * 4 + 2] = 200;
    DrawImage(image, 10, 20);
    for (int py = 0; py < 7; py++) {
        for (int px = 0; px < 13; px++) {
            EXPECT_EQ(PixelAt(10 + px, 20 + py), SourcePixel(image, px, py)) << px << "," << py;
        }
    }
}

// The first and last pixel, those either side of a 64-byte boundary, and the last pixels, past
// the last whole 64 bytes.
INSTANTIATE_TEST_SUITE_P(Pixels, ImageChangedBetweenFrames,
                         ::testing::Values(0, 15, 16, 79, 80, 90));

struct RightAngleCase {
    const char* name;
    double degrees;
    // Destination of source pixel (px, py) for an image drawn at (x0, y0).
    std::pair<int, int> (*land)(int px, int py, int x0, int y0);
};

// Printed as its name, which keeps test lists readable.
void PrintTo(const RightAngleCase& c, std::ostream* os) {
    *os << c.name;
}

class RightAngleImage : public CanvasTest, public ::testing::WithParamInterface<RightAngleCase> {};

// A quarter turn clockwise about the top-left corner sends the image's x axis down the screen
// and its y axis to the left, so source (px, py) covers destination (x0 - 1 - py, y0 + px).
TEST_P(RightAngleImage, MapsEverySourcePixelAsTheRotationRuleSays) {
    const Image image = DistinctImage(3, 2);
    const int x0 = 100, y0 = 200;
    SetRotation(GetParam().degrees);
    DrawImage(image, x0, y0);
    for (int py = 0; py < 2; py++) {
        for (int px = 0; px < 3; px++) {
            const auto [dx, dy] = GetParam().land(px, py, x0, y0);
            EXPECT_EQ(PixelAt(dx, dy), SourcePixel(image, px, py)) << px << "," << py;
        }
    }
    EXPECT_EQ(LitPixels().size(), 6u);
}

std::pair<int, int> Land90(int px, int py, int x0, int y0) {
    return {x0 - 1 - py, y0 + px};
}
std::pair<int, int> Land180(int px, int py, int x0, int y0) {
    return {x0 - 1 - px, y0 - 1 - py};
}
std::pair<int, int> Land270(int px, int py, int x0, int y0) {
    return {x0 + py, y0 - 1 - px};
}

INSTANTIATE_TEST_SUITE_P(QuarterTurns, RightAngleImage,
                         ::testing::Values(RightAngleCase{"r90", 90, Land90},
                                           RightAngleCase{"r180", 180, Land180},
                                           RightAngleCase{"r270", 270, Land270},
                                           RightAngleCase{"r450", 450, Land90},
                                           RightAngleCase{"minus90", -90, Land270},
                                           RightAngleCase{"minus180", -180, Land180}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TurnCase {
    const char* name;
    double degrees;
    double x0;
    double y0;
};

// Printed as its name, which keeps test lists readable.
void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.name;
}

class TurnedImage : public CanvasTest, public ::testing::WithParamInterface<TurnCase> {};

// Any angle and any position, whole or not: every destination pixel centre near the image is
// mapped back with the rotation rule and must show exactly the source pixel it falls on, or
// stay black.
TEST_P(TurnedImage, MatchesTheRotationRuleOnEveryPixel) {
    const Image image = DistinctImage(11, 6);
    const double x0 = GetParam().x0, y0 = GetParam().y0, degrees = GetParam().degrees;
    SetRotation(degrees);
    DrawImage(image, x0, y0);
    const double radians = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    int drawn = 0;
    for (int y = 280; y < 320; y++) {
        for (int x = 280; x < 320; x++) {
            const double dx = x + 0.5 - x0, dy = y + 0.5 - y0;
            const double u = dx * c + dy * s, v = -dx * s + dy * c;
            Rgba expected = black;
            if (u >= 0 && u < image.width && v >= 0 && v < image.height) {
                expected = SourcePixel(image, static_cast<int>(std::floor(u)),
                                       static_cast<int>(std::floor(v)));
                drawn++;
            }
            ASSERT_EQ(PixelAt(x, y), expected) << "at " << x << "," << y;
        }
    }
    EXPECT_GT(drawn, 40);
    EXPECT_EQ(LitPixels().size(), static_cast<std::size_t>(drawn));
}

INSTANTIATE_TEST_SUITE_P(
    Angles, TurnedImage,
    ::testing::Values(TurnCase{"deg30", 30, 300, 300}, TurnCase{"deg123", 123, 300, 300},
                      TurnCase{"deg354", 354, 300, 300}, TurnCase{"deg6", 6, 300, 300},
                      TurnCase{"deg84", 84, 300, 300}, TurnCase{"deg200", 200, 300, 300},
                      TurnCase{"deg30HalfPixel", 30, 300.5, 300.25},
                      TurnCase{"deg251Fraction", 251, 299.9, 300.3},
                      TurnCase{"deg0HalfPixel", 0, 300.5, 299.5},
                      TurnCase{"deg0Fraction", 0, 300.3, 300.7},
                      TurnCase{"deg0Point1", 0.1, 300, 300}),
    [](const auto& info) { return std::string(info.param.name); });

// Turning by -6 degrees is the same as turning by 354: the rotation is reduced modulo 360.
TEST_F(CanvasTest, NegativeRotationEqualsItsPositiveRemainder) {
    const Image image = DistinctImage(7, 5);
    SetRotation(354);
    DrawImage(image, 300, 300);
    const Image positive = ReadBack(280, 280, 40, 40);
    ClearCanvas();
    SetRotation(-6);
    DrawImage(image, 300, 300);
    EXPECT_EQ(ReadBack(280, 280, 40, 40).pixels, positive.pixels);
}

// Turned images are sampled by stepping along each row; every whole degree, at a whole and at a
// fractional position, must still give exactly the pixels of the rotation rule. A limb-sized
// image (distinct colours in every row and column) shows a sample that is one pixel off.
TEST_F(CanvasTest, EveryWholeDegreeMatchesTheRotationRule) {
    const Image image = DistinctImage(9, 44);
    const double origins[2][2] = {{300, 300}, {300.5, 299.75}};
    for (const auto& origin : origins) {
        for (int degrees = 0; degrees < 360; degrees++) {
            ClearCanvas();
            SetRotation(degrees);
            DrawImage(image, origin[0], origin[1]);
            const double radians = degrees * std::numbers::pi / 180.0;
            const bool rightAngle = degrees % 90 == 0;
            const double c = rightAngle ? std::round(std::cos(radians)) : std::cos(radians);
            const double s = rightAngle ? std::round(std::sin(radians)) : std::sin(radians);
            const Image drawn = ReadBack(250, 250, 100, 100);
            for (int y = 250; y < 350; y++) {
                for (int x = 250; x < 350; x++) {
                    const double dx = x + 0.5 - origin[0], dy = y + 0.5 - origin[1];
                    const double u = dx * c + dy * s, v = -dx * s + dy * c;
                    Rgba expected = black;
                    if (u >= 0 && u < image.width && v >= 0 && v < image.height) {
                        expected = SourcePixel(image, static_cast<int>(std::floor(u)),
                                               static_cast<int>(std::floor(v)));
                    }
                    ASSERT_EQ(SourcePixel(drawn, x - 250, y - 250), expected)
                        << degrees << " degrees at " << origin[0] << "," << origin[1] << ", pixel "
                        << x << "," << y;
                }
            }
        }
    }
}

// One turned draw to hold against the rule: an image of its own size, alpha and colours, where
// its corner lands, the rotation and the colour it is drawn under.
struct TurnedDraw {
    Image image;
    double x0;
    double y0;
    double degrees;  // in [0, 360), as the canvas reduces it
    std::array<int, 3> colour;
};

// What the rules say pixel (x, y) shows after the draw on a black canvas: the rotation rule in
// double from the pixel's centre, then the mask and the tint.
Rgba RuleSays(const TurnedDraw& d, double c, double s, int x, int y) {
    const double dx = x + 0.5 - d.x0, dy = y + 0.5 - d.y0;
    const double u = dx * c + dy * s, v = -dx * s + dy * c;
    if (!(u >= 0 && u < d.image.width && v >= 0 && v < d.image.height)) return black;
    Rgba p = SourcePixel(d.image, static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
    if (p[3] < 128) return black;
    for (int ch = 0; ch < 3; ch++)
        p[ch] = static_cast<std::uint8_t>((p[ch] * d.colour[ch] + 127) / 255);
    p[3] = 255;
    return p;
}

// Draws d on a black canvas and compares every pixel within two of the turned image's corners
// with the rule; nothing else may have changed.
::testing::AssertionResult DrawsAsTheRuleSays(const TurnedDraw& d) {
    ForgetRecordedFrame();
    ClearCanvas();
    TakeChangedRect();
    SetColour(d.colour[0], d.colour[1], d.colour[2]);
    SetRotation(d.degrees);
    DrawImage(d.image, d.x0, d.y0);
    SetRotation(0);
    SetColour(255, 255, 255);
    const bool rightAngle = std::fmod(d.degrees, 90.0) == 0.0;
    const double radians = d.degrees * std::numbers::pi / 180.0;
    const double c = rightAngle ? std::round(std::cos(radians)) : std::cos(radians);
    const double s = rightAngle ? std::round(std::sin(radians)) : std::sin(radians);
    const double w = d.image.width, h = d.image.height;
    const double xs[4] = {d.x0, d.x0 + w * c, d.x0 - h * s, d.x0 + w * c - h * s};
    const double ys[4] = {d.y0, d.y0 + w * s, d.y0 + h * c, d.y0 + w * s + h * c};
    const int left = std::max(0, static_cast<int>(std::floor(*std::min_element(xs, xs + 4))) - 2);
    const int top = std::max(0, static_cast<int>(std::floor(*std::min_element(ys, ys + 4))) - 2);
    const int right =
        std::min(windowWidth, static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))) + 2);
    const int bottom =
        std::min(windowHeight, static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))) + 2);
    for (int y = top; y < bottom; y++) {
        for (int x = left; x < right; x++) {
            if (PixelAt(x, y) != RuleSays(d, c, s, x, y)) {
                return ::testing::AssertionFailure()
                       << d.image.width << " x " << d.image.height << " image at " << d.x0 << ","
                       << d.y0 << " turned " << d.degrees << " degrees: pixel " << x << "," << y;
            }
        }
    }
    const PixelRect changed = TakeChangedRect();
    if (changed.width > 0 &&
        (changed.x < left || changed.y < top || changed.x + changed.width > right ||
         changed.y + changed.height > bottom)) {
        return ::testing::AssertionFailure() << "pixels changed beyond the image at " << d.x0 << ","
                                             << d.y0 << " turned " << d.degrees;
    }
    return ::testing::AssertionSuccess();
}

// An image of the given size whose pixels all differ, with a fifth of them below the mask's
// alpha.
Image MaskedDistinctImage(int width, int height, std::mt19937& random) {
    Image image = MakeImage(width, height);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const std::size_t pixel = i / 4;
        image.pixels[i] = static_cast<std::uint8_t>(pixel * 37);
        image.pixels[i + 1] = static_cast<std::uint8_t>(pixel * 11 + pixel / 256);
        image.pixels[i + 2] = static_cast<std::uint8_t>(pixel / 7);
        image.pixels[i + 3] =
            static_cast<std::uint8_t>(random() % 5 == 0 ? random() % 128 : 128 + random() % 128);
    }
    return image;
}

// The turned images are drawn by a wide loop where the processor has one and by the plain loop
// elsewhere; each must give exactly the pixels of the rotation rule, computed here pixel by
// pixel in double.
class TurnedImageLoops : public CanvasTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        if (!UseWideLoops(GetParam()) && GetParam()) GTEST_SKIP() << "no wide loops here";
    }
    void TearDown() override {
        UseWideLoops(true);
        CanvasTest::TearDown();
    }
};

// Every whole degree, and the right angles' nearest neighbours, at whole, half and odd
// sub-pixel positions, a limb-sized and a wide image.
TEST_P(TurnedImageLoops, GiveTheRulesPixelsAtEveryWholeDegree) {
    std::mt19937 random(7);
    const Image limb = MaskedDistinctImage(9, 44, random);
    const Image wide = MaskedDistinctImage(61, 23, random);
    const double positions[][2] = {{300, 300}, {300.5, 299.5}, {301.3, 298.9}, {299.999, 300.001}};
    std::vector<double> angles;
    for (int degrees = 0; degrees < 360; degrees++) angles.push_back(degrees);
    for (double right : {90.0, 180.0, 270.0}) {
        angles.push_back(std::nextafter(right, 0.0));
        angles.push_back(std::nextafter(right, 360.0));
    }
    angles.push_back(std::nextafter(360.0, 0.0));
    angles.push_back(1e-12);
    for (const Image* image : {&limb, &wide}) {
        for (const auto& position : positions) {
            for (double degrees : angles) {
                ASSERT_TRUE(DrawsAsTheRuleSays(
                    {*image, position[0], position[1], degrees, {255, 255, 255}}));
            }
        }
    }
}

// Thousands of draws with fractional angles, sub-pixel positions anywhere on the window and
// across its edges, sizes from one pixel up, masked pixels, and tints.
TEST_P(TurnedImageLoops, GiveTheRulesPixelsAtRandomAnglesAndPositions) {
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int n = 0; n < 4000; n++) {
        const int width = 1 + static_cast<int>(random() % 48);
        const int height = 1 + static_cast<int>(random() % 48);
        TurnedDraw d{MaskedDistinctImage(width, height, random),
                     -60.0 + unit(random) * (windowWidth + 120),
                     -60.0 + unit(random) * (windowHeight + 120),
                     unit(random) * 360.0,
                     {255, 255, 255}};
        // A quarter at whole pixels, some at halves, a fifth tinted.
        if (n % 4 == 0) d.x0 = std::floor(d.x0), d.y0 = std::floor(d.y0);
        if (n % 7 == 0) d.x0 = std::floor(d.x0) + 0.5;
        if (n % 5 == 0) d.colour = {static_cast<int>(random() % 256), 90, 255};
        ASSERT_TRUE(DrawsAsTheRuleSays(d)) << "draw " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, TurnedImageLoops, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "wide" : "plain"; });

struct MaskCase {
    std::uint8_t alpha;
    bool drawn;
};

void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << "alpha " << int(c.alpha);
}

class MaskRule : public CanvasTest, public ::testing::WithParamInterface<MaskCase> {};

// Alpha below 128 leaves the pixel underneath; 128 and above is written fully opaque.
TEST_P(MaskRule, SkipsBelowAlpha128AndWritesOpaqueAbove) {
    SetColour(0, 0, 200);
    DrawFilledRect(0, 0, 10, 10);
    SetColour(255, 255, 255);
    DrawImage(SolidImage(1, 1, {90, 150, 30, GetParam().alpha}), 5, 5);
    const Rgba expected = GetParam().drawn ? Rgba{90, 150, 30, 255} : Rgba{0, 0, 200, 255};
    EXPECT_EQ(PixelAt(5, 5), expected);
}

INSTANTIATE_TEST_SUITE_P(Alphas, MaskRule,
                         ::testing::Values(MaskCase{0, false}, MaskCase{1, false},
                                           MaskCase{127, false}, MaskCase{128, true},
                                           MaskCase{200, true}, MaskCase{255, true}),
                         [](const auto& info) {
                             return "alpha" + std::to_string(info.param.alpha);
                         });

struct TintCase {
    const char* name;
    std::array<int, 3> colour;
    Rgba source;
    Rgba expected;
};

// Printed as its name, which keeps test lists readable.
void PrintTo(const TintCase& c, std::ostream* os) {
    *os << c.name;
}

class ImageTint : public CanvasTest, public ::testing::WithParamInterface<TintCase> {};

// Image channels are multiplied by the colour / 255 and rounded to nearest: (c * k + 127) / 255.
TEST_P(ImageTint, MultipliesEachChannelByTheColour) {
    const TintCase& t = GetParam();
    SetColour(t.colour[0], t.colour[1], t.colour[2]);
    DrawImage(SolidImage(2, 2, t.source), 40, 40);
    EXPECT_EQ(PixelAt(40, 40), t.expected);
    EXPECT_EQ(PixelAt(41, 41), t.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, ImageTint,
    ::testing::Values(TintCase{"white",
                               {255, 255, 255},
                               {200, 100, 50, 255},
                               {200, 100, 50, 255}},  // white: unchanged
                      TintCase{"mixed", {255, 0, 128}, {200, 100, 255, 255}, {200, 0, 128, 255}},
                      TintCase{"halfRoundsToNearest",
                               {128, 128, 128},
                               {3, 100, 255, 255},
                               {2, 50, 128, 255}},  // 1.506 rounds to 2
                      TintCase{"nearlyBlack", {1, 1, 1}, {255, 128, 127, 255}, {1, 1, 0, 255}},
                      TintCase{"pinned",
                               {300, -5, 255},
                               {10, 20, 30, 255},
                               {10, 0, 30, 255}},  // colour pinned to 0..255
                      TintCase{"black", {0, 0, 0}, {255, 255, 255, 128}, {0, 0, 0, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

// Text, rectangles and lines use the colour itself, opaque.
TEST_F(CanvasTest, ShapesUseTheCurrentColour) {
    SetColour(10, 20, 30);
    DrawFilledRect(0, 0, 1, 1);
    DrawLine(5, 0, 5, 0);
    DrawText("A", 20, 0);
    EXPECT_EQ(PixelAt(0, 0), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(PixelAt(5, 0), (Rgba{10, 20, 30, 255}));
    const std::vector<std::pair<int, int>> lit = LitPixels();
    for (const auto& [x, y] : lit) EXPECT_EQ(PixelAt(x, y), (Rgba{10, 20, 30, 255}));
    EXPECT_GT(lit.size(), 2u);
}

struct EdgeCase {
    const char* name;
    int x0;
    int y0;
};

// Printed as its name, which keeps test lists readable.
void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class ImageAtEdge : public CanvasTest, public ::testing::WithParamInterface<EdgeCase> {};

// A partly off-window image shows exactly its visible part; nothing wraps to the other side.
TEST_P(ImageAtEdge, ShowsOnlyItsVisiblePart) {
    const Image image = DistinctImage(4, 3);
    const int x0 = GetParam().x0, y0 = GetParam().y0;
    DrawImage(image, x0, y0);
    std::size_t visible = 0;
    for (int py = 0; py < 3; py++) {
        for (int px = 0; px < 4; px++) {
            const int x = x0 + px, y = y0 + py;
            if (x < 0 || y < 0 || x >= windowWidth || y >= windowHeight) continue;
            EXPECT_EQ(PixelAt(x, y), SourcePixel(image, px, py));
            visible++;
        }
    }
    EXPECT_GT(visible, 0u);
    EXPECT_EQ(LitPixels().size(), visible);
}

INSTANTIATE_TEST_SUITE_P(Edges, ImageAtEdge,
                         ::testing::Values(EdgeCase{"left", -2, 50}, EdgeCase{"right", 1020, 50},
                                           EdgeCase{"top", 50, -1}, EdgeCase{"bottom", 50, 718},
                                           EdgeCase{"topLeft", -3, -2},
                                           EdgeCase{"bottomRight", 1019, 718}),
                         [](const auto& info) { return std::string(info.param.name); });

// Off-window, empty and malformed images draw nothing and do not crash.
TEST_F(CanvasTest, ImagesThatCannotShowDrawNothing) {
    const Image image = DistinctImage(4, 3);
    DrawImage(image, -4, 10);
    DrawImage(image, windowWidth, 10);
    DrawImage(image, 10, -3);
    DrawImage(image, 10, windowHeight);
    DrawImage(image, 1e300, 1e300);
    DrawImage(image, std::nan(""), 10);
    DrawImage(MakeImage(0, 0), 10, 10);
    Image broken = DistinctImage(4, 3);
    broken.pixels.resize(8);  // shorter than 4 x 3 pixels
    DrawImage(broken, 10, 10);
    DrawImageStretched(broken, 10, 10, 50, 50);
    SetRotation(45);
    DrawImage(image, -50, -50);
    DrawImage(image, 1e300, 5);
    EXPECT_TRUE(LitPixels().empty());
}

// A whole-window image at (0, 0) fills the canvas exactly, rotated or not by 360.
TEST_F(CanvasTest, WindowSizedImageCoversTheCanvas) {
    const Image image = SolidImage(windowWidth, windowHeight, {9, 8, 7, 255});
    DrawImage(image, 0, 0);
    EXPECT_EQ(PixelAt(0, 0), (Rgba{9, 8, 7, 255}));
    EXPECT_EQ(PixelAt(windowWidth - 1, windowHeight - 1), (Rgba{9, 8, 7, 255}));
    EXPECT_EQ(LitPixels().size(), static_cast<std::size_t>(windowWidth) * windowHeight);
}

//----------------------------------------------------------------------------------
// Text
//----------------------------------------------------------------------------------

// Checks that the 8 x 16 cell at (left, top) shows the glyph of c in the colour over black.
void ExpectGlyphAt(int c, int left, int top, Rgba colour) {
    const std::uint8_t* glyph = FontGlyph(c);
    ASSERT_NE(glyph, nullptr);
    for (int row = 0; row < fontCellHeight; row++) {
        for (int col = 0; col < fontCellWidth; col++) {
            const int x = left + col, y = top + row;
            if (x < 0 || y < 0 || x >= windowWidth || y >= windowHeight) continue;
            const bool on = (glyph[row] & (0x80 >> col)) != 0;
            ASSERT_EQ(PixelAt(x, y), on ? colour : black)
                << "char " << c << " row " << row << " col " << col;
        }
    }
}

// Number of set pixels of a glyph inside the window when drawn at (left, top).
std::size_t VisibleGlyphPixels(int c, int left, int top) {
    const std::uint8_t* glyph = FontGlyph(c);
    std::size_t n = 0;
    for (int row = 0; row < fontCellHeight; row++) {
        for (int col = 0; col < fontCellWidth; col++) {
            const int x = left + col, y = top + row;
            if (x < 0 || y < 0 || x >= windowWidth || y >= windowHeight) continue;
            if (glyph[row] & (0x80 >> col)) n++;
        }
    }
    return n;
}

// The compiled-in font: printable characters have ink, space and DEL are blank, nothing outside
// 32..127 has a glyph.
TEST(Font, HasGlyphsForPrintableCharactersOnly) {
    for (int c = 33; c <= 126; c++) {
        const std::uint8_t* glyph = FontGlyph(c);
        ASSERT_NE(glyph, nullptr) << c;
        int ink = 0;
        for (int row = 0; row < fontCellHeight; row++) ink |= glyph[row];
        EXPECT_NE(ink, 0) << "character " << c << " is blank";
    }
    for (int c : {32, 127}) {
        ASSERT_NE(FontGlyph(c), nullptr);
        for (int row = 0; row < fontCellHeight; row++) EXPECT_EQ(FontGlyph(c)[row], 0) << c;
    }
    for (int c : {-1, 0, 10, 31, 128, 200, 255}) EXPECT_EQ(FontGlyph(c), nullptr) << c;
    // 'A' and 'B' differ, so the placement tests below can tell them apart.
    EXPECT_NE(std::vector<std::uint8_t>(FontGlyph('A'), FontGlyph('A') + 16),
              std::vector<std::uint8_t>(FontGlyph('B'), FontGlyph('B') + 16));
}

struct TextCase {
    const char* name;
    std::string text;
    std::vector<std::pair<int, int>> cells;  // character and the x offset of its cell
};

// Printed as its name, which keeps test lists readable.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class TextLayout : public CanvasTest, public ::testing::WithParamInterface<TextCase> {};

// Each glyph cell starts 8 pixels after the previous drawn one; characters outside 32..127
// draw nothing and take no space.
TEST_P(TextLayout, PlacesEachGlyphInItsCell) {
    const int x = 100, y = 50;
    DrawText(GetParam().text, x, y);
    std::size_t ink = 0;
    for (const auto& [c, offset] : GetParam().cells) {
        ExpectGlyphAt(c, x + offset, y, {255, 255, 255, 255});
        ink += VisibleGlyphPixels(c, x + offset, y);
    }
    EXPECT_EQ(LitPixels().size(), ink);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextLayout,
    ::testing::Values(TextCase{"single", "A", {{'A', 0}}},
                      TextCase{"pair", "AB", {{'A', 0}, {'B', 8}}},
                      TextCase{"controlSkipped", "A\001B", {{'A', 0}, {'B', 8}}},
                      TextCase{"newlineSkipped", "A\nB", {{'A', 0}, {'B', 8}}},
                      TextCase{"highBytesSkipped", "\303\251AB\377", {{'A', 0}, {'B', 8}}},
                      TextCase{"spaceAdvances", " A", {{'A', 8}}},
                      TextCase{"delAdvances", "\177A", {{'A', 8}}},
                      TextCase{"long",
                               "Ready To Begin",
                               {{'R', 0},
                                {'e', 8},
                                {'a', 16},
                                {'d', 24},
                                {'y', 32},
                                {'T', 48},
                                {'o', 56},
                                {'B', 72},
                                {'e', 80},
                                {'g', 88},
                                {'i', 96},
                                {'n', 104}}},
                      TextCase{"onlyControls", "\001\002\t", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Glyph pixels only: what lies under the rest of the cell stays.
TEST_F(CanvasTest, TextHasNoBackground) {
    SetColour(0, 0, 200);
    DrawFilledRect(0, 0, 40, 40);
    SetColour(255, 255, 0);
    DrawText("A", 10, 10);
    const std::uint8_t* glyph = FontGlyph('A');
    for (int row = 0; row < fontCellHeight; row++) {
        for (int col = 0; col < fontCellWidth; col++) {
            const bool on = (glyph[row] & (0x80 >> col)) != 0;
            const Rgba expected = on ? Rgba{255, 255, 0, 255} : Rgba{0, 0, 200, 255};
            EXPECT_EQ(PixelAt(10 + col, 10 + row), expected);
        }
    }
}

// Positions round to the nearest pixel, halves upwards.
TEST_F(CanvasTest, TextPositionsRoundToNearest) {
    DrawText("A", 10.4, 20.6);
    ExpectGlyphAt('A', 10, 21, {255, 255, 255, 255});
    ClearCanvas();
    DrawText("A", 10.5, 19.5);
    ExpectGlyphAt('A', 11, 20, {255, 255, 255, 255});
}

class TextAtEdge : public CanvasTest, public ::testing::WithParamInterface<EdgeCase> {};

// Text hanging over an edge shows the glyph parts inside the window only.
TEST_P(TextAtEdge, IsClippedToTheWindow) {
    const int x0 = GetParam().x0, y0 = GetParam().y0;
    DrawText("WWW", x0, y0);
    std::size_t ink = 0;
    for (int i = 0; i < 3; i++) {
        ExpectGlyphAt('W', x0 + 8 * i, y0, {255, 255, 255, 255});
        ink += VisibleGlyphPixels('W', x0 + 8 * i, y0);
    }
    EXPECT_GT(ink, 0u);
    EXPECT_EQ(LitPixels().size(), ink);
}

INSTANTIATE_TEST_SUITE_P(Edges, TextAtEdge,
                         ::testing::Values(EdgeCase{"left", -12, 100}, EdgeCase{"right", 1008, 100},
                                           EdgeCase{"top", 100, -9}, EdgeCase{"bottom", 100, 710},
                                           EdgeCase{"farLeft", -20, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

//----------------------------------------------------------------------------------
// Rectangles and lines
//----------------------------------------------------------------------------------

struct RectCase {
    const char* name;
    double x, y, width, height;
    int left, top, right, bottom;  // expected lit pixels [left, right) x [top, bottom)
};

// Printed as its name, which keeps test lists readable.
void PrintTo(const RectCase& c, std::ostream* os) {
    *os << c.name;
}

class FilledRect : public CanvasTest, public ::testing::WithParamInterface<RectCase> {};

// Exactly width x height pixels from the top-left pixel, clipped to the window.
TEST_P(FilledRect, FillsExactlyItsPixels) {
    const RectCase& r = GetParam();
    DrawFilledRect(r.x, r.y, r.width, r.height);
    const std::vector<std::pair<int, int>> lit = LitPixels();
    const std::size_t area = r.right > r.left && r.bottom > r.top
                                 ? static_cast<std::size_t>(r.right - r.left) * (r.bottom - r.top)
                                 : 0;
    EXPECT_EQ(lit.size(), area);
    for (const auto& [x, y] : lit) {
        EXPECT_TRUE(x >= r.left && x < r.right && y >= r.top && y < r.bottom) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rects, FilledRect,
    ::testing::Values(RectCase{"plain", 10, 20, 3, 2, 10, 20, 13, 22},
                      RectCase{"onePixel", 7, 7, 1, 1, 7, 7, 8, 8},
                      RectCase{"rounded", 9.6, 20.4, 2.5, 1.5, 10, 20, 13, 22},
                      RectCase{"zeroWidth", 10, 10, 0, 5, 0, 0, 0, 0},
                      RectCase{"negativeHeight", 10, 10, 5, -3, 0, 0, 0, 0},
                      RectCase{"left", -5, 100, 10, 2, 0, 100, 5, 102},
                      RectCase{"top", 100, -5, 2, 10, 100, 0, 102, 5},
                      RectCase{"right", 1020, 100, 10, 2, 1020, 100, 1022, 102},
                      RectCase{"bottom", 100, 715, 2, 10, 100, 715, 102, 720},
                      RectCase{"wholeWindow", -10, -10, 2000, 2000, 0, 0, 1022, 720},
                      RectCase{"offWindow", 1022, 0, 10, 10, 0, 0, 0, 0},
                      RectCase{"hugeNumbers", -1e12, -1e12, 2e12, 1e12 + 3, 0, 0, 1022, 3}),
    [](const auto& info) { return std::string(info.param.name); });

struct LineCase {
    const char* name;
    double x1, y1, x2, y2;
    std::set<std::pair<int, int>> pixels;
};

// Printed as its name, which keeps test lists readable.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class Line : public CanvasTest, public ::testing::WithParamInterface<LineCase> {};

// The integer line between the rounded end points, both ends drawn, clipped per pixel.
TEST_P(Line, DrawsExactlyItsPixels) {
    const LineCase& l = GetParam();
    DrawLine(l.x1, l.y1, l.x2, l.y2);
    const std::vector<std::pair<int, int>> lit = LitPixels();
    const std::set<std::pair<int, int>> drawn(lit.begin(), lit.end());
    EXPECT_EQ(drawn, l.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Line,
    ::testing::Values(
        LineCase{"point", 10, 10, 10, 10, {{10, 10}}},
        LineCase{"horizontal", 10, 10, 14, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}}},
        LineCase{"vertical", 3, 8, 3, 5, {{3, 5}, {3, 6}, {3, 7}, {3, 8}}},
        LineCase{"shallow",
                 100,
                 100,
                 105,
                 102,
                 {{100, 100}, {101, 100}, {102, 101}, {103, 101}, {104, 102}, {105, 102}}},
        LineCase{
            "steep", 50, 50, 52, 55, {{50, 50}, {50, 51}, {51, 52}, {51, 53}, {52, 54}, {52, 55}}},
        LineCase{"diagonalBackwards", 20, 20, 17, 23, {{20, 20}, {19, 21}, {18, 22}, {17, 23}}},
        LineCase{"roundedEnds", 10.4, 10.6, 12.5, 10.6, {{10, 11}, {11, 11}, {12, 11}, {13, 11}}},
        LineCase{"clippedLeftTop", -3, -3, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
        LineCase{
            "clippedRightBottom", 1019, 717, 1024, 722, {{1019, 717}, {1020, 718}, {1021, 719}}},
        LineCase{"offWindow", -5, 10, -1, 20, {}}, LineCase{"belowWindow", 0, 800, 100, 800, {}},
        LineCase{"notANumber", std::nan(""), 0, 10, 10, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A line across the whole window and far beyond lights every pixel of its row, and only those.
TEST_F(CanvasTest, LongLineIsClippedToTheWindow) {
    DrawLine(-1e9, 5, 1e9, 5);
    const std::vector<std::pair<int, int>> lit = LitPixels();
    EXPECT_EQ(lit.size(), static_cast<std::size_t>(windowWidth));
    for (const auto& [x, y] : lit) EXPECT_EQ(y, 5);
}

// Each step of a line moves one pixel along its long axis, so the drawn pixels form one
// 8-connected chain from end to end, the same forwards and backwards in length.
TEST_F(CanvasTest, LinesAreUnbrokenChains) {
    const std::vector<std::array<int, 4>> ends = {
        {0, 0, 37, 11}, {400, 300, 390, 250}, {10, 700, 600, 20}, {5, 5, 5, 600}};
    for (const auto& e : ends) {
        for (int reversed = 0; reversed < 2; reversed++) {
            ClearCanvas();
            if (reversed) {
                DrawLine(e[2], e[3], e[0], e[1]);
            } else {
                DrawLine(e[0], e[1], e[2], e[3]);
            }
            const int major = std::max(std::abs(e[2] - e[0]), std::abs(e[3] - e[1]));
            const std::vector<std::pair<int, int>> lit = LitPixels();
            EXPECT_EQ(lit.size(), static_cast<std::size_t>(major + 1));
            EXPECT_NE(PixelAt(e[0], e[1]), black);
            EXPECT_NE(PixelAt(e[2], e[3]), black);
            const bool xMajor = std::abs(e[2] - e[0]) >= std::abs(e[3] - e[1]);
            std::set<int> along;
            for (const auto& [x, y] : lit) along.insert(xMajor ? x : y);
            EXPECT_EQ(along.size(), lit.size()) << "two pixels in one step";
        }
    }
}

//----------------------------------------------------------------------------------
// Stretched images
//----------------------------------------------------------------------------------

struct StretchCase {
    const char* name;
    Image image;
    double x, y, width, height;
    std::vector<std::pair<std::pair<int, int>, Rgba>> expected;  // pixel and its colour
    std::size_t lit;                                             // pixels drawn in all
};

// Printed as its name, which keeps test lists readable.
void PrintTo(const StretchCase& c, std::ostream* os) {
    *os << c.name;
}

Image TwoByOne(bool filtered) {
    Image image = MakeImage(2, 1);
    image.pixels = {10, 20, 30, 255, 210, 220, 230, 255};
    image.filtered = filtered;
    return image;
}

// Corners: top-left black, top-right red, bottom-left green, bottom-right grey 200.
Image TwoByTwo(bool filtered) {
    Image image = MakeImage(2, 2);
    image.pixels = {0, 0, 0, 255, 200, 0, 0, 255, 0, 200, 0, 255, 200, 200, 200, 255};
    image.filtered = filtered;
    return image;
}

Image FadingTwoByOne() {
    Image image = MakeImage(2, 1);
    image.pixels = {100, 100, 100, 255, 100, 100, 100, 0};
    image.filtered = true;
    return image;
}

class Stretch : public CanvasTest, public ::testing::WithParamInterface<StretchCase> {};

// Destination centres map into the source: nearest takes floor((X - x) srcW / w), bilinear mixes
// around (X - x) srcW / w - 0.5, clamped at the edges; the mask applies to the mixed pixel.
TEST_P(Stretch, SamplesTheSourceAtDestinationCentres) {
    const StretchCase& s = GetParam();
    DrawImageStretched(s.image, s.x, s.y, s.width, s.height);
    for (const auto& [at, colour] : s.expected) {
        EXPECT_EQ(PixelAt(at.first, at.second), colour) << at.first << "," << at.second;
    }
    EXPECT_EQ(LitPixels().size(), s.lit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Stretch,
    ::testing::Values(
        StretchCase{"nearest2x1",
                    TwoByOne(false),
                    20,
                    10,
                    4,
                    1,
                    {{{20, 10}, {10, 20, 30, 255}},
                     {{21, 10}, {10, 20, 30, 255}},
                     {{22, 10}, {210, 220, 230, 255}},
                     {{23, 10}, {210, 220, 230, 255}},
                     {{24, 10}, black},
                     {{20, 11}, black}},
                    4},
        StretchCase{"bilinear2x1",
                    TwoByOne(true),
                    20,
                    10,
                    4,
                    1,
                    {{{20, 10}, {10, 20, 30, 255}},
                     {{21, 10}, {60, 70, 80, 255}},
                     {{22, 10}, {160, 170, 180, 255}},
                     {{23, 10}, {210, 220, 230, 255}}},
                    4},
        StretchCase{"nearest2x2",
                    TwoByTwo(false),
                    0,
                    0,
                    4,
                    4,
                    {{{2, 0}, {200, 0, 0, 255}},
                     {{3, 1}, {200, 0, 0, 255}},
                     {{0, 2}, {0, 200, 0, 255}},
                     {{1, 3}, {0, 200, 0, 255}},
                     {{2, 2}, {200, 200, 200, 255}},
                     {{3, 3}, {200, 200, 200, 255}}},
                    12},  // the top-left quarter is black
        StretchCase{"bilinear2x2",
                    TwoByTwo(true),
                    0,
                    0,
                    4,
                    4,
                    {{{1, 1}, {50, 50, 13, 255}},  // blue 12.5 rounds up
                     {{2, 1}, {150, 50, 38, 255}},
                     {{1, 2}, {50, 150, 38, 255}},
                     {{2, 2}, {150, 150, 113, 255}},
                     {{3, 0}, {200, 0, 0, 255}},
                     {{0, 3}, {0, 200, 0, 255}},
                     {{3, 3}, {200, 200, 200, 255}}},
                    15},  // (0, 0) is the black corner itself
        StretchCase{"maskAfterMixing",
                    FadingTwoByOne(),
                    0,
                    0,
                    4,
                    1,
                    {{{0, 0}, {100, 100, 100, 255}},
                     {{1, 0}, {100, 100, 100, 255}},  // alpha 191: drawn
                     {{2, 0}, black},                 // alpha 64: skipped
                     {{3, 0}, black}},
                    2},
        StretchCase{"shrinkNearest",
                    TwoByOne(false),
                    5,
                    5,
                    1,
                    1,
                    {{{5, 5}, {210, 220, 230, 255}}},  // centre 0.5 maps to source x 1
                    1},
        StretchCase{"clippedLeft",
                    TwoByOne(false),
                    -2,
                    0,
                    4,
                    1,
                    {{{0, 0}, {210, 220, 230, 255}}, {{1, 0}, {210, 220, 230, 255}}},
                    2},
        StretchCase{"clippedRight",
                    TwoByOne(false),
                    1020,
                    100,
                    4,
                    1,
                    {{{1020, 100}, {10, 20, 30, 255}}, {{1021, 100}, {10, 20, 30, 255}}},
                    2},
        StretchCase{
            "clippedBottom",
            TwoByTwo(false),
            100,
            718,
            4,
            4,
            {{{100, 718}, black}, {{102, 718}, {200, 0, 0, 255}}, {{103, 719}, {200, 0, 0, 255}}},
            4},  // both visible rows sample the top source row
        StretchCase{"emptyRect", TwoByOne(false), 5, 5, 0, 4, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Stretched pixels are tinted like any image pixel.
TEST_F(CanvasTest, StretchedImageIsTinted) {
    SetColour(128, 255, 0);
    DrawImageStretched(TwoByOne(true), 0, 0, 4, 2);
    EXPECT_EQ(PixelAt(0, 0), (Rgba{5, 20, 0, 255}));
    EXPECT_EQ(PixelAt(3, 1), (Rgba{105, 220, 0, 255}));
}

//----------------------------------------------------------------------------------
// Read-back
//----------------------------------------------------------------------------------

// A pattern over the whole window, so every read-back pixel can be checked against it.
Rgba PatternAt(int x, int y) {
    return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
            static_cast<std::uint8_t>(x / 256 + 4 * (y / 256) + 1), 255};
}

struct ReadBackCase {
    const char* name;
    int x, y, width, height;
};

// Printed as its name, which keeps test lists readable.
void PrintTo(const ReadBackCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadBackRect : public CanvasTest, public ::testing::WithParamInterface<ReadBackCase> {};

// Exactly the rectangle asked for, canvas pixels inside the window, opaque black outside.
TEST_P(ReadBackRect, CopiesExactlyTheRectangle) {
    Image pattern = MakeImage(windowWidth, windowHeight);
    for (int y = 0; y < windowHeight; y++) {
        for (int x = 0; x < windowWidth; x++) {
            const Rgba p = PatternAt(x, y);
            std::copy(p.begin(), p.end(),
                      &pattern.pixels[(static_cast<std::size_t>(y) * windowWidth + x) * 4]);
        }
    }
    DrawImage(pattern, 0, 0);
    const ReadBackCase& r = GetParam();
    const Image out = ReadBack(r.x, r.y, r.width, r.height);
    ASSERT_EQ(out.width, r.width);
    ASSERT_EQ(out.height, r.height);
    ASSERT_EQ(out.pixels.size(), static_cast<std::size_t>(r.width) * r.height * 4);
    for (int row = 0; row < r.height; row++) {
        for (int col = 0; col < r.width; col++) {
            const int x = r.x + col, y = r.y + row;
            const bool inside = x >= 0 && y >= 0 && x < windowWidth && y < windowHeight;
            const Rgba expected = inside ? PatternAt(x, y) : black;
            ASSERT_EQ(SourcePixel(out, col, row), expected) << "at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rects, ReadBackRect,
                         ::testing::Values(ReadBackCase{"inside", 300, 200, 40, 30},
                                           ReadBackCase{"wholeWindow", 0, 0, 1022, 720},
                                           ReadBackCase{"overTopLeft", -5, -3, 10, 8},
                                           ReadBackCase{"overBottomRight", 1015, 710, 20, 20},
                                           ReadBackCase{"largerThanWindow", -10, -10, 1042, 740},
                                           ReadBackCase{"outsideEntirely", 2000, -500, 7, 5},
                                           ReadBackCase{"snapshotAtCorner", -150, -150, 400, 400},
                                           ReadBackCase{"zeroWidth", 10, 10, 0, 5},
                                           ReadBackCase{"zeroBoth", 10, 10, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever was drawn, the picture read back is opaque everywhere.
TEST_F(CanvasTest, ReadBackIsAlwaysOpaque) {
    DrawImage(SolidImage(5, 5, {200, 100, 50, 130}), 0, 0);
    SetColour(0, 0, 0);
    DrawFilledRect(5, 0, 5, 5);
    const Image out = ReadBack(-2, -2, 14, 9);
    for (std::size_t i = 3; i < out.pixels.size(); i += 4) ASSERT_EQ(out.pixels[i], 255) << i;
    EXPECT_EQ(SourcePixel(out, 2, 2), (Rgba{200, 100, 50, 255}));
}

//----------------------------------------------------------------------------------
// Change tracking and clearing
//----------------------------------------------------------------------------------

bool SameRect(const PixelRect& a, const PixelRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

void ExpectRect(const PixelRect& got, const PixelRect& want) {
    EXPECT_TRUE(SameRect(got, want))
        << "got " << got.x << "," << got.y << " " << got.width << "x" << got.height << ", want "
        << want.x << "," << want.y << " " << want.width << "x" << want.height;
}

bool IsEmptyRect(const PixelRect& r) {
    return r.width == 0 || r.height == 0;
}

// The smallest rectangle holding every pixel where two window-sized pictures differ.
PixelRect DifferingRect(const Image& a, const Image& b) {
    int left = windowWidth, top = windowHeight, right = -1, bottom = -1;
    for (int y = 0; y < windowHeight; y++) {
        for (int x = 0; x < windowWidth; x++) {
            if (SourcePixel(a, x, y) == SourcePixel(b, x, y)) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? PixelRect{} : PixelRect{left, top, right - left + 1, bottom - top + 1};
}

// The changed region since the last call, then nothing until something changes again.
TEST_F(CanvasTest, ChangedRectCoversWhatChangedThenEmpties) {
    EXPECT_TRUE(IsEmptyRect(TakeChangedRect()));
    DrawFilledRect(10, 20, 3, 4);
    ExpectRect(TakeChangedRect(), {10, 20, 3, 4});
    EXPECT_TRUE(IsEmptyRect(TakeChangedRect()));

    // Drawing the same pixels again changes nothing.
    DrawFilledRect(10, 20, 3, 4);
    EXPECT_TRUE(IsEmptyRect(TakeChangedRect()));

    // Two far-apart changes give the rectangle around both.
    SetColour(1, 2, 3);
    DrawFilledRect(500, 30, 1, 1);
    DrawLine(100, 600, 102, 600);
    ExpectRect(TakeChangedRect(), {100, 30, 401, 571});
}

// Only pixels that really changed count: masked-out pixels and overdraw with the same colour
// do not widen the rectangle.
TEST_F(CanvasTest, ChangedRectIsTightAroundRealChanges) {
    Image ring = SolidImage(9, 9, {0, 0, 0, 0});
    std::uint8_t* centre = &ring.pixels[(4 * 9 + 4) * 4];
    centre[0] = 255, centre[3] = 255;
    DrawImage(ring, 100, 100);
    ExpectRect(TakeChangedRect(), {104, 104, 1, 1});

    SetColour(0, 0, 0);
    DrawFilledRect(0, 0, 50, 50);  // black on black
    EXPECT_TRUE(IsEmptyRect(TakeChangedRect()));
}

// Clearing is a change too: the cleared region comes back once, then nothing.
TEST_F(CanvasTest, ClearingShowsAsAChange) {
    DrawFilledRect(700, 400, 5, 6);
    ExpectRect(TakeChangedRect(), {700, 400, 5, 6});
    ClearCanvas();
    ExpectRect(TakeChangedRect(), {700, 400, 5, 6});
    EXPECT_TRUE(IsEmptyRect(TakeChangedRect()));

    // Drawn and cleared between two calls: the screen already shows black there.
    DrawFilledRect(10, 10, 5, 5);
    ClearCanvas();
    EXPECT_TRUE(IsEmptyRect(TakeChangedRect()));
}

// Over many frames of every kind of drawing, cleared or drawn over, at and across tile and
// window edges, each rectangle holds every pixel that differs from the frame presented before
// and is no larger than those pixels need: a part of a tile left out of the tracking would show
// as a change outside it, at once or in a later frame.
TEST_F(CanvasTest, ChangedRectHoldsEveryChangeOverManyFrames) {
    const Image image = DistinctImage(9, 30);
    unsigned seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
    };
    Image shown = ReadBack(0, 0, windowWidth, windowHeight);
    for (int frame = 0; frame < 60; frame++) {
        if (next(3) != 0) ClearCanvas();
        for (int op = 0; op < 1 + next(6); op++) {
            const double x = next(1100) - 40, y = next(800) - 40;
            SetColour(next(256), next(256), next(256));
            switch (next(4)) {
                case 0:
                    DrawFilledRect(x, y, 1 + next(90), 1 + next(40));
                    break;
                case 1:
                    DrawLine(x, y, x + next(200) - 100, y + next(200) - 100);
                    break;
                case 2:
                    DrawText("tile edges", x, y);
                    break;
                default:
                    SetRotation(next(360) + next(10) / 10.0);
                    DrawImage(image, x, y);
                    SetRotation(0);
                    break;
            }
        }
        const PixelRect changed = TakeChangedRect();
        const Image now = ReadBack(0, 0, windowWidth, windowHeight);
        const PixelRect expected = DifferingRect(shown, now);
        if (IsEmptyRect(expected)) {
            ASSERT_TRUE(IsEmptyRect(changed)) << "frame " << frame;
        } else {
            ASSERT_TRUE(SameRect(changed, expected))
                << "frame " << frame << ": got " << changed.x << "," << changed.y << " "
                << changed.width << "x" << changed.height << ", want " << expected.x << ","
                << expected.y << " " << expected.width << "x" << expected.height;
        }
        shown = now;
    }
}

// The presented copy follows every call, including partial updates of the same area.
TEST_F(CanvasTest, ChangedRectFollowsSuccessiveFrames) {
    DrawFilledRect(0, 0, 100, 100);
    TakeChangedRect();
    SetColour(255, 0, 0);
    DrawFilledRect(40, 60, 2, 2);
    ExpectRect(TakeChangedRect(), {40, 60, 2, 2});
    ClearCanvas();
    DrawFilledRect(40, 60, 2, 2);  // the red square stays, the rest of the white block goes
    ExpectRect(TakeChangedRect(), {0, 0, 100, 100});
    ClearCanvas();
    DrawFilledRect(1021, 719, 1, 1);
    ExpectRect(TakeChangedRect(), {40, 60, 982, 660});
}

// Two pictures of one size for frames that change what they draw at (300, 200), and a window-sized
// one that makes a frame too large to record.
class RepeatedFrames : public CanvasTest {
protected:
    const Image first = DistinctImage(12, 9);
    const Image second = SolidImage(12, 9, {200, 40, 90, 255});
    const Image large = SolidImage(windowWidth, windowHeight, {0, 0, 60, 255});

    // Whether frame f shows the image at (300, 200) and, next to it, the large image or black;
    // reports the first wrong pixel.
    static ::testing::AssertionResult FrameShows(const Image& image, bool withLarge,
                                                 std::size_t f) {
        for (int py = 0; py < image.height; py++) {
            for (int px = 0; px < image.width; px++) {
                if (PixelAt(300 + px, 200 + py) != SourcePixel(image, px, py)) {
                    return ::testing::AssertionFailure()
                           << "frame " << f << " pixel " << px << "," << py;
                }
            }
        }
        const Rgba around = withLarge ? Rgba{0, 0, 60, 255} : black;
        if (PixelAt(299, 199) != around) return ::testing::AssertionFailure() << "frame " << f;
        return ::testing::AssertionSuccess();
    }
};

// Frames that draw the same image object at the same place, while its pixels change between
// frames: in place, back to pixels an earlier frame showed, and around a frame too large to
// record. Each frame must show the image as it is then, never a copy of how it was.
TEST_F(RepeatedFrames, ShowTheImageAsItIsNow) {
    const struct {
        const Image* shown;
        bool large;  // the frame also draws the large image first, so it goes unrecorded
    } frames[] = {
        {&first, false}, {&first, false}, {&second, false}, {&second, false},
        {&first, false}, {&first, true},  {&second, false}, {&first, false},
        {&first, true},  {&second, true}, {&first, false},  {&first, false},
    };
    Image image;
    for (std::size_t f = 0; f < std::size(frames); f++) {
        image.width = frames[f].shown->width;
        image.height = frames[f].shown->height;
        image.pixels = frames[f].shown->pixels;  // the same object, its pixels replaced in place
        ClearCanvas();
        if (frames[f].large) DrawImage(large, 0, 0);
        DrawImage(image, 300, 200);
        TakeChangedRect();
        ASSERT_TRUE(FrameShows(image, frames[f].large, f));
    }
}

// Frames that draw shared images at the same place: the same one again, a new one with other
// pixels made as the old one is let go (so it could take the old one's storage), a new one with
// the same pixels, and around a frame too large to record. Each frame shows the image it drew, and
// a frame that repeats the last one changes nothing on the screen.
TEST_F(RepeatedFrames, ShowEachSharedImageTheyDrew) {
    const struct {
        const Image* pixels;
        bool fresh;  // a new shared image replaces the one drawn before
        bool large;  // the frame also draws the large image first, so it goes unrecorded
    } frames[] = {
        {&first, true, false},   {&first, false, false}, {&second, true, false},
        {&second, false, false}, {&first, true, false},  {&first, true, false},
        {&first, false, true},   {&second, true, false}, {&second, false, false},
        {&first, true, true},    {&first, false, false}, {&second, true, true},
    };
    std::shared_ptr<const Image> shared;
    for (std::size_t f = 0; f < std::size(frames); f++) {
        if (frames[f].fresh) {
            shared.reset();
            shared = std::make_shared<const Image>(*frames[f].pixels);
        }
        const bool repeat = f > 0 && !frames[f].fresh && !frames[f].large && !frames[f - 1].large;
        ClearCanvas();
        if (frames[f].large) DrawImage(large, 0, 0);
        DrawImage(shared, 300, 200);
        const PixelRect changed = TakeChangedRect();
        if (repeat) {
            EXPECT_EQ(changed.width * changed.height, 0) << "frame " << f;
        }
        ASSERT_TRUE(FrameShows(*shared, frames[f].large, f));
    }
}

//----------------------------------------------------------------------------------
// Frames that differ from the one before
//----------------------------------------------------------------------------------

// One drawing operation of a test frame, with its colour and (for images) rotation.
struct FrameOp {
    OpKind kind;
    double p[4];  // position, then size or the line's far end
    Rgba colour = {255, 255, 255, 255};
    double rotation = 0;
    const char* text = "";
};

// The images the frames draw: a turned one and a stretched one.
const Image& TurnedPart() {
    static const Image image = DistinctImage(9, 30);
    return image;
}
const Image& StretchedPart() {
    static const Image image = DistinctImage(4, 6);
    return image;
}

// Clears and draws a frame; readAt, when not negative, reads the buffer after that many
// operations, as a snapshot in the middle of a frame would.
void DrawFrame(const std::vector<FrameOp>& frame, int readAt = -1) {
    ClearCanvas();
    for (std::size_t i = 0; i < frame.size(); i++) {
        if (static_cast<int>(i) == readAt) ReadBack(0, 0, 1, 1);
        const FrameOp& op = frame[i];
        SetColour(op.colour[0], op.colour[1], op.colour[2]);
        SetRotation(op.rotation);
        switch (op.kind) {
            case OpKind::text:
                DrawText(op.text, op.p[0], op.p[1]);
                break;
            case OpKind::rect:
                DrawFilledRect(op.p[0], op.p[1], op.p[2], op.p[3]);
                break;
            case OpKind::line:
                DrawLine(op.p[0], op.p[1], op.p[2], op.p[3]);
                break;
            case OpKind::image:
                DrawImage(TurnedPart(), op.p[0], op.p[1]);
                break;
            case OpKind::stretched:
                DrawImageStretched(StretchedPart(), op.p[0], op.p[1], op.p[2], op.p[3]);
                break;
        }
    }
    SetColour(255, 255, 255);
    SetRotation(0);
}

// A frame whose operations overlap one another: a rectangle with text over it, a turned image
// across both and a line across all three, then a stretched image and a rectangle far off.
const FrameOp redRect = {OpKind::rect, {100, 100, 200, 50}, {200, 30, 30, 255}};
const FrameOp label = {OpKind::text, {120, 110, 0, 0}, {255, 255, 255, 255}, 0, "status line"};
const FrameOp turned = {OpKind::image, {150.5, 90.25, 0, 0}, {255, 255, 255, 255}, 30};
const FrameOp greenLine = {OpKind::line, {90, 95, 320, 160}, {20, 220, 40, 255}};
const FrameOp stretched = {OpKind::stretched, {400, 300, 40, 60}};
const FrameOp blueRect = {OpKind::rect, {600, 500, 30, 30}, {40, 40, 230, 255}};
const std::vector<FrameOp> baseFrame = {redRect, label, turned, greenLine, stretched, blueRect};

// The base frame with operation i replaced.
std::vector<FrameOp> With(std::size_t i, const FrameOp& op) {
    std::vector<FrameOp> frame = baseFrame;
    frame[i] = op;
    return frame;
}

FrameOp Moved(FrameOp op, double dx, double dy) {
    op.p[0] += dx, op.p[1] += dy;
    return op;
}

struct ChangedFrameCase {
    const char* name;
    std::vector<FrameOp> after;        // the frame drawn after the base frame was shown
    std::vector<FrameOp> unread = {};  // a frame drawn between the two and never read
    int readAt = -1;                   // the after frame is read after this many operations
};

void PrintTo(const ChangedFrameCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangedFrame : public CanvasTest, public ::testing::WithParamInterface<ChangedFrameCase> {};

// A picture a back end presents from, with red and blue swapped as X servers mostly want them.
std::vector<unsigned char> backEndPicture(rowBytes* windowHeight);

// The back end's picture as the canvas's pixels, red and blue swapped back.
Image BackEndPictureAsCanvas() {
    Image out = MakeImage(windowWidth, windowHeight);
    for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
        out.pixels[i] = backEndPicture[i + 2];
        out.pixels[i + 1] = backEndPicture[i + 1];
        out.pixels[i + 2] = backEndPicture[i];
        out.pixels[i + 3] = backEndPicture[i + 3];
    }
    return out;
}

// A reset while a back end presents from a picture of its own leaves that picture as the screen
// shows it: the next present finds all that differs from the black canvas, the old frame's
// pixels too, and brings the picture up to it.
TEST_F(CanvasTest, AResetIsFoundAgainstABackEndsOwnPicture) {
    const PresentedPicture picture{backEndPicture.data(), static_cast<int>(rowBytes), true};
    PresentFrom(&picture);
    DrawFilledRect(100, 120, 40, 30);
    TakeChangedRect();
    ResetCanvas();
    DrawFilledRect(300, 200, 10, 10);
    ExpectRect(TakeChangedRect(), {100, 120, 210, 90});
    const PixelRect stale =
        DifferingRect(BackEndPictureAsCanvas(), ReadBack(0, 0, windowWidth, windowHeight));
    EXPECT_TRUE(IsEmptyRect(stale));
    PresentFrom(nullptr);
}

// A frame drawn after the base frame was shown must leave exactly the picture the same frame
// draws from scratch, and the changed rectangle must be exactly what differs from the base frame:
// a damage box too small leaves old pixels or misses pixels of an operation drawn over a changed
// one; one too large is wasted work but shows no fault, so the pixels are what is compared. The
// same must hold when a back end's own picture, red and blue swapped, is what was presented: the
// changed rectangle found against it, and the picture brought up to the new frame.
TEST_P(ChangedFrame, MatchesTheFrameDrawnFromScratch) {
    const ChangedFrameCase& c = GetParam();
    for (const int run : {0, 1, 2, 3}) {
        const bool backEndKeepsPicture = run % 2 == 1, wide = run < 2;
        SCOPED_TRACE(backEndKeepsPicture ? "the back end's picture" : "the canvas's own copy");
        SCOPED_TRACE(wide ? "the wide loops" : "the plain loops");
        UseWideLoops(wide);
        ForgetRecordedFrame();
        ClearCanvas();
        DrawFrame(baseFrame);
        TakeChangedRect();
        const PresentedPicture picture{backEndPicture.data(), static_cast<int>(rowBytes), true};
        if (backEndKeepsPicture) PresentFrom(&picture);
        const Image shown = ReadBack(0, 0, windowWidth, windowHeight);
        if (!c.unread.empty()) DrawFrame(c.unread);
        DrawFrame(c.after, c.readAt);
        const PixelRect changed = TakeChangedRect();
        const Image now = ReadBack(0, 0, windowWidth, windowHeight);
        if (backEndKeepsPicture) {
            const PixelRect stale = DifferingRect(BackEndPictureAsCanvas(), now);
            EXPECT_TRUE(IsEmptyRect(stale)) << "the picture is stale in " << stale.x << ","
                                            << stale.y << " " << stale.width << "x" << stale.height;
            PresentFrom(nullptr);
        }

        ForgetRecordedFrame();
        DrawFrame(c.after);
        const Image fresh = ReadBack(0, 0, windowWidth, windowHeight);
        const PixelRect wrong = DifferingRect(now, fresh);
        EXPECT_TRUE(IsEmptyRect(wrong))
            << "pixels differ from the frame drawn from scratch in " << wrong.x << "," << wrong.y
            << " " << wrong.width << "x" << wrong.height;
        ExpectRect(changed, DifferingRect(shown, fresh));
        TakeChangedRect();
    }
    UseWideLoops(true);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ChangedFrame,
    ::testing::Values(
        ChangedFrameCase{"Same", baseFrame},
        // Moved across the rectangle and text drawn before it and under the line drawn after.
        ChangedFrameCase{"MiddleMoves", With(2, Moved(turned, 7, 4))},
        ChangedFrameCase{"MiddleTurns",
                         With(2, FrameOp{turned.kind, {150.5, 90.25, 0, 0}, turned.colour, 31})},
        ChangedFrameCase{"MiddleRecoloured",
                         With(3, FrameOp{OpKind::line, {90, 95, 320, 160}, {250, 250, 0, 255}})},
        // The text drawn over it is unchanged and must be drawn again over the new colour.
        ChangedFrameCase{"OverlapsAnUnchangedLaterOne",
                         With(0, FrameOp{OpKind::rect, {100, 100, 200, 50}, {10, 90, 200, 255}})},
        ChangedFrameCase{"TextChanged", With(1, FrameOp{OpKind::text,
                                                        {120, 110, 0, 0},
                                                        {255, 255, 255, 255},
                                                        0,
                                                        "status line changed"})},
        ChangedFrameCase{"MiddleDropped", {redRect, label, greenLine, stretched, blueRect}},
        ChangedFrameCase{"LastDropped", {redRect, label, turned, greenLine, stretched}},
        ChangedFrameCase{"AllButFirstDropped", {redRect}},
        ChangedFrameCase{"AddedAtTheEnd",
                         {redRect, label, turned, greenLine, stretched, blueRect,
                          FrameOp{OpKind::text, {610, 505, 0, 0}, {0, 0, 0, 255}, 0, "over"}}},
        ChangedFrameCase{
            "AddedInTheMiddle",
            {redRect, label, Moved(blueRect, -450, -380), turned, greenLine, stretched, blueRect}},
        ChangedFrameCase{"OverlappingSwapOrder",
                         {label, redRect, turned, greenLine, stretched, blueRect}},
        ChangedFrameCase{"FarApartChanges", With(5, Moved(blueRect, 300, 150))},
        ChangedFrameCase{"MovedOffTheWindow", With(2, Moved(turned, 1e9, -3e8))},
        ChangedFrameCase{"NotANumber",
                         With(4, FrameOp{OpKind::stretched, {std::nan(""), 300, 40, 60}})},
        // The frame between moved the image far off and dropped the last two; never read, it
        // must leave no trace.
        ChangedFrameCase{
            "AfterAnUnreadFrame",
            With(1, FrameOp{OpKind::text, {120, 110, 0, 0}, {255, 255, 0, 255}, 0, "status line"}),
            {redRect, label, Moved(turned, 500, 300), greenLine}},
        ChangedFrameCase{"ReadInTheMiddle", With(2, Moved(turned, -5, 9)), {}, 3},
        ChangedFrameCase{"ReadBeforeTheChange", With(4, Moved(stretched, 3, 3)), {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame of random operations of every kind, anywhere on the window and across its edges: text
// with characters the font has and has not, rectangles, lines, images at whole and fractional
// positions, turned, tinted and half transparent, stretched with and without filtering.
std::vector<FrameOp> RandomFrame(std::mt19937& random) {
    std::uniform_real_distribution<double> across(-40.0, windowWidth + 40.0);
    std::uniform_real_distribution<double> down(-40.0, windowHeight + 40.0);
    std::uniform_real_distribution<double> size(-2.0, 90.0);
    auto whole = [&](double v) { return random() % 2 ? std::floor(v) : v; };
    static const char* const texts[] = {"PRESS SPACEBAR", "Figure 3", "  a b\tc\x80\x01 ~", "1",
                                        "dummy is being used to move Neck"};
    std::vector<FrameOp> frame;
    for (int n = 5 + static_cast<int>(random() % 40); n > 0; n--) {
        FrameOp op{static_cast<OpKind>(random() % 5),
                   {whole(across(random)), whole(down(random)), size(random), size(random)}};
        op.colour = random() % 3 ? Rgba{255, 255, 255, 255}
                                 : Rgba{static_cast<std::uint8_t>(random()), 80, 200, 255};
        if (op.kind == OpKind::line) op.p[2] = across(random), op.p[3] = down(random);
        if (op.kind == OpKind::image) op.rotation = random() % 3 ? 0 : (random() % 3600) / 7.0;
        if (op.kind == OpKind::text) op.text = texts[random() % std::size(texts)];
        frame.push_back(op);
    }
    return frame;
}

// The wide loops and the plain loops must draw every frame to the same pixels, the frames after
// it (where only the damage is drawn again, clipped to it) included, and find the same changed
// rectangle in the same back end picture, red and blue swapped.
TEST_F(CanvasTest, WideAndPlainLoopsDrawAndPresentAlike) {
    if (!UseWideLoops(true)) GTEST_SKIP() << "no wide loops here";
    std::mt19937 random(99);
    for (int scene = 0; scene < 60; scene++) {
        const std::vector<FrameOp> first = RandomFrame(random);
        std::vector<FrameOp> second = first;
        for (FrameOp& op : second) {
            if (random() % 4 == 0) op.p[0] += 3.5, op.p[1] -= 2.25;
            if (random() % 6 == 0) op.colour = {9, 200, 90, 255};
        }
        if (random() % 2) second.resize(second.size() / 2);
        std::vector<Image> drawn[2];
        std::vector<PixelRect> changed[2];
        std::vector<std::vector<unsigned char>> pictures[2];
        for (const bool wide : {true, false}) {
            UseWideLoops(wide);
            ForgetRecordedFrame();
            ClearCanvas();
            TakeChangedRect();
            const PresentedPicture picture{backEndPicture.data(), static_cast<int>(rowBytes), true};
            PresentFrom(&picture);
            for (const std::vector<FrameOp>* frame :
                 {&first, static_cast<const std::vector<FrameOp>*>(&second)}) {
                DrawFrame(*frame);
                changed[wide].push_back(TakeChangedRect());
                drawn[wide].push_back(ReadBack(0, 0, windowWidth, windowHeight));
                pictures[wide].push_back(backEndPicture);
            }
            PresentFrom(nullptr);
        }
        UseWideLoops(true);
        for (int f = 0; f < 2; f++) {
            const PixelRect differ = DifferingRect(drawn[true][f], drawn[false][f]);
            ASSERT_TRUE(IsEmptyRect(differ))
                << "scene " << scene << " frame " << f << ": pixels " << differ.x << "," << differ.y
                << " " << differ.width << "x" << differ.height;
            ASSERT_TRUE(pictures[true][f] == pictures[false][f])
                << "scene " << scene << " frame " << f << ": the back end's picture";
            const PixelRect a = changed[true][f], b = changed[false][f];
            ASSERT_TRUE(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height)
                << "scene " << scene << " frame " << f;
        }
    }
}

// A run of every length from one pixel to well past sixty-four, starting inside a tile and crossing
// into the next, in both loops and against both kinds of presented picture: the rows of a filled
// rectangle and of a half transparent image cover exactly their pixels, a single changed pixel
// anywhere in the run is the only change found and is brought into the picture (the run's last
// eight pixels overlap the eight before them, whose pixels were brought up to date already), and
// a clear blackens exactly what was drawn.
TEST_F(CanvasTest, RunsOfEveryLengthDrawFindAndClearEachPixel) {
    constexpr int left = 60, y = 300;
    constexpr Rgba blue = {0, 0, 255, 255}, red = {255, 0, 0, 255};
    const PresentedPicture picture{backEndPicture.data(), static_cast<int>(rowBytes), true};
    for (const bool wide : {true, false}) {
        const bool haveWideLoops = UseWideLoops(wide);
        if (wide && !haveWideLoops) continue;
        for (const bool backEndKeepsPicture : {false, true}) {
            SCOPED_TRACE(wide ? "the wide loops" : "the plain loops");
            SCOPED_TRACE(backEndKeepsPicture ? "the back end's picture" : "the canvas's own copy");
            if (backEndKeepsPicture) PresentFrom(&picture);
            for (int width = 1; width <= 80; width++) {
                SCOPED_TRACE("a run of " + std::to_string(width));
                // Every third pixel, from the second, is transparent and leaves the rectangle.
                Image row = DistinctImage(width, 1);
                for (int px = 1; px < width; px += 3) row.pixels[px * 4 + 3] = 100;
                SetColour(0, 0, 255);
                DrawFilledRect(left, y, width, 1);
                SetColour(255, 255, 255);
                DrawImage(row, left, y);
                for (int x = left - 1; x <= left + width; x++) {
                    const int px = x - left;
                    const Rgba want = px < 0 || px >= width ? black
                                      : px % 3 == 1         ? blue
                                                            : SourcePixel(row, px, 0);
                    ASSERT_EQ(PixelAt(x, y), want) << "pixel " << px;
                }
                ExpectRect(TakeChangedRect(), {left, y, width, 1});
                for (int changed = 0; changed < width; changed++) {
                    DrawImage(row, left, y);
                    SetColour(255, 0, 0);
                    DrawFilledRect(left + changed, y, 1, 1);
                    SetColour(255, 255, 255);
                    ASSERT_EQ(PixelAt(left + changed, y), red);
                    ExpectRect(TakeChangedRect(), {left + changed, y, 1, 1});
                    // Drawn back as it was: a change only if the picture took the red pixel.
                    SetColour(0, 0, 255);
                    DrawFilledRect(left + changed, y, 1, 1);
                    SetColour(255, 255, 255);
                    DrawImage(row, left, y);
                    ExpectRect(TakeChangedRect(), {left + changed, y, 1, 1});
                }
                ClearCanvas();
                ExpectRect(TakeChangedRect(), {left, y, width, 1});
                for (int x = left - 1; x <= left + width; x++) ASSERT_EQ(PixelAt(x, y), black);
            }
            if (backEndKeepsPicture) {
                const Image canvasNow = ReadBack(0, 0, windowWidth, windowHeight);
                EXPECT_TRUE(IsEmptyRect(DifferingRect(BackEndPictureAsCanvas(), canvasNow)));
                PresentFrom(nullptr);
            }
        }
    }
    UseWideLoops(true);
}

// After drawing of every kind, at and over every edge, a clear leaves the whole canvas black.
TEST_F(CanvasTest, ClearBlackensEverythingDrawn) {
    const Image image = DistinctImage(30, 20);
    for (int round = 0; round < 2; round++) {
        DrawFilledRect(-5, -5, 10, 10);
        DrawFilledRect(1018, 716, 10, 10);
        DrawLine(0, 719, 1021, 0);
        DrawText("corner", 990, 710);
        DrawText("corner", -20, -8);
        DrawImage(image, 1010, -5);
        SetRotation(33);
        DrawImage(image, 5, 700);
        SetRotation(0);
        DrawImageStretched(image, -40, 690, 100, 100);
        ASSERT_FALSE(LitPixels().empty());
        ClearCanvas();
        const std::vector<std::pair<int, int>> lit = LitPixels();
        EXPECT_TRUE(lit.empty()) << "round " << round << ": " << lit.size()
                                 << " pixels left, first at " << lit.front().first << ","
                                 << lit.front().second;
    }
}

// The canvas is opaque black after a clear, alpha included.
TEST_F(CanvasTest, ClearedCanvasIsOpaqueBlack) {
    DrawFilledRect(0, 0, windowWidth, windowHeight);
    ClearCanvas();
    const unsigned char* p = CanvasPixels();
    for (std::size_t i = 0; i < static_cast<std::size_t>(windowWidth) * windowHeight * 4; i += 4) {
        ASSERT_EQ(p[i] | p[i + 1] | p[i + 2], 0) << i / 4;
        ASSERT_EQ(p[i + 3], 255) << i / 4;
    }
}

}  // namespace
