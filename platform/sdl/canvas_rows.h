// Copying a rectangle of the canvas into a window's 32-bit pixel buffer, shared by the two ways
// the SDL back end presents: the canvas holds R, G, B, A bytes, and X servers mostly want
// B, G, R, x, so rows are copied as they are or with red and blue trading places.
#pragma once

#include "platform/canvas.h"

// Copies `rect` of the canvas to the same place in `target`, whose rows are `pitch` bytes apart
// and whose pixels are 4 bytes.
void CopyCanvasRect(const PixelRect& rect, unsigned char* target, int pitch, bool swapRedBlue);
