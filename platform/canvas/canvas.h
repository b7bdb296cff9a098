// The software back buffer of 1022 x 720 RGBA pixels that every drawing operation writes into.
// A flip hands it to the window back end unchanged, so it keeps its content across a flip and a
// read-back is a plain copy. What the back ends present from is in canvas_present.h.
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

// Back to the canvas the program starts with: all black, a white colour, no rotation, nothing
// recorded. Where the canvas keeps its own copy of the presented picture, that is black again
// too; a back end's own picture (canvas_present.h) still shows what it showed, so the next
// present compares the whole window with it.
void ResetCanvas();

// Exactly the rectangle asked for, alpha 255 everywhere; pixels outside the window are black.
Image ReadBack(int x, int y, int width, int height);
