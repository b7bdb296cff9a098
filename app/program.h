// The whole program from start-up to exit: window, figure set 1, title screen, seed, pose table
// and the editor loop.
#pragma once

#include <cstdint>

#include "platform/window.h"

// Returns the process's exit code: 0 when the user ends it, 1 when no window could be opened.
// The window is shown at `windowScale` (1 to largestWindowScale) or at the desktop's.
int RunProgram(int windowScale = desktopWindowScale);

// The same at the desktop's scale, but the title counts as left after `titleCount` frames however
// long it is shown, so the run's random numbers (the neck's length among them) are the same in
// every run. Only the measuring tools start the program this way, never a user.
int RunProgramWithTitleCount(std::int32_t titleCount);
