// Start-up: the title screen, the seed it gives the run, leaving it, and damaged figure files.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "app/title_screen.h"
#include "editor/control_places.h"
#include "editor/status_message.h"
#include "platform/canvas/canvas.h"
#include "platform/input.h"
#include "platform/random.h"
#include "pose/pose_table.h"
#include "tests/fixtures/fixture_figures.h"
#include "tests/fixtures/posix_process.h"
#include "tests/fixtures/system_differences.h"
#include "tests/scenario/scenario.h"

namespace {

// The draws that follow the neck length, for a run whose only draw so far was the neck length.
std::vector<int> NextDraws() {
    std::vector<int> draws;
    for (int i = 0; i < 8; i++) draws.push_back(RandomInt(0, 1000000));
    return draws;
}

// The same draws as a fresh generator with `seed` gives them.
std::vector<int> DrawsAfterSeed(int seed) {
    SeedRandom(seed);
    RandomInt(7, 20);
    return NextDraws();
}

TEST_F(Scenario, EnterOnTheFirstTitleFrameSeedsOne) {
    InputScript script;
    script.AtFrame(0).Key(keyEnter).AtFrame(1).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(titleCounter, 1);
    const std::vector<int> runDraws = NextDraws();
    EXPECT_EQ(runDraws, DrawsAfterSeed(1));
    EXPECT_NE(runDraws, DrawsAfterSeed(0));
}

TEST_F(Scenario, ClickOnTheFirstTitleFrameSeedsZero) {
    InputScript script;
    script.AtFrame(0).Move(500, 300).Press(mouseLeft).AtFrame(1).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(titleCounter, 0);
    const std::vector<int> runDraws = NextDraws();
    EXPECT_EQ(runDraws, DrawsAfterSeed(0));
}

TEST_F(Scenario, TheSeedCountsTitleFramesAndOtherInputDoesNotLeave) {
    InputScript script;
    script.AtFrame(2).Key(keySpace).Move(300, 300).Key(keyDigit1);
    script.AtFrame(7).Press(mouseRight).AtFrame(9).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(titleCounter, 7) << "frames 0 to 6 counted, left on frame 7 before counting";
    const std::vector<int> runDraws = NextDraws();
    EXPECT_EQ(runDraws, DrawsAfterSeed(7));
}

TEST_F(Scenario, TitleShowsItsTextsUntilLeft) {
    Image title;
    SetFlipObserver([&](int flips) {
        if (flips == 3) title = ReadBack(0, 0, windowWidth, windowHeight);
    });
    InputScript script;
    script.AtFrame(5).Key(keyEnter).AtFrame(7).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    SetFlipObserver(nullptr);
    ASSERT_EQ(title.width, windowWidth);
    // White text only in the bands of the hint line (y 210), the banner (six lines from y 290)
    // and the prompt (y 670); the banner starts after 38 cells.
    const Rgb white = {255, 255, 255};
    std::vector<int> whitePerRow(windowHeight);
    for (int y = 0; y < windowHeight; y++) {
        for (int x = 0; x < windowWidth; x++) whitePerRow[y] += PixelAt(title, x, y) == white;
    }
    auto bandPixels = [&](int top, int bottom) {
        int sum = 0;
        for (int y = top; y < bottom; y++) sum += whitePerRow[y];
        return sum;
    };
    EXPECT_GT(bandPixels(210, 226), 300);
    EXPECT_GT(bandPixels(290, 406), 2000);
    EXPECT_GT(bandPixels(670, 686), 100);
    EXPECT_EQ(bandPixels(0, 210) + bandPixels(226, 290) + bandPixels(406, 670) +
                  bandPixels(686, windowHeight),
              0);
    // Leading spaces: 19 cells before the hint line, 38 before the banner.
    const int firstWhiteX = ColourBounds(title, white).x;
    EXPECT_GE(firstWhiteX, 20 + 19 * 8);
    EXPECT_LT(firstWhiteX, 20 + 20 * 8);
    for (int y = 290; y < 406; y++) {
        for (int x = 0; x < 20 + 38 * 8; x++)
            ASSERT_NE(PixelAt(title, x, y), white) << x << "," << y;
    }
}

TEST_F(Scenario, EscapeOnTheTitleEndsTheProgramOnceTheTitleIsLeft) {
    InputScript script;
    script.AtFrame(3).Key(keyEscape).AtFrame(10).Key(keyEnter);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(FlipCount(), 10) << "the title ran on; no editor frame was flipped";
    const Image screen = ReadBack(0, 0, windowWidth, windowHeight);
    EXPECT_EQ(ColourBounds(screen, {0, 0, 0}).width, windowWidth) << "cleared, nothing drawn";
    EXPECT_EQ(ColourBounds(screen, {255, 255, 255}).width, 0);
    EXPECT_EQ(PoseTable[1][Column::headX], 402) << "the pose table was filled first";
}

TEST_F(Scenario, CloseRequestOnTheTitleEndsTheProgramAtTheFirstPass) {
    InputScript script;
    script.AtFrame(2).Close().AtFrame(4).Key(keyEnter);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(FlipCount(), 4);
}

TEST_F(Scenario, TheClickThatLeavesTheTitleDoesNotReachTheEditor) {
    // The button stays down over the neck of the dummy: the flush forgets it.
    InputScript script;
    script.AtFrame(0).Move(DummyPlace(Column::neckAngle)).Press(mouseLeft);
    script.AtFrame(10).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(PoseTable[1][Column::neckAngle], 32);
}

// A tap pressed and released between two queries still counts as down once: it leaves the title
// and works a button, but only once.
TEST_F(Scenario, AQuickTapCountsOnce) {
    InputScript script;
    script.Tap(2, {500, 300}, 0);
    script.Tap(5, FramePlace(4), 0);
    script.Tap(8, PresetPlace(legs), 0);
    script.AtFrame(12).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(titleCounter, 2);
    EXPECT_EQ(currentRow, 4);
    EXPECT_EQ(PoseTable[4][Column::upperRightLegAngle], 35 + 1);
    EXPECT_EQ(PoseTable[4][Column::upperLeftLegAngle], 25 + 1);
}

// A tap taken by the first query of a frame that a busy machine then holds up for longer than
// the shortest press is still seen by every control that frame asks about later, once each:
// a frame button, LEGS and a figure button.
TEST_F(Scenario, AQuickTapInAFrameHeldUpStillCountsOnce) {
    InputScript script = FromEditor();
    script.AtFrame(5).Move(120, 610).Press(mouseLeft).Release(mouseLeft).Stall(12);  // frame 4
    script.AtFrame(8).Move(260, 560).Press(mouseLeft).Release(mouseLeft).Stall(12);  // LEGS
    script.AtFrame(11).Move(60, 500).Press(mouseLeft).Release(mouseLeft).Stall(12);  // figure 2
    script.AtFrame(14).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(currentRow, 4);
    EXPECT_EQ(PoseTable[4][Column::upperRightLegAngle], 35 + 1);
    EXPECT_EQ(PoseTable[4][Column::upperLeftLegAngle], 25 + 1);
    EXPECT_EQ(statusMessage, "Figure 2");
}

// Another process holding the machine between two frames is not a busy step of the program's:
// a quick tap taken after the hold-up still counts, once.
TEST_F(Scenario, AQuickTapAfterTheMachineHeldTheProgramUpCountsOnce) {
    InputScript script = FromEditor();
    script.AtFrame(5).Move(120, 610).Press(mouseLeft).Release(mouseLeft);  // frame 4
    script.AtFrame(8).Move(260, 560).Press(mouseLeft).Release(mouseLeft);  // LEGS
    script.AtFrame(11).Key(keyEscape);
    // Each frame's first query comes 40 ms of real time after its flip.
    SetFlipObserver([](int) { std::this_thread::sleep_for(std::chrono::milliseconds(40)); });
    EXPECT_EQ(Run(script), 0);
    SetFlipObserver(nullptr);
    EXPECT_EQ(currentRow, 4);
    EXPECT_EQ(PoseTable[4][Column::upperRightLegAngle], 35 + 1);
    EXPECT_EQ(PoseTable[4][Column::upperLeftLegAngle], 25 + 1);
}

// A quick tap taken during a frame's pass, after some of the controls were asked, counts in the
// next frame instead, where every control sees it once, wherever in the pass it came: a frame
// button, LEGS and the neck. Each parameter is how far into the pass the taps come, in the
// headless clock's microsecond a query.
class QuickTapDuringAPass : public Scenario, public ::testing::WithParamInterface<int> {};

TEST_P(QuickTapDuringAPass, CountsOnceInTheNextFrame) {
    const double intoThePass = GetParam() / 1000.0;
    InputScript script = FromEditor();
    for (const auto& [frame, place] : {std::pair{5, ScreenPoint{120, 610}},  // frame 4
                                       std::pair{8, ScreenPoint{260, 560}},  // LEGS
                                       std::pair{11, DummyPlace(Column::neckAngle)}}) {
        script.AtFrame(frame).AfterMillis(intoThePass).Move(place);
        script.Press(mouseLeft).Release(mouseLeft);
    }
    script.AtFrame(14).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(currentRow, 4);
    EXPECT_EQ(PoseTable[4][Column::upperRightLegAngle], 35 + 1);
    EXPECT_EQ(PoseTable[4][Column::upperLeftLegAngle], 25 + 1);
    EXPECT_EQ(PoseTable[4][Column::neckAngle], 32 + 1);
}

INSTANTIATE_TEST_SUITE_P(Scenario, QuickTapDuringAPass, ::testing::Values(5, 30, 60, 90, 120),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "MicrosecondsIn";
                         });

// A script that never leaves the title or the editor still ends: its end lets go of everything.
TEST_F(Scenario, AScriptThatRunsOutStillEnds) {
    EXPECT_EQ(Run(InputScript{}), 0);
    EXPECT_GT(FlipCount(), 100);
}

TEST_F(Scenario, NoWindowMeansExitCodeOne) {
    SetWindowAvailable(false);
    EXPECT_EQ(Run(FromEditor()), 1);
}

// A damaged start-up set: the program runs on, skips the empty slots and names the file.
TEST_F(Scenario, MissingOrDamagedStartFilesAreNamedAndSkipped) {
    SKIP_UNLESS_POSIX_PROCESS("the capture of stderr");
    std::remove("fig1/head.png");
    { std::ofstream("fig1/body1.png") << "not a picture"; }
    testing::internal::CaptureStderr();
    InputScript script = FromEditor();
    script.AtFrame(3).Key(keySpace).AtFrame(5).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_NE(stderrText.find("fig1/body1.png"), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("fig1/head.png"), std::string::npos) << stderrText;
    const Image snapshot = ReadPicture("artout.png");
    ASSERT_EQ(snapshot.width, 400);
    // The arm slots still draw; the head does not.
    EXPECT_GT(ColourBounds(snapshot, FixtureColour(1, 0)).width, 0);
    EXPECT_EQ(ColourBounds(snapshot, FixtureColour(1, 9)).width, 0);
}

// What a killed write of an earlier run left in the working directory is gone by the first title
// frame; files that are not such leftovers stay.
TEST_F(Scenario, LeftoversOfKilledWritesAreGoneOnceTheProgramHasStarted) {
    SKIP_UNLESS_POSIX_PROCESS("other processes");
    if (!KilledWritesLeaveTemporaryFiles()) {
        GTEST_SKIP() << "this system removes a killed write's temporary file itself";
    }
    // No process has that id: process ids stay far below 2^30.
    const std::string leftover = ".animout8.png.tmp-1073741824-a1B2c3";
    const std::vector<std::string> kept = {"animout8.png", ".notes"};
    for (const std::string& name : kept) std::ofstream(name) << "kept";
    std::ofstream(leftover) << "cut short";
    InputScript script;
    script.AtFrame(0).Call([&] { EXPECT_FALSE(std::filesystem::exists(leftover)); });
    script.Key(keyEnter).AtFrame(2).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(name)) << name;
}

TEST_F(Scenario, TheStatusLineNamesTheFirstFailedStartFile) {
    std::remove("fig1/neck.png");
    testing::internal::CaptureStderr();
    InputScript script = FromEditor();
    script.AtFrame(3).Call([] { EXPECT_EQ(statusMessage, "fig1/neck.png is missing"); });
    script.AtFrame(4).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    testing::internal::GetCapturedStderr();
}

}  // namespace
