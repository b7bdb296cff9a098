// The program reset: each piece of program-wide state, left as a run leaves it, is put back by
// ResetProgramState as the process starts with it.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/studio_folder.h"
#include "app/title_screen.h"
#include "editor/status_message.h"
#include "export/playback_pause.h"
#include "platform/canvas/canvas_internal.h"
#include "platform/headless/headless_script.h"
#include "platform/input.h"
#include "platform/input/input_bookkeeping.h"
#include "platform/random.h"
#include "platform/window.h"
#include "pose/pose_table.h"
#include "render/figure_set.h"
#include "tests/fixtures/fixture_figures.h"
#include "tests/fixtures/temporary_folder.h"

namespace {

const Rgb white = {255, 255, 255};
const Rgb black = {0, 0, 0};

struct ResetCase {
    const char* name;
    std::function<void()> change;         // leaves the piece as a run may leave it
    std::function<void()> expectAsFresh;  // checks it is as the process started with it
};

void PrintTo(const ResetCase& c, std::ostream* out) {
    *out << c.name;
}

// Every pixel of the window is black.
bool CanvasIsBlack() {
    const Image screen = ReadBack(0, 0, windowWidth, windowHeight);
    const PixelRect bounds = ColourBounds(screen, black);
    return bounds.width == windowWidth && bounds.height == windowHeight;
}

const std::vector<ResetCase> resetCases = {
    {"StatusLine", [] { statusMessage = "Frame 4"; },
     [] { EXPECT_EQ(statusMessage, "Ready To Begin"); }},
    {"TitleCount", [] { titleCounter = 57; }, [] { EXPECT_EQ(titleCounter, 0); }},
    {"PauseCounter", [] { pauseCounter = 12345; }, [] { EXPECT_EQ(pauseCounter, 1); }},
    {"ShippedSetsFolder", [] { shippedSetsFolder = "/elsewhere"; },
     [] { EXPECT_EQ(shippedSetsFolder, ""); }},
    {"PoseTablesAndCurrentFrame",
     [] {
         SeedRandom(3);
         InitPoseTable();
         PoseTable[4][Column::headX] = 999;
         ClipTable[1][Column::neckAngle] = 5;
         VariationRange[2] = 4;
         currentRow = 7;
     },
     [] {
         EXPECT_EQ(PoseTable, PoseGrid{});
         EXPECT_EQ(ClipTable, PoseGrid{});
         EXPECT_EQ(VariationRange, VariationTable{});
         EXPECT_EQ(DefaultVariationRange, VariationTable{});
         EXPECT_EQ(currentRow, 1);
     }},
    // A set still counted as shown would not be loaded again: the start-up load would find its
    // folder unchanged and leave the empty slots.
    {"ShownSet", [] { ASSERT_TRUE(LoadFigureSet(1, PartialSet::take).empty()); },
     [] {
         for (const auto& slot : figureSet.slots) EXPECT_EQ(slot, nullptr);
         ASSERT_TRUE(LoadFigureSet(1, PartialSet::take).empty());
         ASSERT_NE(figureSet.Get(FigureSlot::nu), nullptr);
         EXPECT_EQ(PixelAt(*figureSet.Get(FigureSlot::nu), 0, 0),
                   FixtureColour(1, static_cast<int>(FigureSlot::nu)));
     }},
    {"RandomGenerator",
     [] {
         SeedRandom(77);
         RandomInt(0, 100);
     },
     [] {
         std::vector<int> draws, drawsAfterSeedZero;
         for (int i = 0; i < 8; i++) draws.push_back(RandomInt(0, 1000000));
         SeedRandom(0);
         for (int i = 0; i < 8; i++) drawsAfterSeedZero.push_back(RandomInt(0, 1000000));
         EXPECT_EQ(draws, drawsAfterSeedZero);
     }},
    // A white image drawn after the reset lands untinted and unturned on black.
    {"CanvasPixelsColourAndRotation",
     [] {
         SetColour(255, 0, 0);
         SetRotation(30);
         DrawFilledRect(5, 5, 200, 100);
         DrawImage(SolidImage(8, 8, white), 12, 12);
     },
     [] {
         EXPECT_TRUE(CanvasIsBlack());
         DrawImage(SolidImage(4, 2, white), 10, 10);
         const Image drawn = ReadBack(9, 9, 6, 4);
         EXPECT_EQ(ColourBounds(drawn, white).x, 1);
         EXPECT_EQ(ColourBounds(drawn, white).width, 4);
         EXPECT_EQ(ColourBounds(drawn, white).height, 2);
     }},
    // What changed is found against a black window, as at start-up, however the last frame
    // looked and whatever it left undrawn.
    {"FrameRecordAndChangedRect",
     [] {
         ClearCanvas();
         DrawFilledRect(0, 0, 50, 50);
         TakeChangedRect();
         ClearCanvas();
         DrawFilledRect(300, 300, 10, 10);
     },
     [] {
         DrawFilledRect(100, 100, 5, 5);
         const PixelRect changed = TakeChangedRect();
         EXPECT_EQ(changed.x, 100);
         EXPECT_EQ(changed.y, 100);
         EXPECT_EQ(changed.width, 5);
         EXPECT_EQ(changed.height, 5);
         EXPECT_EQ(RecordedOperations().size(), 1u);
     }},
    {"InputState",
     [] {
         CountKeyHit(keySpace);
         TakeButtonChange(mouseLeft, true);
         SetMousePosition(40, 50);
         RequestClose();
         NoteBusyStep();
     },
     [] {
         // No busy step is noted: a quick tap in the first batch counts.
         StartTakingEvents(0);
         TakeButtonChange(mouseLeft, true);
         TakeButtonChange(mouseLeft, false);
         EXPECT_TRUE(AnyButtonDown());
         ForgetButtons();
         EXPECT_EQ(KeyHits(keySpace), 0);
         EXPECT_FALSE(MouseButtonDown(mouseLeft));
         EXPECT_EQ(MouseX(), 0);
         EXPECT_EQ(MouseY(), 0);
         EXPECT_FALSE(CloseRequested());
     }},
};

class ProgramReset : public ::testing::TestWithParam<ResetCase> {
protected:
    void SetUp() override {
        studio = MakeFixtureStudio();
        SetInputScript(InputScript{});
    }
    void TearDown() override {
        ResetProgramState();
        RemoveTemporaryFolder(studio);
    }
    std::string studio;
};

TEST_P(ProgramReset, PutsThePieceBackAsTheProcessStartedWithIt) {
    GetParam().change();
    ResetProgramState();
    GetParam().expectAsFresh();
}

INSTANTIATE_TEST_SUITE_P(Pieces, ProgramReset, ::testing::ValuesIn(resetCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
