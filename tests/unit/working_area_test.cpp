// The working-area clamp that the editor loop applies to the current head point every frame.
#include <gtest/gtest.h>

#include "app/editor_loop.h"
#include "pose/pose_table.h"

namespace {

struct ClampCase {
    int headX, headY;
    int wantX, wantY;
};

TEST(WorkingArea, ClampsTheCurrentHeadPoint) {
    // An overshoot does not stop at the nearest edge: x 901 goes to 70, just as 69 does, and y 361
    // goes to 160, while 900 and 360 stay.
    const std::array<ClampCase, 10> cases = {{
        {901, 150, 70, 150},
        {69, 150, 70, 150},
        {400, 361, 400, 160},
        {400, 69, 400, 70},
        {70, 70, 70, 70},
        {900, 360, 900, 360},
        {0, 0, 70, 70},  // an empty paste
        {-5000, 5000, 70, 160},
        {901, 361, 70, 160},
        {402, 150, 402, 150},
    }};
    for (const ClampCase& c : cases) {
        // The clamp takes no arguments and works on these globals, so each case sets them afresh.
        PoseTable = {};
        currentRow = 3;
        PoseTable[3][Column::headX] = c.headX;
        PoseTable[3][Column::headY] = c.headY;
        // 5 is below the lowest x kept, 70, so a clamp that also reached row 2 would change it.
        PoseTable[2][Column::headX] = 5;
        KeepHeadInWorkingArea();
        EXPECT_EQ(PoseTable[3][Column::headX], c.wantX) << c.headX << "," << c.headY;
        EXPECT_EQ(PoseTable[3][Column::headY], c.wantY) << c.headX << "," << c.headY;
        EXPECT_EQ(PoseTable[2][Column::headX], 5) << "other rows are left alone";
    }
}

}  // namespace
