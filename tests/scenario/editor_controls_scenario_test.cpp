// The editor's controls: the click areas on the dummy, the frame strip with copy, paste and
// playback, the figure-set buttons and the pose presets, and where all of them are drawn.
// Most tests walk a table of cases through one run: each case gets frames of its own, a Call
// that sets the state up, a press held for a known number of passes, and a Call that checks.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "editor/control_places.h"
#include "editor/status_message.h"
#include "platform/canvas/canvas.h"
#include "platform/image_file.h"
#include "platform/input.h"
#include "platform/random.h"
#include "pose/pose_table.h"
#include "render/figure_set.h"
#include "tests/fixtures/fixture_figures.h"
#include "tests/scenario/scenario.h"

namespace {

const Rgb white = {255, 255, 255};
const Rgb black = {0, 0, 0};
constexpr int nuIndex = 11;
constexpr int headIndex = 9;

const ScreenPoint neck = DummyPlace(Column::neckAngle);

// The start pose's angles, columns 5 to 14.
const std::array<int, 10> restAngles = {32, 30, 35, 25, 28, 33, 25, 35, 26, 32};

Rgb ScreenPixel(int x, int y) {
    return PixelAt(ReadBack(x, y, 1, 1), 0, 0);
}

// Every cell that differs, as "[row][column] before -> after", so a failure names the cells.
std::vector<std::string> PoseChanges(const PoseGrid& before, const PoseGrid& after) {
    std::vector<std::string> changes;
    for (int row = 0; row < poseRows; row++) {
        for (int column = 0; column < poseColumns; column++) {
            if (before[row][column] == after[row][column]) continue;
            std::string change = "[";
            change += std::to_string(row) + "][" + std::to_string(column) + "] ";
            change += std::to_string(before[row][column]) + " -> ";
            change += std::to_string(after[row][column]);
            changes.push_back(change);
        }
    }
    return changes;
}

bool ScreenHasColour(const Image& screen, Rgb colour) {
    return ColourBounds(screen, colour).width > 0;
}

// ---------------------------------------------------------------------------------------------
// Hit-area edges: every comparison is strict, and a few hit areas reach past their rectangles.

enum class Effect {
    nothing,
    neckTurns,
    selectsFrame1,
    rpgExport,
    loadsFigure1,
    loadsFigure5,
    stands
};

struct EdgeCase {
    const char* what;
    int x, y;
    Effect effect;
};

TEST_F(Scenario, HitAreaEdgesAreExclusiveAndSomeAreasReachPastTheirRectangles) {
    const std::vector<EdgeCase> cases = {
        {"neck, on its left bound", 83, 283, Effect::nothing},
        {"neck, on its right bound", 103, 283, Effect::nothing},
        {"neck, just inside its left bound", 84, 283, Effect::neckTurns},
        {"neck, just inside its right bound", 102, 283, Effect::neckTurns},
        {"frame 1, on its left edge", 20, 610, Effect::nothing},
        {"frame 1, on its top edge", 30, 600, Effect::nothing},
        {"frame 1, just inside its left edge", 21, 610, Effect::selectsFrame1},
        {"frame 1, just inside its top edge", 30, 601, Effect::selectsFrame1},
        {"frame 1, on its bottom edge", 30, 620, Effect::nothing},
        {"right of the drawn RPG EXPORT rectangle", 1015, 610, Effect::rpgExport},
        {"RPG EXPORT, on its hit area's right bound", 1020, 610, Effect::nothing},
        {"figure 1, on its right edge", 40, 500, Effect::nothing},
        {"figure 1, on its bottom edge", 30, 510, Effect::nothing},
        {"figure 1, its last inside pixel", 39, 509, Effect::loadsFigure1},
        {"right of the figure 5 square", 165, 500, Effect::loadsFigure5},
        {"figure 5, on its hit area's right bound", 170, 500, Effect::nothing},
        {"under STAND, on the FUNNY line", 45, 585, Effect::stands},
        {"STAND, on its hit area's bottom bound", 45, 590, Effect::nothing},
    };
    const std::string sheet = studio + "/bigspritesheet.png";
    const std::string untouched = "untouched";
    PoseGrid before{};

    InputScript script = FromEditor();
    int frame = 3;
    for (const EdgeCase& c : cases) {
        // Row 2 is current, set 3 is shown, and row 2 stands off its stance only by its head
        // point, so STAND shows.
        script.AtFrame(frame).Call([&] {
            currentRow = 2;
            PoseTable[2][Column::headX] = 300;
            PoseTable[2][Column::headY] = 150;
            PoseTable[2][Column::neckAngle] = restAngles[0];
            statusMessage = untouched;
            if (SlotColour(FigureSlot::nu) != FixtureColour(3, nuIndex)) {
                LoadFigureSet(3, PartialSet::keepShown);
            }
            std::filesystem::remove(sheet);
            before = PoseTable;
        });
        script.Click(frame + 1, {c.x, c.y});
        // Late enough that the last pass was a plain one, even after the export's own flips.
        script.AtFrame(frame + 7).Call([&] {
            SCOPED_TRACE(c.what);
            PoseGrid expected = before;
            int expectedRow = 2;
            std::string expectedMessage = untouched;
            int expectedFolder = 3;
            switch (c.effect) {
                case Effect::nothing:
                    break;
                case Effect::neckTurns:
                    expected[2][Column::neckAngle]++;
                    expectedMessage = "dummy is being used to move Neck";
                    break;
                case Effect::selectsFrame1:
                    expectedRow = 1;
                    expectedMessage = "Frame 1";
                    break;
                case Effect::rpgExport:
                    // The sheet's lower two rows have their hands below the floor line: ten
                    // lifts of the current head point, each with a sideways nudge.
                    expected[2][Column::headY] -= 30;
                    expected[2][Column::headX] = PoseTable[2][Column::headX];
                    EXPECT_LE(std::abs(PoseTable[2][Column::headX] - 300), 10);
                    expectedMessage = "spritesheet.png and bigspriyesheet.png has been created";
                    break;
                case Effect::loadsFigure1:
                    expectedFolder = 1;
                    expectedMessage = "Figure 1";
                    break;
                case Effect::loadsFigure5:
                    expectedFolder = 5;
                    expectedMessage = "Figure 5";
                    break;
                case Effect::stands:
                    expected[2][Column::headX] = 402;
                    expectedMessage = "Figure stand";
                    break;
            }
            EXPECT_EQ(PoseChanges(expected, PoseTable), std::vector<std::string>{});
            EXPECT_EQ(currentRow, expectedRow);
            EXPECT_EQ(statusMessage, expectedMessage);
            EXPECT_EQ(std::filesystem::exists(sheet), c.effect == Effect::rpgExport);
            // The dummy of the last pass was drawn from the set the press left.
            EXPECT_EQ(ScreenPixel(20, 250), FixtureColour(expectedFolder, nuIndex));
            EXPECT_EQ(ScreenPixel(189, 449), FixtureColour(expectedFolder, nuIndex));
        });
        frame += 10;
    }
    script.AtFrame(frame).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
}

// ---------------------------------------------------------------------------------------------
// Body-part editing on the dummy.

struct DummyArea {
    const char* part;
    int left, right, top, bottom;
    int column;
    const char* message;
};

const std::array<DummyArea, 10> dummyAreas = {{
    {"neck", 83, 103, 272, 295, Column::neckAngle, "dummy is being used to move Neck"},
    {"body", 89, 108, 297, 340, Column::bodyAngle, "dummy is being used to move Body"},
    {"upper right leg", 100, 120, 342, 374, Column::upperRightLegAngle,
     "dummy is being used to move Upper Right Leg"},
    {"upper left leg", 75, 99, 342, 374, Column::upperLeftLegAngle,
     "dummy is being used to move Upper Left Leg"},
    {"lower right leg", 114, 136, 377, 417, Column::lowerRightLegAngle,
     "dummy is being used to move lower right leg"},
    {"lower left leg", 61, 82, 377, 417, Column::lowerLeftLegAngle,
     "dummy is being used to move lower Left leg"},
    {"lower right arm", 138, 155, 313, 349, Column::lowerRightArmAngle,
     "dummy is being used to move Lower Right arm"},
    {"lower left arm", 42, 58, 313, 349, Column::lowerLeftArmAngle,
     "dummy is being used to move Lower Left arm"},
    {"upper right arm", 109, 138, 300, 313, Column::upperRightArmAngle,
     "dummy is being used to move Upper right arm"},
    {"upper left arm", 57, 89, 300, 313, Column::upperLeftArmAngle,
     "dummy is being used to move Upper Left arm"},
}};

struct DummyProbe {
    std::string what;
    int x, y;
    bool left, right;
};

// What one pass of the probe does to `row`: every area strictly around the point turns its
// column, +1 for the left button and then -1 for the right, and names its part.
void ExpectedDummyEffect(const DummyProbe& probe, int row, PoseGrid& pose, std::string& message) {
    for (int button = 0; button < 2; button++) {
        if (!(button == 0 ? probe.left : probe.right)) continue;
        for (const DummyArea& area : dummyAreas) {
            if (!(area.left < probe.x && probe.x < area.right && area.top < probe.y &&
                  probe.y < area.bottom)) {
                continue;
            }
            pose[row][area.column] += button == 0 ? 1 : -1;
            message = area.message;
        }
    }
}

TEST_F(Scenario, EveryDummyAreaTurnsItsOwnColumnOfTheCurrentRow) {
    std::vector<DummyProbe> probes;
    for (const DummyArea& a : dummyAreas) {
        const std::string part = a.part;
        const int cx = (a.left + a.right) / 2;
        const int cy = (a.top + a.bottom) / 2;
        probes.push_back({part + ", left at the centre", cx, cy, true, false});
        probes.push_back({part + ", right at the centre", cx, cy, false, true});
        probes.push_back({part + ", just inside left", a.left + 1, cy, true, false});
        probes.push_back({part + ", just inside right", a.right - 1, cy, true, false});
        probes.push_back({part + ", just inside top", cx, a.top + 1, true, false});
        probes.push_back({part + ", just inside bottom", cx, a.bottom - 1, true, false});
        probes.push_back({part + ", on the left bound", a.left, cy, true, false});
        probes.push_back({part + ", on the right bound", a.right, cy, true, false});
        probes.push_back({part + ", on the top bound", cx, a.top, true, false});
        probes.push_back({part + ", on the bottom bound", cx, a.bottom, true, false});
    }
    // Both buttons on the body cancel out but still name it; between the body and the upper
    // right arm nothing happens and the old message stays.
    probes.push_back({"both buttons on the body", 98, 318, true, true});
    probes.push_back({"both buttons between body and upper right arm", 108, 305, true, true});

    const std::string untouched = "untouched";
    PoseGrid before{};
    InputScript script = FromEditor();
    int frame = 3;
    for (std::size_t i = 0; i < probes.size(); i++) {
        const DummyProbe& probe = probes[i];
        // Each probe works on another row, so the areas must follow currentRow.
        const int row = 1 + static_cast<int>(i % 9);
        script.AtFrame(frame).Call([&, row] {
            currentRow = row;
            statusMessage = untouched;
            before = PoseTable;
        });
        script.AtFrame(frame + 1).Move(probe.x, probe.y);
        if (probe.left) script.Press(mouseLeft);
        if (probe.right) script.Press(mouseRight);
        script.AtFrame(frame + 2).Release(mouseLeft).Release(mouseRight);
        script.AtFrame(frame + 3).Call([&, row] {
            SCOPED_TRACE(probe.what);
            PoseGrid expected = before;
            std::string expectedMessage = untouched;
            ExpectedDummyEffect(probe, row, expected, expectedMessage);
            EXPECT_EQ(PoseChanges(expected, PoseTable), std::vector<std::string>{});
            EXPECT_EQ(statusMessage, expectedMessage);
        });
        frame += 4;
    }
    script.AtFrame(frame).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
}

TEST_F(Scenario, SixtyPassesOnTheNeckAreOneFullTurnAndTheNeckIsDrawnAsBefore) {
    Image figureBefore;
    InputScript script = FromEditor();
    // The window around the head, read back from the frame of the pass before.
    script.AtFrame(3).Call([&] { figureBefore = ReadBack(202, 0, 400, 350); });
    script.Hold(4, 60, neck);
    script.AtFrame(66).Call([&] {
        EXPECT_EQ(PoseTable[1][Column::neckAngle], 32 + 60);
        EXPECT_TRUE(ReadBack(202, 0, 400, 350).pixels == figureBefore.pixels)
            << "the turned neck is drawn where it started";
    });
    script.Hold(70, 60, neck, mouseRight);
    script.AtFrame(132).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(PoseTable[1][Column::neckAngle], 32) << "the right button turns it back";
    EXPECT_EQ(statusMessage, "dummy is being used to move Neck");
}

// ---------------------------------------------------------------------------------------------
// Copy and paste.

// Row `row` made recognisable: columns 0 to 21 from `base` on, the angles near the stance so
// no hand reaches the floor line, and lengths of its own.
void MarkRow(int row, int base) {
    PoseRow& pose = PoseTable[row];
    for (int column = 0; column < Column::copiedCount; column++) pose[column] = base + column;
    pose[Column::targetX] = 70 + base;
    pose[Column::targetY] = 150;
    pose[Column::headX] = 300 + base;
    pose[Column::headY] = 140;
    for (int column = Column::firstAngle; column <= Column::lastAngle; column++) {
        pose[column] = restAngles[column - Column::firstAngle] + (column + base) % 3 - 1;
    }
    pose[Column::neckLength] = 8 + base % 10;
    pose[Column::limbLength] = 35 + base % 5;
}

TEST_F(Scenario, PasteTakesColumnsZeroToTwentyOneOfTheLastCopy) {
    PoseGrid marked{};
    InputScript script = FromEditor();
    script.AtFrame(2).Call([&] {
        MarkRow(2, 20);
        MarkRow(3, 30);
        MarkRow(5, 51);
        MarkRow(6, 62);
        marked = PoseTable;
    });
    // Copy on frame 3, paste on frame 5.
    script.Click(3, FramePlace(3));
    script.Click(5, CommandPlace(copyFrame));
    script.AtFrame(7).Call([] { EXPECT_EQ(statusMessage, "Frame has been copied"); });
    script.Click(8, FramePlace(5));
    script.Click(10, CommandPlace(pasteFrame));
    script.AtFrame(12).Call([&] {
        for (int column = 0; column < Column::copiedCount; column++) {
            EXPECT_EQ(PoseTable[5][column], marked[3][column]) << "column " << column;
        }
        EXPECT_EQ(PoseTable[5][Column::neckLength], marked[5][Column::neckLength]);
        EXPECT_EQ(PoseTable[5][Column::limbLength], marked[5][Column::limbLength]);
        EXPECT_EQ(PoseTable[3], marked[3]) << "the copied row is left as it was";
        EXPECT_EQ(currentRow, 5);
        EXPECT_EQ(statusMessage, "Frame has been pasted");
    });
    // Copy frame 3, then frame 2; the paste on frame 6 gets frame 2.
    script.Click(14, FramePlace(3));
    script.Click(16, CommandPlace(copyFrame));
    script.Click(18, FramePlace(2));
    script.Click(20, CommandPlace(copyFrame));
    script.Click(22, FramePlace(6));
    script.Click(24, CommandPlace(pasteFrame));
    script.AtFrame(26).Call([&] {
        for (int column = 0; column < Column::copiedCount; column++) {
            EXPECT_EQ(PoseTable[6][column], marked[2][column]) << "column " << column;
        }
        EXPECT_EQ(PoseTable[6][Column::neckLength], marked[6][Column::neckLength]);
        EXPECT_EQ(PoseTable[6][Column::limbLength], marked[6][Column::limbLength]);
        EXPECT_EQ(currentRow, 6);
    });
    script.AtFrame(28).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
}

TEST_F(Scenario, PasteBeforeAnyCopyGivesZerosAndTheClampThenMovesTheHead) {
    PoseRow start{};
    InputScript script = FromEditor();
    script.AtFrame(2).Call([&] { start = PoseTable[1]; });
    script.Click(3, CommandPlace(pasteFrame));
    // Pass 4 starts before its clamp: the paste as it landed.
    script.AtFrame(4).Call([&] {
        for (int column = 0; column < Column::copiedCount; column++) {
            EXPECT_EQ(PoseTable[1][column], 0) << "column " << column;
        }
        EXPECT_EQ(PoseTable[1][Column::neckLength], start[Column::neckLength]);
        EXPECT_EQ(PoseTable[1][Column::limbLength], 40);
        EXPECT_EQ(statusMessage, "Frame has been pasted");
    });
    script.AtFrame(5).Call([] {
        EXPECT_EQ(PoseTable[1][Column::headX], 70);
        EXPECT_EQ(PoseTable[1][Column::headY], 70);
        EXPECT_EQ(PoseTable[1][Column::targetX], 0);
        EXPECT_EQ(PoseTable[1][Column::neckAngle], 0);
    });
    script.AtFrame(6).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
}

// ---------------------------------------------------------------------------------------------
// Playback. Each played frame costs one PlaybackPause of real time, so these runs play little.

// What every flip showed: an editor pass (its figure buttons drawn; after a playback the strip
// is not drawn again until the next pass), a played frame, or a REPEAT ANIM frame (its banner
// at the top), and where the played figure's head was.
struct FlipRecord {
    bool editor = false;
    bool repeatBanner = false;
    int headX = -1;
    std::string status;
    int row = 0;
};

std::function<void(int)> RecordFlips(std::vector<FlipRecord>& flips) {
    return [&flips](int) {
        FlipRecord record;
        // Figure button 1, left of its label.
        record.editor = ScreenPixel(21, 508) == white;
        // The editor pass after REPEAT ANIM draws over its last frame, banner and all.
        record.repeatBanner =
            !record.editor && ColourBounds(ReadBack(20, 20, 280, 16), white).width > 0;
        const PixelRect head =
            ColourBounds(ReadBack(0, 100, windowWidth, 100), FixtureColour(1, headIndex));
        record.headX = head.width > 0 ? head.x + 8 : -1;
        record.status = statusMessage;
        record.row = currentRow;
        flips.push_back(record);
    };
}

TEST_F(Scenario, PlayFramesHeldPlaysAgainAndEachPlayEndsWithItsMessage) {
    std::vector<FlipRecord> flips;
    const std::function<void(int)> record = RecordFlips(flips);
    // Each editor flip overwrites the message, so a play's message is its own, not the last's.
    SetFlipObserver([&](int count) {
        record(count);
        if (flips.back().editor) statusMessage = "seen";
    });
    InputScript script = FromEditor();
    // Frames told apart by their head points.
    script.AtFrame(1).Call([] {
        for (int row = 1; row <= 9; row++) PoseTable[row][Column::headX] = 100 + 50 * row;
    });
    // Pressed before the first play; released during the second, seen when it ends.
    script.Hold(3, 13, CommandPlace(playFrames));
    script.AtFrame(40).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    SetFlipObserver(nullptr);

    std::vector<int> playedHeads;
    std::vector<std::string> statusAfterPlays;
    for (std::size_t i = 0; i < flips.size(); i++) {
        if (flips[i].editor) continue;
        playedHeads.push_back(flips[i].headX);
        // The editor flip that ends the pass of a play shows that play's message.
        if (i + 1 < flips.size() && flips[i + 1].editor) {
            statusAfterPlays.push_back(flips[i + 1].status);
        }
    }
    std::vector<int> expectedHeads;
    for (int play = 0; play < 2; play++) {
        for (int row = 1; row <= 9; row++) expectedHeads.push_back(100 + 50 * row);
    }
    EXPECT_EQ(playedHeads, expectedHeads) << "frames 1 to 9, twice";
    EXPECT_EQ(statusAfterPlays,
              (std::vector<std::string>{"animation has played", "animation has played"}));
    // Passes 0 to 2, the first play, the editor flip of its pass, then the second play.
    ASSERT_GE(flips.size(), 22u);
    EXPECT_TRUE(flips[12].editor);
    EXPECT_FALSE(flips[13].editor);
}

// PLAY FRAMES reads no input: an Escape hit already counted when it starts, or one that
// arrives while it plays, is still there for the editor loop's test after the playback.
struct EscapeAroundPlay {
    const char* name;
    int frame;  // the Escape hit, in virtual time after the start of this frame
    double afterMillis;
};

// Names the case in test listings instead of its raw bytes.
void PrintTo(const EscapeAroundPlay& c, std::ostream* out) {
    *out << c.name;
}

class EscapeAroundPlayFrames : public Scenario,
                               public ::testing::WithParamInterface<EscapeAroundPlay> {};

TEST_P(EscapeAroundPlayFrames, EndsTheProgramRightAfterThePlayback) {
    InputScript script = FromEditor();
    script.AtFrame(3).Move(CommandPlace(playFrames)).Press(mouseLeft);
    script.AtFrame(GetParam().frame).AfterMillis(GetParam().afterMillis).Key(keyEscape);
    script.AtFrame(5).Release(mouseLeft);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(statusMessage, "animation has played");
    EXPECT_EQ(FlipCount(), 3 + 9 + 1) << "passes 0 to 2, the nine frames, and pass 3's own flip";
}

INSTANTIATE_TEST_SUITE_P(
    Scenario, EscapeAroundPlayFrames,
    ::testing::Values(
        // 5 microseconds into pass 3: past its Escape test, before PLAY FRAMES is tested.
        EscapeAroundPlay{"HitInThePassBeforeThePlayback", 3, 0.005},
        EscapeAroundPlay{"HitDuringThePlayback", 6, 0}),
    [](const ::testing::TestParamInfo<EscapeAroundPlay>& info) { return info.param.name; });

TEST_F(Scenario, TheClickThatStopsRepeatAnimReachesTheFrameButtonsOfTheSameCall) {
    std::vector<FlipRecord> flips;
    SetFlipObserver(RecordFlips(flips));
    InputScript script = FromEditor();
    // Released within pass 3; the first frame's flip then waits for frame 4, whose events the
    // second frame's check sees.
    script.Tap(3, CommandPlace(repeatAnim), 2);
    script.AtFrame(4).Move(FramePlace(4)).Press(mouseLeft);
    script.AtFrame(12).Release(mouseLeft);
    script.AtFrame(14).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    SetFlipObserver(nullptr);

    std::size_t firstRepeat = 0;
    while (firstRepeat < flips.size() && !flips[firstRepeat].repeatBanner) firstRepeat++;
    ASSERT_EQ(firstRepeat, 3u) << "REPEAT ANIM started in pass 3";
    ASSERT_GE(flips.size(), firstRepeat + 3);
    EXPECT_TRUE(flips[firstRepeat + 1].repeatBanner);
    EXPECT_FALSE(flips[firstRepeat + 2].repeatBanner)
        << "stopped after the frame that saw the click";
    // The pass that ran REPEAT ANIM ends with frame 4 selected.
    EXPECT_TRUE(flips[firstRepeat + 2].editor);
    EXPECT_EQ(flips[firstRepeat + 2].row, 4);
    EXPECT_EQ(flips[firstRepeat + 2].status, "Frame 4");
}

TEST_F(Scenario, KeysPressedDuringRepeatAnimAreThrownAway) {
    InputScript script = FromEditor();
    script.Tap(3, CommandPlace(repeatAnim), 2);
    // Seen (and flushed) at the second frame's check; the right button stops it at the third,
    // over nothing.
    script.AtFrame(4).Key(keySpace).Key(keyDigit1 + 2);
    script.AtFrame(5).Move(emptyPlace).Press(mouseRight);
    script.AtFrame(8).Release(mouseRight);
    script.AtFrame(12).Call([] { EXPECT_EQ(statusMessage, "animation has played"); });
    script.AtFrame(14).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_FALSE(std::filesystem::exists(studio + "/artout.png"));
    EXPECT_FALSE(std::filesystem::exists(studio + "/artout3.png"));
}

TEST_F(Scenario, EscapeStopsRepeatAnimAndTheEditorGoesOn) {
    int flipsAtStop = 0;
    InputScript script = FromEditor();
    script.Tap(3, CommandPlace(repeatAnim), 2);
    script.AtFrame(4).Key(keyEscape);
    script.AtFrame(10).Call([&] {
        EXPECT_EQ(statusMessage, "animation has played");
        flipsAtStop = FlipCount();
    });
    // Were Escape not seen, this click would end the playback (late) instead of a hang.
    script.AtFrame(20).Move(emptyPlace).Press(mouseLeft).AtFrame(21).Release(mouseLeft);
    script.AtFrame(25).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_GT(FlipCount(), flipsAtStop + 10)
        << "the Escape that stopped it did not end the program";
}

// A click is judged by when it happened: one that began and ended while the program read no
// input (PLAY FRAMES, EXPORT 9 PNGs, a REPEAT ANIM pause) is not seen afterwards, while a quick
// tap between two editor frames still counts. Each case starts its busy step in pass 3 with a
// tap of its own, taps on `target` while the step runs, and checks what the tap did.
struct BusyClick {
    const char* name;
    std::optional<ScreenPoint> start;  // the button whose tap in pass 3 starts the busy step
    int tapFrame;  // the tap, 1 ms long, starts this long after the start of this frame
    double tapAfterMillis;
    ScreenPoint tap;
    int escapeFrame;  // an Escape hit: it ends a REPEAT ANIM still running, or the program
    std::function<void(int flips)> check;  // run after the program ended
};

// Names the case in test listings instead of its raw bytes.
void PrintTo(const BusyClick& c, std::ostream* out) {
    *out << c.name;
}

class ClickWhileBusy : public Scenario, public ::testing::WithParamInterface<BusyClick> {};

TEST_P(ClickWhileBusy, IsActedOnOnlyWhenInputWasRead) {
    const BusyClick& c = GetParam();
    InputScript script = FromEditor();
    if (c.start) {
        script.Tap(3, *c.start, 2);
    }
    script.AtFrame(c.tapFrame).AfterMillis(c.tapAfterMillis).Move(c.tap);
    script.Press(mouseLeft).AfterMillis(1).Release(mouseLeft);
    script.AtFrame(c.escapeFrame).Key(keyEscape);
    // Reached only when the first Escape stopped a REPEAT ANIM rather than the program.
    script.AtFrame(c.escapeFrame + 30).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    c.check(FlipCount());
}

INSTANTIATE_TEST_SUITE_P(
    Scenario, ClickWhileBusy,
    ::testing::Values(
        // Before any copy, a paste would wipe frame 1 to zeros.
        BusyClick{"PasteDuringPlayFrames", CommandPlace(playFrames), 6, 0, CommandPlace(pasteFrame),
                  20,
                  [](int) {
                      EXPECT_EQ(PoseTable[1][Column::headX], 402);
                      EXPECT_EQ(PoseTable[1][Column::neckAngle], restAngles[0]);
                      EXPECT_EQ(statusMessage, "animation has played");
                  }},
        BusyClick{"FrameButtonDuringFramePictures", CommandPlace(exportPictures), 6, 0,
                  FramePlace(5), 20,
                  [](int) {
                      EXPECT_EQ(currentRow, 1);
                      EXPECT_EQ(statusMessage, "animout(1-9).png have been created");
                  }},
        // The starting tap is let go after 2 ms, so the loop's first frame reads input 2 ms into
        // frame 3; the tap at 12 ms falls in that frame's flip and pause. The Escape then stops
        // the loop and the editor goes on to the second Escape.
        BusyClick{"TapInARepeatAnimPause", CommandPlace(repeatAnim), 3, 12, emptyPlace, 8,
                  [](int flips) {
                      EXPECT_EQ(statusMessage, "animation has played");
                      EXPECT_GE(flips, 8 + 30) << "the Escape meant for the loop ended the program";
                  }},
        BusyClick{"QuickTapBetweenEditorFrames", std::nullopt, 5, 0, FramePlace(5), 20,
                  [](int) {
                      EXPECT_EQ(currentRow, 5);
                      EXPECT_EQ(statusMessage, "Frame 5");
                  }}),
    [](const ::testing::TestParamInfo<BusyClick>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Random presets, replayed: the run's seed is 1 (Enter on the first title frame), its first
// draw is the neck length, and the start pose never has a hand below the floor line, so every
// further draw is a VaryPose's.

struct Replica {
    int neckLength = 0;
    std::vector<std::array<int, 10>> anglesAfter;  // the angles after each VaryPose
    std::vector<int> nextDraws;
};

Replica ReplayVaryPose(int variations) {
    Replica replica;
    SeedRandom(1);
    replica.neckLength = RandomInt(7, 20);
    std::array<int, 10> angles = restAngles;
    for (int i = 0; i < variations; i++) {
        for (int& angle : angles) angle += RandomInt(-1, 1);
        replica.anglesAfter.push_back(angles);
    }
    for (int i = 0; i < 6; i++) replica.nextDraws.push_back(RandomInt(0, 1000000));
    return replica;
}

std::array<int, 10> AnglesOf(int row) {
    std::array<int, 10> angles;
    for (int i = 0; i < 10; i++) angles[i] = PoseTable[row][Column::firstAngle + i];
    return angles;
}

std::vector<int> RunDraws() {
    std::vector<int> draws;
    for (int i = 0; i < 6; i++) draws.push_back(RandomInt(0, 1000000));
    return draws;
}

TEST_F(Scenario, JabActsOnceOnRelease) {
    const Replica replica = ReplayVaryPose(1);
    PoseGrid before{};
    int flipsAtPress = 0;
    InputScript script = FromEditor();
    script.AtFrame(2).Call([&] { before = PoseTable; });
    script.AtFrame(3).Move(PresetPlace(jab)).Press(mouseLeft).Call([&] {
        flipsAtPress = FlipCount();
    });
    // Inside the wait for the release: nothing changed, nothing drawn, no message yet.
    script.AtFrame(8).Call([&] {
        EXPECT_EQ(PoseChanges(before, PoseTable), std::vector<std::string>{});
        EXPECT_NE(statusMessage, "Figure Jab");
        EXPECT_EQ(FlipCount(), flipsAtPress);
    });
    script.AtFrame(12).Release(mouseLeft);
    script.AtFrame(16).Call([] { EXPECT_EQ(statusMessage, "Figure Jab"); });
    script.AtFrame(18).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    const std::vector<int> runDraws = RunDraws();

    EXPECT_EQ(PoseTable[1][Column::neckLength], replica.neckLength);
    const std::array<int, 10> angles = AnglesOf(1);
    EXPECT_EQ(angles, replica.anglesAfter[0]);
    EXPECT_EQ(runDraws, replica.nextDraws) << "exactly ten draws: one VaryPose";
}

TEST_F(Scenario, FunnyHeldGivesOneVariationPerPass) {
    const Replica replica = ReplayVaryPose(1 + 7);
    InputScript script = FromEditor();
    script.Click(3, PresetPlace(funny));
    script.AtFrame(5).Call([&] {
        const std::array<int, 10> angles = AnglesOf(1);
        EXPECT_EQ(angles, replica.anglesAfter[0]);
        EXPECT_EQ(statusMessage, "Figure Funny");
    });
    script.Hold(7, 7, PresetPlace(funny));
    script.AtFrame(16).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    const std::vector<int> runDraws = RunDraws();

    const std::array<int, 10> angles = AnglesOf(1);
    EXPECT_EQ(angles, replica.anglesAfter[7]);
    EXPECT_EQ(runDraws, replica.nextDraws);
}

// ---------------------------------------------------------------------------------------------
// STAND and the turning presets.

// An angle after `steps` settling steps toward its rest value.
int Approach(int angle, int rest, int steps) {
    if (angle > rest) return std::max(rest, angle - steps);
    return std::min(rest, angle + steps);
}

TEST_F(Scenario, StandHeldResetsThePositionAndWalksTheAnglesHome) {
    // Far above, far below and close to the rest values.
    const std::array<int, 10> start = {200, 200, -30, 60, 200, 200, 150, 200, 10, 200};
    PoseGrid before{};
    auto setUp = [&] {
        PoseRow& pose = PoseTable[6];
        for (int i = 0; i < 10; i++) pose[Column::firstAngle + i] = start[i];
        pose[Column::targetX] = 0;
        pose[Column::targetY] = 0;
        pose[Column::headX] = 300;
        pose[Column::headY] = 100;
        before = PoseTable;
    };
    auto check = [&](int passes) {
        PoseGrid expected = before;
        PoseRow& pose = expected[6];
        for (int i = 0; i < 10; i++) {
            pose[Column::firstAngle + i] = Approach(start[i], restAngles[i], 48 * passes);
        }
        pose[Column::targetX] = 70;
        pose[Column::targetY] = 150;
        pose[Column::headX] = 402;
        pose[Column::headY] = 150;
        EXPECT_EQ(PoseChanges(expected, PoseTable), std::vector<std::string>{}) << passes;
        EXPECT_EQ(statusMessage, "Figure stand");
    };
    InputScript script = FromEditor();
    script.Click(2, FramePlace(6));
    script.AtFrame(4).Call(setUp);
    script.Click(5, PresetPlace(stand));
    script.AtFrame(7).Call([&] { check(1); });
    script.AtFrame(8).Call(setUp);
    script.Hold(9, 2, PresetPlace(stand));
    script.AtFrame(12).Call([&] { check(2); });
    script.AtFrame(14).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(PoseTable[6][Column::firstAngle], 104);
}

struct TurningPreset {
    const char* name;
    Preset place;
    int rightColumn, leftColumn;
    int rightTurn, leftTurn;
    const char* message;
};

TEST_F(Scenario, TurningPresetsHeldSixtyPassesTurnTheirColumnsOfTheCurrentRowOnly) {
    const std::array<TurningPreset, 4> presets = {{
        {"LEGS", legs, Column::upperRightLegAngle, Column::upperLeftLegAngle, 60, 60,
         "Figure Legs"},
        {"LEGS2", legs2, Column::upperRightLegAngle, Column::upperLeftLegAngle, 60, -60,
         "Figure Legs2"},
        {"ARMS", arms, Column::upperRightArmAngle, Column::upperLeftArmAngle, 60, 60,
         "Figure arms"},
        {"ARMS2", arms2, Column::upperRightArmAngle, Column::upperLeftArmAngle, 60, -60,
         "Figure arms2"},
    }};
    PoseGrid before{};
    InputScript script = FromEditor();
    script.Click(2, FramePlace(4));
    int frame = 4;
    for (const TurningPreset& preset : presets) {
        script.AtFrame(frame).Call([&] { before = PoseTable; });
        script.Hold(frame + 1, 60, PresetPlace(preset.place));
        script.AtFrame(frame + 62).Call([&] {
            SCOPED_TRACE(preset.name);
            PoseGrid expected = before;
            expected[4][preset.rightColumn] += preset.rightTurn;
            expected[4][preset.leftColumn] += preset.leftTurn;
            EXPECT_EQ(PoseChanges(expected, PoseTable), std::vector<std::string>{});
            EXPECT_EQ(currentRow, 4);
            EXPECT_EQ(statusMessage, preset.message);
        });
        frame += 64;
    }
    script.AtFrame(frame).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
}

// ---------------------------------------------------------------------------------------------
// Figure sets.

// How many of the twelve colours of fixture folder `folder` (eleven parts and the dummy) the
// screen shows.
int PartsShown(const Image& screen, int folder) {
    int shown = 0;
    for (int index = 0; index < 12; index++)
        shown += ScreenHasColour(screen, FixtureColour(folder, index));
    return shown;
}

TEST_F(Scenario, SwitchingToSetThreeAndBackKeepsThePosesAndShowsSetOneAgain) {
    PoseGrid before{};
    InputScript script = FromEditor();
    script.AtFrame(2).Call([&] { before = PoseTable; });
    script.Click(3, FigurePlace(3));
    script.AtFrame(6).Call([] {
        const Image screen = ReadBack(0, 0, windowWidth, windowHeight);
        EXPECT_EQ(PartsShown(screen, 3), 12);
        EXPECT_EQ(PartsShown(screen, 1), 0);
        EXPECT_EQ(statusMessage, "Figure 3");
    });
    script.Click(8, FigurePlace(1));
    script.AtFrame(11).Call([&] {
        const Image screen = ReadBack(0, 0, windowWidth, windowHeight);
        EXPECT_EQ(PartsShown(screen, 1), 12);
        EXPECT_EQ(PartsShown(screen, 3), 0);
        EXPECT_EQ(ColourBounds(screen, FixtureColour(1, headIndex)).x, 394);
        EXPECT_EQ(ScreenPixel(20, 250), FixtureColour(1, nuIndex));
        EXPECT_EQ(PoseChanges(before, PoseTable), std::vector<std::string>{});
        EXPECT_EQ(currentRow, 1);
        EXPECT_EQ(statusMessage, "Figure 1");
    });
    script.AtFrame(13).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
}

struct DamagedSetCase {
    int folder;
    const char* message;  // the status line after the press
};

TEST_F(Scenario, ASetWithAMissingOrDamagedFileIsNotTakenAndTheFileIsNamed) {
    // fig4: garbage for a head; fig2: no dummy; fig5: a PNG cut in half after a missing file.
    { std::ofstream("fig4/head.png") << "not a picture at all"; }
    std::filesystem::remove("fig2/nu.png");
    std::filesystem::remove("fig5/arm2.png");
    std::filesystem::resize_file("fig5/leg1.png", std::filesystem::file_size("fig5/leg1.png") / 2);

    const std::array<DamagedSetCase, 4> cases = {{
        {4, "Figure 4 not loaded: fig4/head.png is not a PNG file"},
        {2, "Figure 2 not loaded: fig2/nu.png is missing"},
        {5, "Figure 5 not loaded: fig5/arm2.png is missing"},
        {3, "Figure 3"},
    }};
    InputScript script = FromEditor();
    int frame = 3;
    for (const DamagedSetCase& c : cases) {
        // Held three passes: a damaged set is not taken on any of them.
        script.Hold(frame, 3, FigurePlace(c.folder));
        script.AtFrame(frame + 5).Call([&] {
            SCOPED_TRACE(c.message);
            EXPECT_EQ(statusMessage, c.message);
            const int shown = c.folder == 3 ? 3 : 1;
            const Image screen = ReadBack(0, 0, windowWidth, windowHeight);
            EXPECT_EQ(PartsShown(screen, shown), 12) << "the dummy and every part of set " << shown;
            if (c.folder != 3) {
                EXPECT_EQ(PartsShown(screen, c.folder), 0);
            }
        });
        frame += 8;
    }
    script.AtFrame(frame).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
}

// The pixel buffers of the shown set. A reload decodes into fresh buffers while the old set is
// still held, so a changed buffer address means the files were decoded again.
std::array<const std::uint8_t*, 12> SetBuffers() {
    std::array<const std::uint8_t*, 12> buffers{};
    for (int slot = 0; slot < 12; slot++) {
        const Image* image = figureSet.Get(static_cast<FigureSlot>(slot)).get();
        buffers[slot] = image ? image->pixels.data() : nullptr;
    }
    return buffers;
}

TEST_F(Scenario, AHeldFigureButtonDecodesOnlyWhenItsFilesChange) {
    const Rgb newHead = {200, 10, 10};
    const Rgb newArm = {10, 200, 10};
    int reloads = 0;
    std::array<const std::uint8_t*, 12> lastBuffers = SetBuffers();
    SetFlipObserver([&](int) {
        if (SetBuffers() != lastBuffers) reloads++;
        lastBuffers = SetBuffers();
    });
    auto expectReloads = [&](int expected, const char* when) {
        return [&, expected, when] { EXPECT_EQ(reloads, expected) << when; };
    };
    InputScript script = FromEditor();
    // Start-up's own load is not counted.
    script.AtFrame(2).Call([&] {
        lastBuffers = SetBuffers();
        reloads = 0;
    });
    script.Hold(3, 30, FigurePlace(1));
    script.AtFrame(35).Call(expectReloads(0, "set 1 held: it is the shown set"));
    script.Hold(40, 30, FigurePlace(2));
    script.AtFrame(42).Call(expectReloads(1, "set 2 decoded at the first pass"));
    // Changed while held: taken at the next pass.
    script.AtFrame(50).Call([&] {
        EXPECT_EQ(reloads, 1) << "set 2 held, unchanged";
        ASSERT_TRUE(WritePng(SolidImage(16, 16, newHead), "fig2/head.png", 5));
    });
    script.AtFrame(52).Call([&] {
        EXPECT_EQ(reloads, 2);
        EXPECT_EQ(SlotColour(FigureSlot::head), newHead);
    });
    script.AtFrame(69).Call(expectReloads(2, "set 2 held after the change"));
    // Changed between presses: taken at the next press.
    script.AtFrame(75).Call(
        [&] { ASSERT_TRUE(WritePng(SolidImage(6, 40, newArm), "fig2/arm1.png", 5)); });
    script.AtFrame(78).Call(expectReloads(2, "not held: nothing reads the folder"));
    script.Click(80, FigurePlace(2));
    script.AtFrame(83).Call([&] {
        EXPECT_EQ(reloads, 3);
        EXPECT_EQ(SlotColour(FigureSlot::arm1), newArm);
        EXPECT_EQ(SlotColour(FigureSlot::head), newHead);
        EXPECT_EQ(statusMessage, "Figure 2");
    });
    script.AtFrame(85).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    SetFlipObserver(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Layout of one editor frame.

struct ButtonLayout {
    const char* label;
    int x, y, width, height;
    int labelX, labelY;
};

struct TextLayout {
    const char* text;
    int x, y;
};

TEST_F(Scenario, TheButtonsAndTextsAreDrawnWhereTheyBelong) {
    static const char* const digits[] = {"", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    std::vector<ButtonLayout> buttons;
    for (int k = 1; k <= 9; k++) {
        buttons.push_back({digits[k], 20 + 30 * (k - 1), 600, 20, 20, 25 + 30 * (k - 1), 603});
    }
    const std::vector<ButtonLayout> others = {
        {"COPY FRAME", 300, 600, 90, 20, 305, 603},
        {"PASTE FRAME", 410, 600, 100, 20, 415, 603},
        {"PLAY FRAMES", 530, 600, 100, 20, 535, 603},
        {"REPEAT ANIM", 650, 600, 100, 20, 655, 603},
        {"EXPORT 9 PNGs", 770, 600, 120, 20, 775, 603},
        {"RPG EXPORT", 910, 600, 100, 20, 915, 603},
        {"1", 20, 490, 20, 20, 25, 493},
        {"2", 50, 490, 20, 20, 55, 493},
        {"3", 80, 490, 20, 20, 85, 493},
        {"4", 110, 490, 20, 20, 115, 493},
        {"5", 140, 490, 20, 20, 145, 493},
        {"STAND", 20, 550, 50, 20, 24, 553},
        {" JAB", 90, 550, 50, 20, 94, 553},
        {"FUNNY", 160, 550, 50, 20, 164, 553},
        {"LEGS", 230, 550, 50, 20, 234, 553},
        {"LEGS2", 300, 550, 50, 20, 304, 553},
        {"ARMS", 370, 550, 50, 20, 374, 553},
        {"ARMS2", 440, 550, 50, 20, 444, 553},
    };
    buttons.insert(buttons.end(), others.begin(), others.end());
    const std::vector<TextLayout> texts = {
        {"1-9 Animation frame", 20, 630},
        {"You Can HOLD FUNNY", 20, 580},
        {"Left or Right Click Body-Part", 20, 450},
        {"To Rotate Figures Part", 20, 470},
        {"Click 1-5 Buttons To Select Figure", 20, 520},
    };

    InputScript script = FromEditor();
    script.AtFrame(2).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    const Image screen = ReadBack(0, 0, windowWidth, windowHeight);

    for (const ButtonLayout& b : buttons) {
        SCOPED_TRACE(b.label);
        const int right = b.x + b.width - 1;
        const int bottom = b.y + b.height - 1;
        // Each corner white, its two outer neighbours black.
        for (const auto& [cx, cy, ox, oy] :
             std::vector<std::array<int, 4>>{{b.x, b.y, -1, -1},
                                             {right, b.y, 1, -1},
                                             {b.x, bottom, -1, 1},
                                             {right, bottom, 1, 1}}) {
            EXPECT_EQ(PixelAt(screen, cx, cy), white) << cx << "," << cy;
            EXPECT_EQ(PixelAt(screen, cx + ox, cy), black) << cx + ox << "," << cy;
            EXPECT_EQ(PixelAt(screen, cx, cy + oy), black) << cx << "," << cy + oy;
        }
    }
    // Inside each rectangle, black exactly where its label's glyphs fall.
    for (const ButtonLayout& b : buttons) {
        ClearCanvas();
        SetColour(255, 255, 255);
        DrawText(b.label, b.labelX, b.labelY);
        const Image glyphs = ReadBack(b.x, b.y, b.width, b.height);
        int mismatches = 0;
        for (int y = 0; y < b.height; y++) {
            for (int x = 0; x < b.width; x++) {
                const Rgb expected = PixelAt(glyphs, x, y) == white ? black : white;
                mismatches += PixelAt(screen, b.x + x, b.y + y) != expected;
            }
        }
        EXPECT_EQ(mismatches, 0) << "label " << b.label;
    }
    // Each text alone in its 16-pixel band, white, glyph for glyph.
    for (const TextLayout& t : texts) {
        ClearCanvas();
        SetColour(255, 255, 255);
        DrawText(t.text, t.x, t.y);
        const Image expected = ReadBack(0, t.y, windowWidth, 16);
        int glyphPixels = 0;
        int mismatches = 0;
        for (int y = 0; y < 16; y++) {
            for (int x = 0; x < windowWidth; x++) {
                const bool want = PixelAt(expected, x, y) == white;
                glyphPixels += want;
                mismatches += want != (PixelAt(screen, x, t.y + y) == white);
            }
        }
        EXPECT_GT(glyphPixels, 0) << t.text;
        EXPECT_EQ(mismatches, 0) << t.text;
    }
}

}  // namespace
