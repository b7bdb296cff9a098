// The window's whole-number scale: the choice of the scale from what was asked for, the
// desktop's DPI and the screen's work area; the copy of a rectangle as blocks of scale x scale
// pixels; the window's picture kept up to date through the canvas's changes; and mouse positions
// in window pixels read back as drawing-area pixels.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/canvas/canvas_present.h"
#include "platform/headless/headless_script.h"
#include "platform/input.h"
#include "platform/input/input_bookkeeping.h"
#include "platform/window.h"
#include "platform/window_scale/scale_choice.h"
#include "platform/window_scale/scaled_present.h"

namespace {

//----------------------------------------------------------------------------------
// Choosing the scale
//----------------------------------------------------------------------------------

struct ScaleCase {
    const char* name;
    int asked;
    int dpi;
    ScreenSize workArea;
    ScreenSize frame;
    int scale;
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.name;
}

const ScaleCase scaleCases[] = {
    {"UnscaledDesktop", desktopWindowScale, 96, {2560, 1600}, {0, 0}, 1},
    {"DesktopAt150PercentRoundsDown", desktopWindowScale, 144, {2560, 1600}, {0, 0}, 1},
    {"DesktopJustBelow200Percent", desktopWindowScale, 191, {2560, 1600}, {0, 0}, 1},
    {"DesktopAt200Percent", desktopWindowScale, 192, {2560, 1600}, {0, 0}, 2},
    {"DesktopAt300Percent", desktopWindowScale, 288, {3840, 2160}, {0, 0}, 3},
    {"DesktopAt800PercentIsHeldAt4", desktopWindowScale, 768, {8000, 6000}, {0, 0}, 4},
    {"DesktopWithoutDpiIsUnscaled", desktopWindowScale, 0, {2560, 1600}, {0, 0}, 1},
    {"DesktopAt200PercentOnASmallScreen", desktopWindowScale, 192, {1280, 1024}, {0, 0}, 1},
    {"LoweredUntilItFits", desktopWindowScale, 384, {3840, 2160}, {0, 0}, 3},
    {"ExactFitIsAFit", desktopWindowScale, 192, {2044, 1440}, {0, 0}, 2},
    {"OnePixelTooNarrow", desktopWindowScale, 192, {2043, 1440}, {0, 0}, 1},
    {"OnePixelTooLow", desktopWindowScale, 192, {2044, 1439}, {0, 0}, 1},
    {"TheFrameCountsToo", desktopWindowScale, 192, {2100, 1480}, {16, 60}, 1},
    {"TheFrameFits", desktopWindowScale, 192, {2100, 1500}, {16, 60}, 2},
    {"NeverBelowOneOnATinyScreen", desktopWindowScale, 192, {800, 600}, {0, 0}, 1},
    {"UnmeasuredScreenKeepsTheDpisScale", desktopWindowScale, 192, {0, 0}, {0, 0}, 2},
    {"AskedForOverridesTheDesktop", 3, 96, {3840, 2160}, {0, 0}, 3},
    {"AskedForOneOnADenseDesktop", 1, 192, {2560, 1600}, {0, 0}, 1},
    {"AskedForIsLoweredUntilItFits", 4, 96, {2560, 1600}, {0, 0}, 2},
};

class WindowScaleChoice : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(WindowScaleChoice, FollowsTheRequestAndFitsTheWorkArea) {
    const ScaleCase& c = GetParam();
    EXPECT_EQ(ChooseWindowScale(c.asked, c.dpi, c.workArea, c.frame), c.scale);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowScaleChoice, ::testing::ValuesIn(scaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

//----------------------------------------------------------------------------------
// Copying as blocks
//----------------------------------------------------------------------------------

// A picture of 4-byte pixels, each distinct: its bytes are x, y, x ^ y and 200 + x % 50.
struct Picture {
    int width;
    int height;
    int pitch;
    std::vector<unsigned char> bytes;
};

Picture DistinctPicture(int width, int height, int spareBytesPerRow) {
    Picture p{width, height, width * 4 + spareBytesPerRow, {}};
    p.bytes.assign(static_cast<std::size_t>(p.pitch) * height, 0);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            unsigned char* pixel = &p.bytes[static_cast<std::size_t>(y) * p.pitch + x * 4];
            pixel[0] = static_cast<unsigned char>(x);
            pixel[1] = static_cast<unsigned char>(y);
            pixel[2] = static_cast<unsigned char>(x ^ y);
            pixel[3] = static_cast<unsigned char>(200 + x % 50);
        }
    }
    return p;
}

std::uint32_t PixelOf(const unsigned char* bytes, int pitch, int x, int y) {
    std::uint32_t word;
    std::memcpy(&word, bytes + static_cast<std::ptrdiff_t>(y) * pitch + x * 4, 4);
    return word;
}

struct BlockCase {
    int scale;
    PixelRect rect;
};

void PrintTo(const BlockCase& c, std::ostream* out) {
    *out << "scale " << c.scale << ", " << c.rect.width << " x " << c.rect.height << " at "
         << c.rect.x << "," << c.rect.y;
}

class BlockCopy : public ::testing::TestWithParam<BlockCase> {};

// Inside the scaled rectangle every target pixel is the source pixel it lies on, (x / scale,
// y / scale); outside it nothing is written, not even in the spare bytes at the rows' ends.
TEST_P(BlockCopy, WritesEachPixelAsItsBlockAndNothingElse) {
    const auto [scale, rect] = GetParam();
    const Picture source = DistinctPicture(37, 23, 12);
    const int width = source.width * scale;
    const int height = source.height * scale;
    const int pitch = width * 4 + 8;
    constexpr unsigned char untouched = 0xA5;
    std::vector<unsigned char> target(static_cast<std::size_t>(pitch) * height, untouched);
    CopyScaledRect(source.bytes.data(), source.pitch, rect, scale, target.data(), pitch);
    std::uint32_t untouchedWord;
    std::memset(&untouchedWord, untouched, 4);
    int wrong = 0;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const int sx = x / scale;
            const int sy = y / scale;
            const bool inside = sx >= rect.x && sx < rect.x + rect.width && sy >= rect.y &&
                                sy < rect.y + rect.height;
            const std::uint32_t expected =
                inside ? PixelOf(source.bytes.data(), source.pitch, sx, sy) : untouchedWord;
            if (PixelOf(target.data(), pitch, x, y) != expected && wrong++ < 5) {
                ADD_FAILURE() << "target pixel " << x << "," << y << (inside ? " inside" : "");
            }
        }
        for (int spare = width * 4; spare < pitch; spare++) {
            EXPECT_EQ(target[static_cast<std::size_t>(y) * pitch + spare], untouched) << y;
        }
    }
    EXPECT_EQ(wrong, 0);
}

std::vector<BlockCase> BlockCases() {
    std::vector<BlockCase> cases;
    for (int scale = 1; scale <= largestWindowScale; scale++) {
        for (const PixelRect rect :
             {PixelRect{0, 0, 37, 23}, PixelRect{5, 7, 1, 1}, PixelRect{36, 22, 1, 1},
              PixelRect{3, 4, 20, 9}, PixelRect{0, 10, 37, 2}, PixelRect{30, 0, 7, 23}}) {
            cases.push_back({scale, rect});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ScalesAndRects, BlockCopy, ::testing::ValuesIn(BlockCases()),
                         [](const auto& info) {
                             const PixelRect& r = info.param.rect;
                             return "Scale" + std::to_string(info.param.scale) + "_" +
                                    std::to_string(r.width) + "x" + std::to_string(r.height) +
                                    "At" + std::to_string(r.x) + "_" + std::to_string(r.y);
                         });

//----------------------------------------------------------------------------------
// The window's picture through the canvas's changes
//----------------------------------------------------------------------------------

// A window's picture at a scale, in the layout with red and blue swapped that X11 and GDI use,
// and what it must show: the canvas, every pixel a block.
class ScaledWindowPicture : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        scale = GetParam();
        pitch = windowWidth * scale * 4;
        window.assign(static_cast<std::size_t>(pitch) * windowHeight * scale, 0);
        SetColour(255, 255, 255);
        ClearCanvas();
        TakeChangedRect();
    }
    void TearDown() override {
        PresentFrom(nullptr);
        SetColour(255, 255, 255);
        ClearCanvas();
        TakeChangedRect();
    }

    // The window pixels that do not show the canvas pixel they lie on, red and blue swapped.
    int WrongPixels() const {
        int wrong = 0;
        for (int y = 0; y < windowHeight * scale; y++) {
            for (int x = 0; x < windowWidth * scale; x++) {
                const unsigned char* shown = &window[static_cast<std::size_t>(y) * pitch + x * 4];
                const unsigned char* drawn =
                    CanvasPixels() +
                    (static_cast<std::size_t>(y / scale) * windowWidth + x / scale) * 4;
                if (shown[0] != drawn[2] || shown[1] != drawn[1] || shown[2] != drawn[0]) wrong++;
            }
        }
        return wrong;
    }

    int scale = 1;
    int pitch = 0;
    std::vector<unsigned char> window;
};

// Handed over, the whole window shows the canvas; after a change only the changed rectangle,
// in window pixels, is brought in, and the window shows the canvas again; a frame that changes
// nothing brings in nothing.
TEST_P(ScaledWindowPicture, ShowsTheCanvasAfterEveryChange) {
    SetColour(200, 40, 90);
    DrawFilledRect(100, 50, 30, 20);
    PresentScaledFrom({window.data(), pitch, true}, scale);
    const PixelRect whole = TakeScaledChanges(true);
    EXPECT_EQ(whole.width, windowWidth * scale);
    EXPECT_EQ(whole.height, windowHeight * scale);
    EXPECT_EQ(WrongPixels(), 0);

    SetColour(10, 250, 60);
    DrawFilledRect(1015, 713, 7, 7);  // up to the window's corner
    DrawFilledRect(300, 400, 5, 6);
    const PixelRect changed = TakeScaledChanges(false);
    EXPECT_EQ(WrongPixels(), 0);
    EXPECT_EQ(changed.x, 300 * scale);
    EXPECT_EQ(changed.y, 400 * scale);
    EXPECT_EQ(changed.width, (windowWidth - 300) * scale);
    EXPECT_EQ(changed.height, (windowHeight - 400) * scale);

    SetColour(90, 90, 250);
    DrawText("Hi", 40, 30);
    TakeScaledChanges(false);
    EXPECT_EQ(WrongPixels(), 0) << "text";

    const PixelRect nothing = TakeScaledChanges(false);
    EXPECT_EQ(nothing.width * nothing.height, 0);

    ClearCanvas();
    TakeScaledChanges(false);
    EXPECT_EQ(WrongPixels(), 0) << "cleared";
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledWindowPicture, ::testing::Values(1, 2, 3, 4));

//----------------------------------------------------------------------------------
// Mouse positions
//----------------------------------------------------------------------------------

class MouseAtScale : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { SetInputScript(InputScript{}); }
    void TearDown() override { ResetInputState(); }
};

// Window pixel x is drawing-area pixel floor(x / scale): the block's every pixel reads as its
// drawing-area pixel, the far edge of the window as the last one, and a position left of or
// above the window (a held button keeps the mouse) as a negative one.
TEST_P(MouseAtScale, ReadsTheDrawingAreaPixelUnderTheMouse) {
    const int n = GetParam();
    SetWindowScale(n);
    const struct {
        int window;
        int drawingArea;
    } positions[] = {{0, 0},
                     {n - 1, 0},
                     {n, 1},
                     {93 * n, 93},
                     {93 * n + n - 1, 93},
                     {windowWidth * n - 1, windowWidth - 1},
                     {-1, -1},
                     {-n, -1},
                     {-n - 1, -2}};
    for (const auto& p : positions) {
        SetMousePosition(p.window, p.window + 7 * n);
        EXPECT_EQ(MouseX(), p.drawingArea) << "window x " << p.window;
        EXPECT_EQ(MouseY(), p.drawingArea + 7) << "window y " << p.window + 7 * n;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, MouseAtScale, ::testing::Values(1, 2, 3, 4));

// Starting again (as every script does) is starting at scale 1.
TEST(MouseAtScale, ResetGoesBackToScaleOne) {
    SetWindowScale(3);
    ResetInputState();
    SetMousePosition(10, 20);
    EXPECT_EQ(MouseX(), 10);
    EXPECT_EQ(MouseY(), 20);
}

}  // namespace
