// The back ends' side of the canvas: its pixels, the rectangle that changed since the last
// present, and the picture a back end presents from. The program above the platform draws and
// reads back through canvas.h and never includes this.
#pragma once

#include "platform/canvas/canvas.h"

// The back buffer itself, windowWidth * windowHeight * 4 bytes, for the back ends.
const unsigned char* CanvasPixels();
// The smallest rectangle whose pixels differ from those at the previous call, and forgets the
// difference; an empty rectangle when nothing changed. The back ends call it once per present.
PixelRect TakeChangedRect();

// Copies `rect` of the canvas to the same place in `target`, whose rows are `pitch` bytes apart
// and whose pixels are 4 bytes, as they are (R, G, B, A) or with red and blue swapped (B, G, R, A).
void CopyCanvasRect(const PixelRect& rect, unsigned char* target, int pitch, bool swapRedBlue);

// A window-sized picture of 4-byte pixels that a back end presents from and keeps, laid out as
// CopyCanvasRect writes.
struct PresentedPicture {
    unsigned char* pixels;
    int pitch;
    bool swapRedBlue;
};
// Hands the canvas the back end's picture, which it fills with the canvas at once: from then on
// TakeChangedRect compares the canvas with that picture and writes what changed into it, in
// place of a copy of its own. nullptr goes back to a copy of its own, made from the picture.
void PresentFrom(const PresentedPicture* picture);
