// The judging of a click by when the program took it: each case is a timeline of batches of
// events, as a window back end takes them, and the left button's state after each batch.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/input/input_bookkeeping.h"

namespace {

// One batch: taken at `micros` on the back end's clock, the first of a frame when a flip came
// before it, after a busy step when one ran since the batch before, with its button changes
// ('p' a press of the left button, 'r' its release, in that order), and whether the button then
// counts as down.
struct Batch {
    std::int64_t micros;
    bool afterFlip;
    bool afterBusyStep;
    std::string changes;
    bool down;
};

struct Timeline {
    const char* name;
    std::vector<Batch> batches;
};

void PrintTo(const Timeline& t, std::ostream* out) {
    *out << t.name;
}

class InputBookkeeping : public ::testing::TestWithParam<Timeline> {
protected:
    void TearDown() override { ResetInputState(); }
};

TEST_P(InputBookkeeping, ButtonStateFollowsTheTimeline) {
    ResetInputState();
    for (const Batch& batch : GetParam().batches) {
        if (batch.afterBusyStep) NoteBusyStep();
        if (batch.afterFlip) NoteFrameShown();
        StartTakingEvents(batch.micros);
        for (const char change : batch.changes) TakeButtonChange(mouseLeft, change == 'p');
        EXPECT_EQ(AnyButtonDown(), batch.down) << "after the batch at " << batch.micros << " us";
    }
}

constexpr bool flip = true;
constexpr bool busy = true;
constexpr bool down = true;

INSTANTIATE_TEST_SUITE_P(
    Timelines, InputBookkeeping,
    ::testing::Values(
        // Pressed and released between two frames: down for every query of the frame that took
        // it, and for no other, also when that frame or the next is short.
        Timeline{"QuickTapCountsForItsFrameOnly",
                 {{0, flip, !busy, "pr", down},
                  {9000, !flip, !busy, "", down},
                  {16700, flip, !busy, "", !down}}},
        Timeline{"QuickTapInAShortFrameCountsForItsFrameOnly",
                 {{0, flip, !busy, "pr", down}, {4000, flip, !busy, "", !down}}},
        // A press taken at a frame's start and let go before the next, after a late wake-up
        // shortened that frame: the next frame sees the button up.
        Timeline{"OneFramePressAfterALateWakeUpCountsOnce",
                 {{8000, flip, !busy, "p", down}, {16700, flip, !busy, "r", !down}}},
        // A frame held up a third of a second still sees the tap; one held up far too long lets
        // it go mid-frame.
        Timeline{"QuickTapInAFrameHeldUpEndsAfterTheLongestTap",
                 {{0, flip, !busy, "pr", down},
                  {340000, !flip, !busy, "", down},
                  {999000, !flip, !busy, "", down},
                  {1000000, !flip, !busy, "", !down}}},
        // Taken during a frame's pass, after some of its controls were asked: held back to the
        // next frame, which it counts in alone.
        Timeline{"QuickTapDuringAPassCountsInTheNextFrameOnly",
                 {{0, flip, !busy, "", !down},
                  {3000, !flip, !busy, "pr", !down},
                  {9000, !flip, !busy, "", !down},
                  {16700, flip, !busy, "", down},
                  {25000, !flip, !busy, "", down},
                  {33400, flip, !busy, "", !down}}},
        // A press held back (already down for the back end's hold on the mouse) and let go
        // during the frame it counts in stays down until that frame ends.
        Timeline{"PressDuringAPassCountsUntilTheFrameItCountsInEnds",
                 {{0, flip, !busy, "", !down},
                  {3000, !flip, !busy, "p", down},
                  {16700, flip, !busy, "", down},
                  {25000, !flip, !busy, "r", down},
                  {33400, flip, !busy, "", !down}}},
        // A click made and let go while a busy step ran is not seen; one still held is.
        Timeline{"ClickDuringABusyStepIsNotSeen",
                 {{0, flip, !busy, "", !down}, {30000, flip, busy, "pr", !down}}},
        Timeline{"PressDuringABusyStepIsSeenUntilItsRelease",
                 {{0, flip, busy, "p", down},
                  {16700, flip, !busy, "", down},
                  {33400, flip, !busy, "r", !down}}},
        // Only the batch right after the busy step is judged so.
        Timeline{"QuickTapAfterTheBatchThatFollowedABusyStepCounts",
                 {{0, flip, busy, "", !down}, {16700, flip, !busy, "pr", down}}},
        // However long the machine kept the program from its next query, without a busy step a
        // quick tap still counts.
        Timeline{"QuickTapLongAfterTheLastFrameCounts",
                 {{0, flip, !busy, "", !down}, {250000, flip, !busy, "pr", down}}}),
    [](const ::testing::TestParamInfo<Timeline>& info) { return info.param.name; });

}  // namespace
