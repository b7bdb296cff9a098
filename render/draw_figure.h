// Turning one pose into joint positions and drawing the body-part images of the current figure
// set along them. Besides drawing, DrawFigure has one side effect, the hand floor rule: a hand
// below the floor line lifts the head point of row currentRow, whatever row is drawn.
#pragma once

// The largest y that a hand may reach without triggering the hand floor rule.
constexpr double handFloorY = 288.0;

struct JointPoint {
    int x = 0;
    int y = 0;
};

// Every joint of a pose: integer points, each segment's end truncated toward zero and used as the
// start of its children.
struct FigureJoints {
    JointPoint shoulder, hip, rightKnee, leftKnee, rightElbow, leftElbow;
};

// The end of a segment from (x, y) with angle (6-degree units) and length, truncated toward zero.
JointPoint SegmentEnd(JointPoint start, int angle, int length);

// The joints of a pose, computed before anything is drawn.
FigureJoints ComputeJoints(int headX, int headY, int neckAngle, int bodyAngle,
                           int upperRightLegAngle, int upperLeftLegAngle, int upperRightArmAngle,
                           int upperLeftArmAngle, int neckLength, int limbLength);

// Draws the figure with the current colour (the head in white) and leaves the rotation 0 and the
// colour white. Neither clears nor flips.
void DrawFigure(int headX, int headY, int neckAngle, int bodyAngle, int upperRightLegAngle,
                int upperLeftLegAngle, int lowerRightLegAngle, int lowerLeftLegAngle,
                int upperRightArmAngle, int upperLeftArmAngle, int lowerRightArmAngle,
                int lowerLeftArmAngle, int neckLength, int limbLength);

// Draws pose row `row` at its own head point.
void DrawFrame(int row);
// Draws pose row `row` with its head point replaced by (x, y), as the sprite sheet does.
void DrawFrameAt(int row, int x, int y);
