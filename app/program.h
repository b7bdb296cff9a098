// The whole program from start-up to exit, in its steps: the window and figure set 1, the title
// screen, the editor started from the title's seed, and the editor loop. The benchmarks and the
// tests take the same steps; ResetProgramState puts the program back as a process starts it, so
// one process may run it again and again.
#pragma once

#include <cstdint>

#include "platform/window.h"

// Removes what killed writes left in the working directory, opens the window at `windowScale`
// (1 to largestWindowScale, or the desktop's) and loads figure set 1. A file that cannot be
// loaded leaves its slot empty; the user hears which one and why, on stderr and on the status
// line. False when no window can be had.
bool OpenWindowAndFirstSet(int windowScale = desktopWindowScale);
// Starts the editor from a seed of the run's random numbers: the seed taken, the click that left
// the title forgotten, the canvas cleared and the pose table filled (its neck length drawn).
void StartEditor(std::int32_t seed);

// Returns the process's exit code: 0 when the user ends it, 1 when no window could be opened.
// The window is shown at `windowScale` (1 to largestWindowScale) or at the desktop's.
int RunProgram(int windowScale = desktopWindowScale);

// Puts every piece of program-wide state back as the process started with it, each module's
// through that module's own reset. The window stays open, and the headless back end's script
// is the test's to set.
void ResetProgramState();
