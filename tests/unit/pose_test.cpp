// The pose table's start values and the settle, reset and vary routines.
#include <gtest/gtest.h>

#include "platform/random.h"
#include "pose/pose_routines.h"
#include "pose/pose_table.h"

namespace {

// The angle each angle column rests at, in column order from Column::firstAngle, so a column's
// entry is found by subtracting firstAngle from it.
constexpr std::array<int, 10> restValues = {32, 30, 35, 25, 28, 33, 25, 35, 26, 32};

class PoseTest : public ::testing::Test {
protected:
    // The seed must come before InitPoseTable, which draws the neck length from the generator. Row
    // 1 is made current because ResetStance works on the current row.
    void SetUp() override {
        currentRow = 1;
        SeedRandom(1234);
        InitPoseTable();
    }
};

TEST_F(PoseTest, StartUpFillsNineIdenticalStandingFrames) {
    const PoseRow& first = PoseTable[1];
    EXPECT_EQ(first[Column::targetX], 70);
    EXPECT_EQ(first[Column::targetY], 150);
    EXPECT_EQ(first[Column::headX], 402);
    EXPECT_EQ(first[Column::headY], 150);
    for (int column = Column::firstAngle; column <= Column::lastAngle; column++) {
        EXPECT_EQ(first[column], restValues[column - Column::firstAngle]) << "column " << column;
    }
    EXPECT_GE(first[Column::neckLength], 7);
    EXPECT_LE(first[Column::neckLength], 20);
    EXPECT_EQ(first[Column::limbLength], 40);
    // Comparing whole rows includes the neck length, so one draw has to serve all nine frames
    // rather than one draw each.
    for (int row = 2; row <= 9; row++) EXPECT_EQ(PoseTable[row], first) << "row " << row;
    for (int row : {0, 10, 99}) EXPECT_EQ(PoseTable[row], PoseRow{}) << "row " << row;
    EXPECT_EQ(ClipTable[1], PoseRow{});
    for (int i = 1; i <= 20; i++) EXPECT_EQ(VariationRange[i], 1);
    EXPECT_EQ(VariationRange[0], 0);
    EXPECT_EQ(VariationRange[21], 0);
}

TEST_F(PoseTest, NeckLengthFollowsTheSeedAndCoversItsRange) {
    std::array<bool, 21> seen{};
    for (int seed = 0; seed < 400; seed++) {
        SeedRandom(seed);
        InitPoseTable();
        const int neck = PoseTable[1][Column::neckLength];
        ASSERT_GE(neck, 7);
        ASSERT_LE(neck, 20);
        // The neck length itself is the index, so the two assertions above also keep it inside the
        // 21 entries.
        seen[neck] = true;
        SeedRandom(seed);
        EXPECT_EQ(RandomInt(7, 20), neck) << "the neck length is the seed's first draw";
    }
    for (int neck = 7; neck <= 20; neck++) EXPECT_TRUE(seen[neck]) << neck;
}

TEST_F(PoseTest, SettleMovesEveryValueOneUnitTowardItsGoal) {
    PoseRow& pose = PoseTable[3];
    // At start-up headX is 402 and its goal, targetX, is 70, while headY already equals targetY.
    // This one assignment therefore puts the whole row at rest.
    pose[Column::headX] = pose[Column::targetX];
    const PoseRow before = pose;
    SettlePose(3);
    EXPECT_EQ(pose, before) << "a row at all its goals does not move";

    // The head's goals are the row's own target columns, and the angles' goals are their rest
    // values. The starts lie on both sides of the goals, so steps down and up are both checked.
    pose[Column::headX] = 100;  // target 70
    pose[Column::headY] = 140;  // target 150
    pose[Column::neckAngle] = 70;
    pose[Column::bodyAngle] = -5;
    SettlePose(3);
    EXPECT_EQ(pose[Column::headX], 99);
    EXPECT_EQ(pose[Column::headY], 141);
    EXPECT_EQ(pose[Column::neckAngle], 69);
    EXPECT_EQ(pose[Column::bodyAngle], -4);
    EXPECT_EQ(pose[Column::targetX], 70);
    EXPECT_EQ(pose[Column::targetY], 150);
}

TEST_F(PoseTest, SettleWalksBackThroughWholeTurns) {
    PoseTable[1][Column::neckAngle] = 70;  // draws like 10, rest 32
    // Settling compares plain numbers, not directions on the circle: 70 is above 32, so 37 steps
    // give 70 - 37 = 33.
    for (int step = 0; step < 37; step++) SettlePose(1);
    EXPECT_EQ(PoseTable[1][Column::neckAngle], 33);
    SettlePose(1);
    EXPECT_EQ(PoseTable[1][Column::neckAngle], 32) << "38 steps down, not 22 up";
}

struct ResetCase {
    int start;
    int afterFirst;
    int afterSecond;
};

// From 100 the rest value 32 is 68 away, so the first reset stops at 100 - 48 = 52 and the second
// arrives. From -40 it stops at 8. 81 is 49 away, one unit too far for a single reset, and stops
// at 33.
TEST_F(PoseTest, ResetStanceComesAtMost48UnitsCloser) {
    const std::array<ResetCase, 5> cases = {
        {{100, 52, 32}, {10, 32, 32}, {32, 32, 32}, {-40, 8, 32}, {81, 33, 32}}};
    for (const ResetCase& c : cases) {
        PoseTable[1][Column::neckAngle] = c.start;
        ResetStance();
        EXPECT_EQ(PoseTable[1][Column::neckAngle], c.afterFirst) << "from " << c.start;
        ResetStance();
        EXPECT_EQ(PoseTable[1][Column::neckAngle], c.afterSecond) << "from " << c.start;
    }
}

TEST_F(PoseTest, ResetStanceRestoresPositionFromAnywhere) {
    currentRow = 6;
    PoseRow& pose = PoseTable[6];
    for (int column = 0; column < Column::copiedCount; column++) pose[column] = 0;  // empty paste
    // The head is 498 units from 402 here and must return in one reset, so the limit of 48 that
    // holds for angles does not apply to position.
    pose[Column::headX] = 900;
    pose[Column::headY] = 360;
    // A value other than 1 shows which entries the reset writes and which it leaves.
    for (int& entry : VariationRange) entry = 7;
    ResetStance();
    EXPECT_EQ(pose[Column::targetX], 70);
    EXPECT_EQ(pose[Column::targetY], 150);
    EXPECT_EQ(pose[Column::headX], 402);
    EXPECT_EQ(pose[Column::headY], 150);
    for (int column = Column::firstAngle; column <= Column::lastAngle; column++) {
        EXPECT_EQ(pose[column], restValues[column - Column::firstAngle]);
    }
    for (int i = 1; i <= 20; i++) EXPECT_EQ(VariationRange[i], 1);
    EXPECT_EQ(VariationRange[0], 7) << "entries 0 and 21 are never written";
    EXPECT_EQ(pose[Column::neckLength], PoseTable[1][Column::neckLength]);
    // Rows 1 and 5 start identical, so they still match only if the reset of row 6 left both alone
    // or changed them alike.
    EXPECT_EQ(PoseTable[5], PoseTable[1]) << "only the current row changes";
}

TEST_F(PoseTest, VaryPoseMovesEachAngleByAtMostOne) {
    // One row for each angle column, with changes -1, 0 and +1 stored at indexes 0, 1 and 2.
    std::array<std::array<bool, 3>, 10> seen{};
    for (int round = 0; round < 300; round++) {
        // This has to be a copy, since VaryPose changes the row in place. Changes add up over the
        // rounds, so each round is measured from the row as the last one left it.
        const PoseRow before = PoseTable[2];
        VaryPose(2);
        const PoseRow& after = PoseTable[2];
        for (int column = 0; column < poseColumns; column++) {
            const int change = after[column] - before[column];
            if (column >= Column::firstAngle && column <= Column::lastAngle) {
                ASSERT_GE(change, -1);
                ASSERT_LE(change, 1);
                seen[column - Column::firstAngle][change + 1] = true;
            } else {
                ASSERT_EQ(change, 0) << "column " << column;
            }
        }
    }
    for (const auto& changes : seen) {
        EXPECT_TRUE(changes[0] && changes[1] && changes[2]) << "-1, 0 and +1 all occur";
    }
}

}  // namespace
