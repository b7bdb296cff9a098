// The whole program from start-up to exit: window, figure set 1, title screen, seed, pose table
// and the editor loop.
#pragma once

#include "platform/window.h"

// Returns the process's exit code: 0 when the user ends it, 1 when no window could be opened.
// The window is shown at `windowScale` (1 to largestWindowScale) or at the desktop's.
int RunProgram(int windowScale = desktopWindowScale);
