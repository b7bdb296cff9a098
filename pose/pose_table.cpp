// The pose table and its companions, and their start-up values.
#include "pose/pose_table.h"

#include "platform/random.h"
#include "pose/pose_routines.h"

PoseGrid PoseTable{};
PoseGrid ClipTable{};
VariationTable VariationRange{};
VariationTable DefaultVariationRange{};
std::int32_t currentRow = 1;

// The standing pose, columns 5 to 14 in order.
static constexpr std::array<std::int32_t, 10> restAngles = {32, 30, 35, 25, 28, 33, 25, 35, 26, 32};

// Row 1's angles before settling; none is more than 10 steps from its rest value.
static constexpr std::array<std::int32_t, 10> startAngles = {35, 25, 25, 28, 33,
                                                             25, 35, 35, 26, 32};

std::int32_t RestAngle(int column) {
    return restAngles[column - Column::firstAngle];
}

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
