// The pose table's start-up values. Filling the table ends with a reset to the standing pose,
// so this builds on the pose routines and lives apart from the table itself.
#include "platform/random.h"
#include "pose/pose_routines.h"
#include "pose/pose_table.h"

// Row 1's angles before settling; none is more than 10 steps from its rest value.
static constexpr std::array<std::int32_t, 10> startAngles = {35, 25, 25, 28, 33,
                                                             25, 35, 35, 26, 32};

void InitPoseTable() {
    ClipTable = {};
    PoseTable = {};
    VariationRange = {};
    DefaultVariationRange = {};

    PoseRow& first = PoseTable[firstFrameRow];
    for (int column = Column::firstAngle; column <= Column::lastAngle; column++) {
        first[column] = startAngles[column - Column::firstAngle];
    }
    first[Column::neckLength] = RandomInt(7, 20);
    first[Column::limbLength] = 40;

    for (int i = 1; i <= 20; i++) DefaultVariationRange[i] = 1;

    // currentRow is 1 here, so the reset settles the first frame.
    ResetStance();

    for (int row = firstFrameRow + 1; row <= lastFrameRow; row++) {
        for (int column = 0; column <= Column::limbLength; column++) {
            PoseTable[row][column] = first[column];
        }
    }
}
