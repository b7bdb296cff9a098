// Presenting an X11 window from a shared-memory image of the program's own, without the round
// trip to the X server that SDL's window surface makes after every present.
#pragma once

#include <SDL.h>

#include "platform/canvas/canvas_present.h"

// Takes over presenting for the window when it is an X11 window on a server that shares memory
// with the program (a local one) and shows 8 bits a channel in 32-bit pixels, its image of the
// window at `scale` becoming the window's picture (PresentScaledFrom); false when it is not, and
// SDL's window surface presents as before.
bool StartShmPresent(SDL_Window* window, int scale = 1);

// Shows what changed on the canvas since the last present (TakeScaledChanges) in the window taken
// over by StartShmPresent; the whole canvas when `wholeWindow` (at first and after an expose).
void ShmPresentChanges(bool wholeWindow);

// Reads what the X server has sent (one read) and drops the shared image's completion events at
// the head of what came; false when no other event waits, so SDL has nothing to take.
bool ShmOtherEventsWaiting();
// Says that SDL or a call with an answer used the X connection, so the next look at it reads it
// whatever a look at the socket says.
void NoteShmConnectionUsed();
