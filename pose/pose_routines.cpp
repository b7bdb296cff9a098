// Settling, resetting and randomly varying one pose row.
#include "pose/pose_routines.h"

#include "platform/random.h"
#include "pose/pose_table.h"

// One unit toward the goal; each test reads the value as the one before left it.
static void StepToward(std::int32_t& value, std::int32_t goal) {
    if (value < goal) value++;
    if (value > goal) value--;
}

void SettlePose(int row) {
    PoseRow& pose = PoseTable[row];
    StepToward(pose[Column::headX], pose[Column::targetX]);
    StepToward(pose[Column::headY], pose[Column::targetY]);
    for (int column = Column::firstAngle; column <= Column::lastAngle; column++) {
        StepToward(pose[column], RestAngle(column));
    }
}

void ResetStance() {
    for (int i = 1; i <= 20; i++) VariationRange[i] = DefaultVariationRange[i];
    PoseRow& pose = PoseTable[currentRow];
    pose[Column::targetX] = 70;
    pose[Column::headX] = 450;
    pose[Column::headY] = 150;
    pose[Column::targetY] = 150;
    for (int step = 0; step < 48; step++) SettlePose(currentRow);
}

void VaryPose(int row) {
    PoseRow& pose = PoseTable[row];
    // Column k draws from entries 2k - 7 and 2k - 6; the last angle column wraps round to 1 and 2.
    for (int column = Column::firstAngle; column < Column::lastAngle; column++) {
        pose[column] += RandomInt(-VariationRange[2 * column - 7], VariationRange[2 * column - 6]);
    }
    pose[Column::lastAngle] += RandomInt(-VariationRange[1], VariationRange[2]);
}
