// The whole program from start-up to exit: window, figure set 1, title screen, seed, pose table
// and the editor loop.
#pragma once

// Returns the process's exit code: 0 when the user ends it, 1 when no window could be opened.
int RunProgram();
