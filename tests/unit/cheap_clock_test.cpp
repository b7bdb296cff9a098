// The cheap clock that input bookkeeping stamps its batches with: it must keep pace with the
// precise clock to within a tick of the system timer, or a busy stretch would be misjudged.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/input/input_bookkeeping.h"

namespace {

std::int64_t PreciseMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A tick of the coarse clock is 1 to 10 ms on the systems that have one.
constexpr std::int64_t tickMicros = 10000;

// In microseconds, on the precise clock's scale, never ahead of it and never behind by more than
// a tick; and it goes forward with real time, whatever stretch passes.
TEST(CheapClock, KeepsPaceWithThePreciseClock) {
    for (int sleepMillis : {0, 5, 20, 50}) {
        const std::int64_t cheapBefore = CheapClockMicros();
        const std::int64_t preciseBefore = PreciseMicros();
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepMillis));
        const std::int64_t preciseAfter = PreciseMicros();
        const std::int64_t cheapAfter = CheapClockMicros();
        EXPECT_LE(cheapBefore, preciseBefore) << sleepMillis;
        EXPECT_GT(cheapBefore, preciseBefore - tickMicros) << sleepMillis;
        EXPECT_GE(cheapAfter, cheapBefore) << sleepMillis;
        const std::int64_t cheapSpan = cheapAfter - cheapBefore;
        const std::int64_t preciseSpan = preciseAfter - preciseBefore;
        EXPECT_GT(cheapSpan, preciseSpan - tickMicros) << sleepMillis;
        EXPECT_LT(cheapSpan, preciseSpan + tickMicros) << sleepMillis;
    }
}

}  // namespace
