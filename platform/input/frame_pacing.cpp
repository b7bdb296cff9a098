// The frame schedule of the real back ends (frame_pacing.h).
#include "platform/input/frame_pacing.h"

#include <cmath>

#include "platform/window.h"

static constexpr double frameMillis = 1000.0 / framesPerSecond;
static double nextFrameMillis = 0;

void StartFrameSchedule(double nowMillis) {
    nextFrameMillis = nowMillis + frameMillis;
}

// A frame that comes on time starts at its scheduled moment, so the frames keep their pace
// however long each one's work took; a late one starts now.
unsigned FrameSleepMillis(double nowMillis) {
    double frameStart = nowMillis;
    unsigned sleepMillis = 0;
    if (nowMillis < nextFrameMillis) {
        sleepMillis = static_cast<unsigned>(std::ceil(nextFrameMillis - nowMillis));
        frameStart = nextFrameMillis;
    }
    nextFrameMillis = frameStart + frameMillis;
    return sleepMillis;
}
