// The software back buffer of 1022 x 720 RGBA pixels that every drawing operation writes into.
// A flip hands it to the window back end unchanged, so it keeps its content across a flip and a
// read-back is a plain copy. The canvas also tracks which pixels changed since the last present,
// so a back end can copy only that region to the screen.
#pragma once

#include <memory>
#include <string_view>

#include "platform/image.h"

constexpr int windowWidth = 1022;
constexpr int windowHeight = 720;

// Pixel (x, y) covers [x, x+1) x [y, y+1). Positions and sizes passed as doubles round to the
// nearest whole pixel, halves upwards (floor(v + 0.5)), for text, rectangles and line ends; image
// positions are used as they are by the sampling rules. Tinting rounds too: a channel c under
// colour k becomes (c * k + 127) / 255, so white leaves image pixels unchanged.

// A rectangle of whole pixels; empty when width or height is 0.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Fills the whole back buffer with opaque black.
void ClearCanvas();
// The colour for text, lines and rectangles; image pixels are multiplied by it (0 to 255 each).
void SetColour(int red, int green, int blue);
// Images are turned clockwise by this many degrees about their top-left corner.
void SetRotation(double degrees);

// Text in the 8 x 16 cell font; characters 32..127 advance 8 pixels, others draw nothing.
void DrawText(std::string_view text, double x, double y);
// Fills width x height pixels from the top-left pixel (x, y) in the current colour.
void DrawFilledRect(double x, double y, double width, double height);
// A one pixel line between the rounded end points, both end pixels drawn.
void DrawLine(double x1, double y1, double x2, double y2);
// The whole image at its own size, top-left corner at (x, y), turned by the current rotation,
// masked at alpha 128 and tinted by the current colour.
void DrawImage(const Image& image, double x, double y);
// The same for an image that nobody changes once it is shared: the canvas keeps a reference to it
// instead of a copy, and knows it again by its address, so redrawing it costs no comparison.
void DrawImage(const std::shared_ptr<const Image>& image, double x, double y);
// The whole image stretched into the rectangle: bilinear when the image is filtered, nearest
// otherwise; masked and tinted like DrawImage, never rotated.
void DrawImageStretched(const Image& image, double x, double y, double width, double height);

// Exactly the rectangle asked for, alpha 255 everywhere; pixels outside the window are black.
Image ReadBack(int x, int y, int width, int height);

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
