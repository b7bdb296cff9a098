// Joint geometry, where each body-part image lands, and the hand floor rule.
#include "render/draw_figure.h"

#include <gtest/gtest.h>

#include "platform/canvas/canvas.h"
#include "platform/random.h"
#include "pose/pose_table.h"
#include "render/figure_set.h"
#include "tests/fixtures/fixture_figures.h"

namespace {

// Angles count sixtieths of a full turn, clockwise from straight up: 0 is up, 15 right, 30 down
// and 45 left. The shoulder is the expected end of the segment.
struct NeckCase {
    int angle;
    int length;
    JointPoint shoulder;
};

TEST(JointGeometry, NeckEndsTruncateTowardZero) {
    // Angles outside 0 to 59 wrap round the circle, so -30, 90 and 150 all point straight down,
    // just as 30 does.
    const std::array<NeckCase, 9> cases = {{
        {15, 13, {413, 100}},
        {45, 13, {387, 100}},
        {5, 13, {406, 88}},  // (406.5, 88.74...)
        {-30, 13, {400, 113}},
        {30, 13, {400, 113}},
        {90, 13, {400, 113}},
        {150, 13, {400, 113}},
        {0, 13, {400, 87}},
        {17, 0, {400, 100}},  // a neck of length 0 puts the shoulder on the head point
    }};
    for (const NeckCase& c : cases) {
        // It is the finished coordinate that is truncated, not the offset: 100 - 11.26 gives 88.74
        // and so 88, whereas cutting the offset to -11 first would give 89.
        const JointPoint end = SegmentEnd({400, 100}, c.angle, c.length);
        EXPECT_EQ(end.x, c.shoulder.x) << "angle " << c.angle;
        EXPECT_EQ(end.y, c.shoulder.y) << "angle " << c.angle;
    }
    // Truncation is toward zero on both sides of it.
    EXPECT_EQ(SegmentEnd({0, 0}, 5, 13).y, -11);  // -11.26
    // Angle 55 is 30 degrees left of up, so x is -13 / 2. Rounding down would give -7 here, and
    // -12 for the y above.
    EXPECT_EQ(SegmentEnd({0, 0}, 55, 13).x, -6);  // -6.5
}

TEST(JointGeometry, StraightDownPoseChainsEveryJoint) {
    // After the head point come the joint angles, then the neck length 10 and the length 40 shared
    // by body and limbs. Pointing down, y adds up as 100 + 10 = 110 at the shoulder, 150 at hip
    // and elbows, and 190 at the knees.
    const FigureJoints joints = ComputeJoints(400, 100, 30, 30, 30, 30, 30, 30, 10, 40);
    const std::array<std::pair<JointPoint, JointPoint>, 6> expected = {{
        {joints.shoulder, {400, 110}},
        {joints.hip, {400, 150}},
        {joints.rightKnee, {400, 190}},
        {joints.leftKnee, {400, 190}},
        {joints.rightElbow, {400, 150}},
        {joints.leftElbow, {400, 150}},
    }};
    for (const auto& [actual, wanted] : expected) {
        EXPECT_EQ(actual.x, wanted.x);
        EXPECT_EQ(actual.y, wanted.y);
    }
}

TEST(JointGeometry, ChildrenStartFromTheTruncatedEnd) {
    // Shoulder (406, 88) from the truncated neck end, not (406.5, 88.74...).
    const FigureJoints joints = ComputeJoints(400, 100, 5, 15, 30, 30, 30, 30, 13, 40);
    EXPECT_EQ(joints.shoulder.x, 406);
    EXPECT_EQ(joints.shoulder.y, 88);
    // The body angle 15 points right, so the hip is the shoulder's x plus 40, at the same height.
    EXPECT_EQ(joints.hip.x, 446);
    EXPECT_EQ(joints.hip.y, 88);
}

// The bounding box of the pixels of one colour on the canvas.
PixelRect BoundsOfColour(Rgb colour) {
    // The whole canvas is searched, so a test must give the image it measures a colour that
    // nothing else in the scene has.
    return ColourBounds(ReadBack(0, 0, windowWidth, windowHeight), colour);
}

// The corner is the expected top left pixel of the image when the whole figure points straight
// down.
struct PartCase {
    FigureSlot slot;
    JointPoint corner;
};

TEST(DrawFigure, StraightDownPoseHangsEveryImageFromItsJoint) {
    const std::array<PartCase, 11> cases = {{
        {FigureSlot::neck, {400, 100}},
        {FigureSlot::body1, {400, 110}},
        {FigureSlot::arm1, {400, 110}},
        {FigureSlot::arm1r, {400, 110}},
        {FigureSlot::arm2, {400, 150}},
        {FigureSlot::arm2r, {400, 150}},
        {FigureSlot::leg1, {400, 150}},
        {FigureSlot::leg1r, {400, 150}},
        {FigureSlot::leg2, {400, 190}},
        {FigureSlot::leg2r, {400, 190}},
        {FigureSlot::head, {392, 92}},
    }};
    const Rgb colour = {200, 40, 90};
    for (const PartCase& c : cases) {
        // Emptying the set leaves one image loaded per pass, so the box found can belong to no
        // other part.
        figureSet = {};
        // The head image is centred on the head point instead of hanging from it: half of 16 taken
        // from (400, 100) gives the corner (392, 92).
        const int width = c.slot == FigureSlot::head ? 16 : 6;
        const int height = c.slot == FigureSlot::head ? 16 : 30;
        figureSet.slots[static_cast<int>(c.slot)] =
            std::make_shared<const Image>(SolidImage(width, height, colour));
        ClearCanvas();
        currentRow = 1;
        DrawFigure(400, 100, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 10, 40);
        const PixelRect drawn = BoundsOfColour(colour);
        EXPECT_EQ(drawn.x, c.corner.x) << FigureFileName(c.slot);
        EXPECT_EQ(drawn.y, c.corner.y) << FigureFileName(c.slot);
        EXPECT_EQ(drawn.width, width) << FigureFileName(c.slot);
        EXPECT_EQ(drawn.height, height) << FigureFileName(c.slot);
    }
}

TEST(DrawFigure, PointingUpTurnsAnImageUpAndLeftOfItsJoint) {
    figureSet = {};
    const Rgb colour = {10, 220, 120};
    figureSet.slots[static_cast<int>(FigureSlot::neck)] =
        std::make_shared<const Image>(SolidImage(4, 13, colour));
    ClearCanvas();
    DrawFigure(400, 100, 0, 30, 30, 30, 30, 30, 30, 30, 30, 30, 13, 40);
    const PixelRect drawn = BoundsOfColour(colour);
    // An image is upright at angle 30 and turns about its joint, so angle 0 is a half turn. The 4
    // by 13 image then fills x 396 to 399 and y 87 to 99, ending just short of the joint at (400,
    // 100).
    EXPECT_EQ(drawn.x, 396);
    EXPECT_EQ(drawn.y, 87);
    EXPECT_EQ(drawn.width, 4);
    EXPECT_EQ(drawn.height, 13);
}

TEST(DrawFigure, BodyCoversUpperLimbsAndLowerArmsCoverBody) {
    figureSet = {};
    const Rgb upperArm = {250, 0, 0}, body = {0, 250, 0}, lowerArm = {0, 0, 250};
    // Upper arm and body both hang from the shoulder at (400, 110) and fill the same pixels, y 110
    // to 149, so the colour seen there tells which was drawn last.
    figureSet.slots[static_cast<int>(FigureSlot::arm1)] =
        std::make_shared<const Image>(SolidImage(6, 40, upperArm));
    figureSet.slots[static_cast<int>(FigureSlot::body1)] =
        std::make_shared<const Image>(SolidImage(6, 40, body));
    figureSet.slots[static_cast<int>(FigureSlot::arm2)] =
        std::make_shared<const Image>(SolidImage(6, 40, lowerArm));
    ClearCanvas();
    DrawFigure(400, 100, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 10, 40);
    const Image screen = ReadBack(0, 0, windowWidth, windowHeight);
    EXPECT_EQ(PixelAt(screen, 402, 120), body);
    EXPECT_EQ(PixelAt(screen, 402, 149), body);
    EXPECT_EQ(PixelAt(screen, 402, 150), lowerArm) << "the lower arm starts on the elbow";
}

TEST(DrawFigure, NeckLineUsesTheUntruncatedEndAndLeavesWhiteAndNoRotation) {
    figureSet = {};
    ClearCanvas();
    SetColour(255, 255, 255);
    DrawFigure(400, 100, 5, 30, 30, 30, 30, 30, 30, 30, 30, 30, 13, 40);
    const Image screen = ReadBack(0, 0, windowWidth, windowHeight);
    // The end (406.5, 88.74) rounds to (407, 89); the shoulder joint is (406, 88).
    EXPECT_EQ(PixelAt(screen, 400, 100), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(screen, 407, 89), (Rgb{255, 255, 255}));
    // Black is the cleared canvas. This pixel tells a line to the rounded end from one drawn to
    // the truncated joint.
    EXPECT_EQ(PixelAt(screen, 406, 88), (Rgb{0, 0, 0}));

    // Afterwards a plain image draw is white-tinted and unrotated.
    SetColour(100, 100, 100);
    // The grey set just before must not outlast this call: a tint of 100 would darken the 90s of
    // the next image to about 35, and no pixel would match.
    DrawFigure(400, 100, 5, 30, 30, 30, 30, 30, 30, 30, 30, 30, 13, 40);
    ClearCanvas();
    DrawImage(SolidImage(3, 2, {90, 90, 90}), 10, 10);
    // The sides differ so that a leftover quarter turn would show as a swapped width and height.
    EXPECT_EQ(BoundsOfColour({90, 90, 90}).width, 3);
    EXPECT_EQ(BoundsOfColour({90, 90, 90}).height, 2);
}

// Drawing can write to the pose table: a hand below the floor line lifts the head point of row
// currentRow and shifts it sideways at random. Each test therefore starts from a fresh table, row
// 1 and a known seed.
class HandFloorRule : public ::testing::Test {
protected:
    void SetUp() override {
        figureSet = {};
        currentRow = 1;
        SeedRandom(77);
        InitPoseTable();
        SeedRandom(5);
    }
    // The sum of the next `count` draws of -1..1 after seeding with 5.
    static int ExpectedSideSteps(int count) {
        // The generator is seeded again on the way out, so the draws made by the next DrawFigure
        // are the very ones summed here. Call this before drawing, with nothing in between that
        // takes random numbers.
        SeedRandom(5);
        int sum = 0;
        for (int i = 0; i < count; i++) sum += RandomInt(-1, 1);
        SeedRandom(5);
        return sum;
    }
};

TEST_F(HandFloorRule, HandsAboveTheFloorLeaveTheHeadPoint) {
    const PoseRow before = PoseTable[1];
    DrawFigure(400, 100, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 10, 40);  // hands at y 190
    EXPECT_EQ(PoseTable[1], before);
}

TEST_F(HandFloorRule, BothHandsBelowLiftTheCurrentRowBySix) {
    // Each low hand takes one draw and lifts by 3, so two hands give two side steps, a sum from -2
    // to 2, and a lift of 6.
    const int steps = ExpectedSideSteps(2);
    const PoseRow before = PoseTable[1];
    figureSet.slots[static_cast<int>(FigureSlot::head)] =
        std::make_shared<const Image>(SolidImage(16, 16, {1, 2, 3}));
    ClearCanvas();
    DrawFigure(400, 260, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 10, 40);  // hands at y 350
    EXPECT_EQ(PoseTable[1][Column::headY], before[Column::headY] - 6);
    EXPECT_EQ(PoseTable[1][Column::headX], before[Column::headX] + steps);
    const PixelRect head = BoundsOfColour({1, 2, 3});
    EXPECT_EQ(head.x, 392) << "the call draws with the values passed in";
    EXPECT_EQ(head.y, 252);
}

TEST_F(HandFloorRule, OneHandBelowLiftsByThree) {
    const int steps = ExpectedSideSteps(1);
    const PoseRow before = PoseTable[1];
    // The right lower arm points up: that hand stays high.
    DrawFigure(400, 260, 30, 30, 30, 30, 30, 30, 30, 30, 0, 30, 10, 40);
    EXPECT_EQ(PoseTable[1][Column::headY], before[Column::headY] - 3);
    EXPECT_EQ(PoseTable[1][Column::headX], before[Column::headX] + steps);
}

TEST_F(HandFloorRule, DrawingAnotherRowMovesTheCurrentRow) {
    // The current row is set apart from the drawn row 7 to show which of the two the rule changes.
    currentRow = 4;
    const PoseRow drawnBefore = PoseTable[7];
    const int headYBefore = PoseTable[4][Column::headY];
    DrawFrameAt(7, 80, 450);  // the start pose at a sheet position: both hands below
    EXPECT_EQ(PoseTable[4][Column::headY], headYBefore - 6);
    EXPECT_EQ(PoseTable[7], drawnBefore);
}

TEST_F(HandFloorRule, TheFloorLineItselfIsAllowed) {
    // Head y 198: hands at exactly 288.0.
    const PoseRow before = PoseTable[1];
    // Hands hang 90 below the head point here, so 198 puts them on the floor line at 288 and 199
    // puts them one below it. The first call changes nothing, which keeps the saved row valid for
    // the second check.
    DrawFigure(400, 198, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 10, 40);
    EXPECT_EQ(PoseTable[1], before);
    DrawFigure(400, 199, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 10, 40);
    EXPECT_EQ(PoseTable[1][Column::headY], before[Column::headY] - 6);
}

}  // namespace
