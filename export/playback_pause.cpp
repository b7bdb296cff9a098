// The counting pause.
#include "export/playback_pause.h"

#include "platform/input.h"

std::int32_t pauseCounter = 1;

void ResetPlaybackPause() {
    pauseCounter = 1;
}

// The count runs in a register and is stored back at the end. The empty asm statement tells the
// compiler the counter may have changed behind its back after every step, so it cannot fold the
// loop into its result: all 90,000,000 steps are really performed, at about one step per clock
// cycle rather than one per memory round trip.
void PlaybackPause() {
    NoteBusyStep();
    std::int32_t counter = pauseCounter;
    do {
        counter++;
        if (counter > 90000000) counter = 1;
        asm volatile("" : "+r"(counter));
    } while (counter > 1);
    pauseCounter = counter;
}
