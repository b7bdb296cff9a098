// The title screen shown once at start-up, until a mouse button is down or Enter is hit. The
// number of title frames shown becomes the seed of the run's random numbers.
#pragma once

#include <cstdint>

// Counts the title frames, wrapping from 100000 to 1; 0 at program start.
extern std::int32_t titleCounter;

void RunTitleScreen();
// titleCounter back to 0.
void ResetTitleScreen();
