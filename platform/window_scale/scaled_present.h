// Presenting the canvas at a whole-number scale: every drawing-area pixel becomes a block of
// scale x scale pixels (nearest, nothing blended) of the window's own picture, and only the
// rectangle that changed is scaled. Every window back end presents through here.
#pragma once

#include "platform/canvas/canvas_present.h"

// Copies `rect` of a picture of 4-byte pixels whose rows are `sourcePitch` bytes apart into
// `target`, each pixel as a scale x scale block: source pixel (x, y) covers target pixels
// [scale x, scale x + scale) x [scale y, scale y + scale). The pixels go as they are.
void CopyScaledRect(const unsigned char* source, int sourcePitch, const PixelRect& rect, int scale,
                    unsigned char* target, int targetPitch);

// Hands the canvas the window's picture at `scale`: `window` is windowWidth * scale x
// windowHeight * scale pixels laid out as CopyCanvasRect writes. At scale 1 the canvas writes its
// changes straight into it; otherwise into a drawing-area-sized picture kept here, from which the
// changes are scaled into the window's. Called again when the window's picture moves or the
// scale changes; the caller then presents the whole window.
void PresentScaledFrom(const PresentedPicture& window, int scale);

// The canvas's changes since the last present (TakeChangedRect), or all of it when
// `wholeWindow`, brought into the window's picture; the rectangle to show, in window pixels,
// is empty when nothing changed.
PixelRect TakeScaledChanges(bool wholeWindow);
