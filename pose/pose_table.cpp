// The pose table and its companions, and the standing pose that settling walks toward.
#include "pose/pose_table.h"

PoseGrid PoseTable{};
PoseGrid ClipTable{};
VariationTable VariationRange{};
VariationTable DefaultVariationRange{};
std::int32_t currentRow = 1;

// The standing pose, columns 5 to 14 in order.
static constexpr std::array<std::int32_t, 10> restAngles = {32, 30, 35, 25, 28, 33, 25, 35, 26, 32};

void ResetPoseState() {
    PoseTable = {};
    ClipTable = {};
    VariationRange = {};
    DefaultVariationRange = {};
    currentRow = 1;
}

std::int32_t RestAngle(int column) {
    return restAngles[column - Column::firstAngle];
}
