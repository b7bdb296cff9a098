// The pose table: every pose of the run lives in one row of it, rows 1 to 9 being the nine
// animation frames. Beside it live the frame clipboard and the bounds of the random pose change.
// Everything here is program-wide and lasts from start-up to exit; nothing is saved.
#pragma once

#include <array>
#include <cstdint>

constexpr int poseRows = 100;
constexpr int poseColumns = 50;
constexpr int firstFrameRow = 1;
constexpr int lastFrameRow = 9;

// The named columns of a pose row. Angles are in units of 6 degrees (60 to the turn), never
// wrapped; positions and lengths are window pixels.
namespace Column {
constexpr int targetX = 1;
constexpr int targetY = 2;
constexpr int headX = 3;
constexpr int headY = 4;
constexpr int neckAngle = 5;
constexpr int bodyAngle = 6;
constexpr int upperRightLegAngle = 7;
constexpr int upperLeftLegAngle = 8;
constexpr int lowerLeftLegAngle = 9;
constexpr int lowerRightLegAngle = 10;
constexpr int upperRightArmAngle = 11;
constexpr int upperLeftArmAngle = 12;
constexpr int lowerRightArmAngle = 13;
constexpr int lowerLeftArmAngle = 14;
constexpr int neckLength = 22;
constexpr int limbLength = 23;

constexpr int firstAngle = neckAngle;
constexpr int lastAngle = lowerLeftArmAngle;
// Copy and paste move columns 0 to 21: everything but the two lengths and the unused tail.
constexpr int copiedCount = 22;
}  // namespace Column

using PoseRow = std::array<std::int32_t, poseColumns>;
using PoseGrid = std::array<PoseRow, poseRows>;
using VariationTable = std::array<std::int32_t, 22>;

extern PoseGrid PoseTable;
// Row 1, columns 0 to 21, hold the copied frame; a paste before any copy pastes zeros.
extern PoseGrid ClipTable;
// Entries 1 to 20 bound the random change of each angle column (see VaryPose).
extern VariationTable VariationRange;
extern VariationTable DefaultVariationRange;
// The frame the editor shows and changes; 1 from program start, changed only by the frame buttons.
extern std::int32_t currentRow;

// Every table back to zeros and currentRow to 1, as before InitPoseTable.
void ResetPoseState();

// The rest value of each angle column, the standing pose that settling walks toward.
std::int32_t RestAngle(int column);

// Fills the tables at start-up: nine identical standing frames at (402, 150). Draws the run's one
// random neck length, so the generator must be seeded first. It ends with ResetStance and is
// defined beside the pose routines, in pose_start.cpp.
void InitPoseTable();
