// The page's memory running out while images load. Built on its own with a memory of 128 MB
// (cmake/Web.cmake), which twelve parts of 1254 x 1254 fill once but not twice, so a few large
// files reach the limit in seconds. A load that finds no room is "too large", the program goes on
// with the set it shows, and once memory is free again the same files load.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/status_message.h"
#include "platform/image_file.h"
#include "platform/input.h"
#include "render/figure_set.h"
#include "tests/fixtures/fixture_figures.h"
#include "tests/fixtures/png_samples.h"
#include "tests/scenario/scenario.h"

namespace {

// 6 MB of RGBA a part: a set of twelve is 75 MB.
constexpr int largeSide = 1254;
constexpr int bodyIndex = 8;  // body1.png in the load order

// A grey part of that size, from the fixtures' encoder; every pixel the given level.
Bytes LargePart(std::uint16_t grey) {
    PngPicture part;
    part.width = largeSide;
    part.height = largeSide;
    part.colourType = 0;
    part.bitDepth = 8;
    part.samples.assign(std::size_t{largeSide} * largeSide, grey);
    return EncodePng(part);
}

// The same large file loaded again and again, each image kept, until memory has no room: that
// load gives no image and says the file is too large, and once the images are let go the file
// loads again.
TEST_F(Scenario, ALoadThatFindsNoRoomIsTooLargeAndLoadsAgainOnceMemoryIsFree) {
    const std::string path = studio + "/large.png";
    ASSERT_TRUE(WriteBytes(path, LargePart(200)));
    constexpr std::size_t mostImages = 64;  // 384 MB: far more than the memory holds
    std::vector<Image> kept;
    kept.reserve(mostImages);
    ImageFault fault = ImageFault::none;
    while (kept.size() < mostImages) {
        std::optional<Image> image = LoadImage(path, imageMasked, &fault);
        if (!image) break;
        kept.push_back(std::move(*image));
    }
    EXPECT_LT(kept.size(), mostImages) << "the memory never ran out";
    EXPECT_GE(kept.size(), 12u) << "a whole set of such parts fits the memory";
    EXPECT_EQ(fault, ImageFault::tooLarge);

    kept.clear();
    const std::optional<Image> again = LoadImage(path, imageMasked, &fault);
    ASSERT_TRUE(again.has_value()) << "memory given back serves the next load";
    EXPECT_EQ(fault, ImageFault::none);
    EXPECT_EQ(PixelAt(*again, largeSide - 1, largeSide - 1), (Rgb{200, 200, 200}));
}

// Three large sets in a row on the figure buttons: set 2 loads; set 3 does not fit beside it, so
// the status line says which file is too large and set 2 stays on screen; once the small set 1
// has taken set 2's place, set 3 fits and is shown. The program ends normally.
TEST_F(Scenario, ASetThatDoesNotFitTheMemoryIsTooLargeAndTheShownSetStays) {
    const Rgb setTwo = {200, 200, 200}, setThree = {120, 120, 120};
    for (const auto& [folder, grey] : {std::pair{2, setTwo.red}, std::pair{3, setThree.red}}) {
        const Bytes part = LargePart(static_cast<std::uint16_t>(grey));
        for (const char* name : figureFileNames) {
            ASSERT_TRUE(WriteBytes(studio + "/fig" + std::to_string(folder) + "/" + name, part));
        }
    }
    // A click on figure button n at the given frame.
    InputScript script = FromEditor();
    const auto clickFigure = [&script](int frame, int folder) {
        script.AtFrame(frame).Move(30 + 30 * (folder - 1), 500).Press(mouseLeft);
        script.AtFrame(frame + 1).Release(mouseLeft);
    };
    clickFigure(2, 2);
    script.AtFrame(4).Call([&] {
        EXPECT_EQ(statusMessage, "Figure 2");
        EXPECT_EQ(SlotColour(FigureSlot::body1), setTwo);
    });
    clickFigure(5, 3);
    script.AtFrame(7).Call([&] {
        EXPECT_TRUE(statusMessage.starts_with("Figure 3 not loaded: fig3/")) << statusMessage;
        EXPECT_TRUE(statusMessage.ends_with(".png is too large")) << statusMessage;
        EXPECT_EQ(SlotColour(FigureSlot::body1), setTwo) << "set 2 is still shown";
    });
    clickFigure(8, 1);
    script.AtFrame(10).Call([&] {
        EXPECT_EQ(statusMessage, "Figure 1");
        EXPECT_EQ(SlotColour(FigureSlot::body1), FixtureColour(1, bodyIndex));
    });
    clickFigure(11, 3);
    script.AtFrame(13).Call([&] {
        EXPECT_EQ(statusMessage, "Figure 3");
        EXPECT_EQ(SlotColour(FigureSlot::body1), setThree);
    });
    script.AtFrame(14).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
}

}  // namespace
