// The editor loop's pass, its two ways out, and the snapshot keys.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "editor/control_places.h"
#include "editor/status_message.h"
#include "platform/canvas/canvas.h"
#include "platform/input.h"
#include "pose/pose_table.h"
#include "tests/fixtures/fixture_figures.h"
#include "tests/fixtures/posix_process.h"
#include "tests/fixtures/system_differences.h"
#include "tests/scenario/scenario.h"

namespace {

// Scripts input by frame number, runs the program to its exit and then reads what it left: files
// in the studio, the status line, the pose table, the flip count and the window's pixels.
// FromEditor leaves the title in frame 0, so input at frame n is there when editor pass n begins,
// unless AfterMillis moves it into the pass. Where a key's effect is tested, Escape comes at least
// two frames later, leaving passes in which a repeated effect would show. Figure parts are found
// by their fixture colours.
const Rgb headColour = FixtureColour(1, 9);

// A missing file gives an empty text, so a comparison with the expected content fails instead of
// throwing.
std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The file's modification time; none when it is missing.
std::optional<std::filesystem::file_time_type> ModifiedTime(const std::string& path) {
    std::error_code error;
    // The overload with an error code does not throw, so a missing file reaches the caller as an
    // empty optional.
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    return time;
}

TEST_F(Scenario, SpaceWritesTheWindowAroundTheHead) {
    InputScript script = FromEditor();
    script.AtFrame(3).Key(keySpace).AtFrame(5).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(statusMessage, "artout.png created");
    const Image picture = ReadPicture("artout.png");
    ASSERT_EQ(picture.width, 400);
    ASSERT_EQ(picture.height, 400);
    EXPECT_EQ(PngDepthAndColourType(studio + "/artout.png"), (std::pair<int, int>{8, 6}));
    // Pixels are four bytes with alpha last, so this visits bytes 3, 7, 11 and so on: the whole
    // picture must be opaque.
    for (std::size_t i = 3; i < picture.pixels.size(); i += 4) ASSERT_EQ(picture.pixels[i], 255);
    // The start pose's head point (402, 150) is the centre: its 16 x 16 head at (192, 192).
    const PixelRect head = ColourBounds(picture, headColour);
    // The picture's corner lies at (402 - 200, 150 - 200) = (202, -50) in the window and the
    // head's at (394, 142), which gives 394 - 202 = 192 and 142 + 50 = 192.
    EXPECT_EQ(head.x, 192);
    EXPECT_EQ(head.y, 192);
    EXPECT_EQ(head.width, 16);
    EXPECT_EQ(head.height, 16);
    // The top 50 rows lie above the window and read back black.
    for (int y = 0; y < 50; y++) {
        for (int x = 0; x < 400; x++) ASSERT_EQ(PixelAt(picture, x, y), (Rgb{0, 0, 0}));
    }
}

TEST_F(Scenario, NineAndOneInOneFrameWriteBothInTableOrder) {
    InputScript script = FromEditor();
    // The 1 is hit before the 9, yet 9 is written first: the order of the hits does not count.
    script.AtFrame(3).Key(keyDigit1).Key(keyDigit1 + 8).AtFrame(5).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(statusMessage, "artout1.png created");
    const auto nine = ModifiedTime(studio + "/artout9.png");
    const auto one = ModifiedTime(studio + "/artout1.png");
    ASSERT_TRUE(nine.has_value());
    ASSERT_TRUE(one.has_value());
    // Equal times pass, as a file system's clock can be too coarse to part two writes of one
    // frame. The status line above still shows that 1 came last.
    EXPECT_LE(*nine, *one);
    for (int digit = 2; digit <= 8; digit++) {
        EXPECT_FALSE(std::filesystem::exists(studio + "/artout" + std::to_string(digit) + ".png"));
    }
}

TEST_F(Scenario, AKeyHitTwiceBeforeAFrameWritesOnce) {
    InputScript script = FromEditor();
    script.AtFrame(3).Key(keyDigit1 + 4).Key(keyDigit1 + 4);
    // Pass 3 has written the file by now. With it removed, a second hit still waiting would create
    // it again in a later pass.
    script.AtFrame(4).Call([this] { std::filesystem::remove(studio + "/artout5.png"); });
    script.AtFrame(8).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_FALSE(std::filesystem::exists(studio + "/artout5.png")) << "no second write";
    // Shows that the first write did happen, which the missing file alone cannot tell.
    EXPECT_EQ(statusMessage, "artout5.png created");
}

TEST_F(Scenario, AFailedSnapshotIsReportedAndKeepsTheOldFile) {
    SKIP_UNLESS_POSIX_PROCESS("a file size limit");
    { std::ofstream(studio + "/artout.png") << "old picture"; }
    // A file size limit makes every larger write fail, even for root.
    if (!HasFileSizeLimit()) GTEST_SKIP() << "no file-size limit to make the write fail";
    InputScript script = FromEditor();
    // The limit is set and lifted inside the run, so that it covers the snapshot of pass 3 and not
    // the start-up or later tests.
    script.AtFrame(2).Call([] { SetFileSizeLimit(1000); });
    script.AtFrame(3).Key(keySpace);
    script.AtFrame(4).Call([&] {
        EXPECT_EQ(statusMessage, "artout.png could not be written");
        LiftFileSizeLimit();
    });
    script.AtFrame(6).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(FileText(studio + "/artout.png"), "old picture");
    // The studio should hold the figure folders and the old picture alone, so a partly written
    // temporary file would be caught here.
    for (const auto& entry : std::filesystem::directory_iterator(studio)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(entry.is_directory() || name == "artout.png") << "left behind: " << name;
    }
}

// Another window taking the focus forgets every key hit and button: a Space hit before it writes
// nothing, and a button held through it turns nothing afterwards.
TEST_F(Scenario, AFocusChangeFlushesKeysAndButtons) {
    InputScript script = FromEditor();
    const ScreenPoint neck = DummyPlace(Column::neckAngle);
    // The press is there when pass 3 begins and turns the neck once, from 32 to 33. Space and the
    // focus change come 5 ms into that pass. The script never releases the button, so without the
    // flush the neck would go on turning until frame 10.
    script.AtFrame(3).Move(neck).Press(mouseLeft).AfterMillis(5).Key(keySpace).FocusChange();
    script.AtFrame(10).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_FALSE(std::filesystem::exists(studio + "/artout.png"));
    EXPECT_EQ(PoseTable[1][Column::neckAngle], 32 + 1) << "turned in frame 3 only";
}

TEST_F(Scenario, EscapeEndsTheLoopBetweenPasses) {
    InputScript script = FromEditor();
    script.AtFrame(5).AfterMillis(5).Key(keyEscape);  // mid-pass: seen at the next pass
    EXPECT_EQ(Run(script), 0);
    // Passes 0 to 5 each flip once, and Escape stops the loop before pass 6.
    EXPECT_EQ(FlipCount(), 6);
}

TEST_F(Scenario, CloseRequestEndsAtTheStartOfAPassWithNothingDrawn) {
    Image lastFlipped;
    SetFlipObserver([&](int) { lastFlipped = ReadBack(0, 0, windowWidth, windowHeight); });
    InputScript script = FromEditor();
    script.AtFrame(5).Close();
    EXPECT_EQ(Run(script), 0);
    // The observer holds a reference to a local image, so it must be gone before the test returns.
    SetFlipObserver(nullptr);
    // Passes 0 to 4 flipped. Pass 5 ended before its flip, and the equal pixels below show that it
    // had not cleared or drawn either.
    EXPECT_EQ(FlipCount(), 5);
    EXPECT_EQ(ReadBack(0, 0, windowWidth, windowHeight).pixels, lastFlipped.pixels);
}

TEST_F(Scenario, EditorFrameShowsDummyLinesAndFigure) {
    InputScript script = FromEditor();
    script.AtFrame(2).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    const Image screen = ReadBack(0, 0, windowWidth, windowHeight);
    const PixelRect dummy = ColourBounds(screen, FixtureColour(1, 11));
    EXPECT_EQ(dummy.x, 20);
    EXPECT_EQ(dummy.y, 250);
    const PixelRect status = ColourBounds(screen, {25, 255, 25});
    // A range of one 8-pixel character cell, because the first lit pixel depends on the letter's
    // shape.
    EXPECT_GE(status.x, 320);
    EXPECT_LT(status.x, 328);
    EXPECT_GE(status.y, 650);
    EXPECT_LT(status.y + status.height, 667);
    const PixelRect head = ColourBounds(screen, headColour);
    // The 16 x 16 head is centred on the head point: 402 - 8 = 394 and 150 - 8 = 142.
    EXPECT_EQ(head.x, 394);
    EXPECT_EQ(head.y, 142);
}

}  // namespace
