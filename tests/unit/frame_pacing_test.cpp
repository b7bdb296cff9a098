// The frame schedule of the real back ends: frames on time keep a pace of 60 a second however
// long their work took, and a late frame starts the schedule afresh instead of rushing to catch
// up.
#include "platform/input/frame_pacing.h"

#include <gtest/gtest.h>

namespace {

struct Flip {
    double nowMillis;      // when the flip asks
    unsigned sleepMillis;  // how long it must sleep
};

TEST(FramePacing, SleepsToEachFrameTimeAndStartsAfreshAfterALateFrame) {
    StartFrameSchedule(1000.0);  // the first flip's frame is due at 1016.67
    const Flip flips[] = {
        {1000.0, 17},  // no work at all: the whole frame, and the next one is due at 1033.33
        {1020.0, 14},  // work of 3.33 ms: the pace holds, the next one is due at 1050
        {1051.0, 0},   // a millisecond late: the schedule starts from now, next due at 1067.67
        {1067.0, 1},   // a fraction of a millisecond left rounds up
        {1200.0, 0},   // far behind: no sleep, and no burst of short frames after it
        {1201.0, 16},  // due at 1216.67
    };
    for (const Flip& flip : flips) {
        EXPECT_EQ(FrameSleepMillis(flip.nowMillis), flip.sleepMillis) << "at " << flip.nowMillis;
    }
}

}  // namespace
