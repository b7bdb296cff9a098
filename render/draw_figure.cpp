// Joint geometry, the drawing order of the eleven body-part images and the hand floor rule.
#include "render/draw_figure.h"

#include <cmath>
#include <numbers>

#include "platform/canvas/canvas.h"
#include "platform/random.h"
#include "pose/pose_table.h"
#include "render/figure_set.h"

// Sine and cosine of an angle in 6-degree units, taken in double precision from whole degrees.
// A frame asks for the same few angles frame after frame, so the last ones are remembered, known
// again by the angle itself.
struct UnitsSinCos {
    double sin;
    double cos;
};
static const UnitsSinCos& SinCosUnits(int angle) {
    struct Remembered {
        int angle;
        bool known;
        UnitsSinCos values;
    };
    static Remembered remembered[64] = {};
    Remembered& slot = remembered[static_cast<unsigned>(angle) % 64];
    if (!slot.known || slot.angle != angle) {
        const double radians = 6.0 * angle * std::numbers::pi / 180.0;
        slot = {angle, true, {std::sin(radians), std::cos(radians)}};
    }
    return slot.values;
}
static double SinUnits(int angle) {
    return SinCosUnits(angle).sin;
}
static double CosUnits(int angle) {
    return SinCosUnits(angle).cos;
}

JointPoint SegmentEnd(JointPoint start, int angle, int length) {
    const double endX = start.x + length * SinUnits(angle);
    const double endY = start.y - length * CosUnits(angle);
    return {static_cast<int>(endX), static_cast<int>(endY)};
}

FigureJoints ComputeJoints(int headX, int headY, int neckAngle, int bodyAngle,
                           int upperRightLegAngle, int upperLeftLegAngle, int upperRightArmAngle,
                           int upperLeftArmAngle, int neckLength, int limbLength) {
    FigureJoints joints;
    joints.shoulder = SegmentEnd({headX, headY}, neckAngle, neckLength);
    joints.hip = SegmentEnd(joints.shoulder, bodyAngle, limbLength);
    joints.rightKnee = SegmentEnd(joints.hip, upperRightLegAngle, limbLength);
    joints.leftKnee = SegmentEnd(joints.hip, upperLeftLegAngle, limbLength);
    joints.rightElbow = SegmentEnd(joints.shoulder, upperRightArmAngle, limbLength);
    joints.leftElbow = SegmentEnd(joints.shoulder, upperLeftArmAngle, limbLength);
    return joints;
}

// A body-part image hangs down from its top-left corner, so turning it by 6A + 180 degrees lays
// its downward axis along a segment of angle A. An empty slot draws nothing.
static void DrawPart(FigureSlot slot, JointPoint joint, int angle) {
    const std::shared_ptr<const Image>& image = figureSet.Get(slot);
    SetRotation(6.0 * angle + 180.0);
    if (image) DrawImage(image, joint.x, joint.y);
    SetRotation(0);
}

// The hand floor rule keeps hands above the floor line: each hand below it lifts the head point
// of the current frame by 3 pixels and nudges it sideways, whatever row is being drawn.
static void ApplyHandFloorRule(JointPoint elbow, int lowerArmAngle, int limbLength) {
    const double handY = elbow.y - limbLength * CosUnits(lowerArmAngle);
    if (handY > handFloorY) {
        PoseTable[currentRow][Column::headY] -= 3;
        PoseTable[currentRow][Column::headX] += RandomInt(-1, 1);
    }
}

void DrawFigure(int headX, int headY, int neckAngle, int bodyAngle, int upperRightLegAngle,
                int upperLeftLegAngle, int lowerRightLegAngle, int lowerLeftLegAngle,
                int upperRightArmAngle, int upperLeftArmAngle, int lowerRightArmAngle,
                int lowerLeftArmAngle, int neckLength, int limbLength) {
    const FigureJoints joints =
        ComputeJoints(headX, headY, neckAngle, bodyAngle, upperRightLegAngle, upperLeftLegAngle,
                      upperRightArmAngle, upperLeftArmAngle, neckLength, limbLength);
    const JointPoint head = {headX, headY};

    // The neck line runs to the untruncated end, so it may miss the shoulder by a pixel.
    DrawLine(headX, headY, headX + neckLength * SinUnits(neckAngle),
             headY - neckLength * CosUnits(neckAngle));
    DrawPart(FigureSlot::neck, head, neckAngle);
    DrawPart(FigureSlot::leg1, joints.hip, upperRightLegAngle);
    DrawPart(FigureSlot::leg1r, joints.hip, upperLeftLegAngle);
    DrawPart(FigureSlot::leg2, joints.rightKnee, lowerRightLegAngle);
    DrawPart(FigureSlot::leg2r, joints.leftKnee, lowerLeftLegAngle);
    DrawPart(FigureSlot::arm1r, joints.shoulder, upperRightArmAngle);
    DrawPart(FigureSlot::arm1, joints.shoulder, upperLeftArmAngle);
    DrawPart(FigureSlot::body1, joints.shoulder, bodyAngle);
    DrawPart(FigureSlot::arm2r, joints.rightElbow, lowerRightArmAngle);
    DrawPart(FigureSlot::arm2, joints.leftElbow, lowerLeftArmAngle);
    SetColour(255, 255, 255);
    if (const auto& image = figureSet.Get(FigureSlot::head)) {
        DrawImage(image, headX - 8, headY - 8);
    }

    ApplyHandFloorRule(joints.rightElbow, lowerRightArmAngle, limbLength);
    ApplyHandFloorRule(joints.leftElbow, lowerLeftArmAngle, limbLength);
}

void DrawFrameAt(int row, int x, int y) {
    const PoseRow& pose = PoseTable[row];
    DrawFigure(x, y, pose[Column::neckAngle], pose[Column::bodyAngle],
               pose[Column::upperRightLegAngle], pose[Column::upperLeftLegAngle],
               pose[Column::lowerRightLegAngle], pose[Column::lowerLeftLegAngle],
               pose[Column::upperRightArmAngle], pose[Column::upperLeftArmAngle],
               pose[Column::lowerRightArmAngle], pose[Column::lowerLeftArmAngle],
               pose[Column::neckLength], pose[Column::limbLength]);
}

void DrawFrame(int row) {
    DrawFrameAt(row, PoseTable[row][Column::headX], PoseTable[row][Column::headY]);
}
