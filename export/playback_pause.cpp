// The counting pause.
#include "export/playback_pause.h"

volatile std::int32_t pauseCounter = 1;

void PlaybackPause() {
    do {
        pauseCounter = pauseCounter + 1;
        if (pauseCounter > 90000000) pauseCounter = 1;
    } while (pauseCounter > 1);
}
