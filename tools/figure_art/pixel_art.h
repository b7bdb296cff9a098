// The drawing helpers that every shipped character is made with: colours and their tones, body
// parts as shaded strips of coloured bands, small pixel maps, outlines and compositing. Pixels
// are either fully opaque or fully transparent, so the figure keeps hard edges under the mask.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/image.h"

struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

// A colour from 0xRRGGBB.
constexpr Colour Hex(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb)};
}

// What a pattern puts on a band's pixels besides the band colour.
enum class Pattern {
    solid,
    stripes,     // every period-th row along the part in the accent colour (plates, wraps)
    checker,     // a two-colour checkerboard (chain mail)
    centreLine,  // a two-pixel line down the middle (seams, a spine)
    rivets,      // a pair of accent dots every period rows, near both edges
    panel,       // an inset rectangle in the accent colour (a screen, a buckle)
    cross,       // an upright cross in the accent colour (an emblem)
    ribs,        // every third row left open except for a spine down the middle
    twinBones,   // the middle left open, leaving two thin bones side by side
};

// One stretch of a part along its length, in pixels of the large figure's part image.
struct Band {
    double end = 0;            // where the band ends; it starts where the one before ended
    Colour colour;             // the fill
    double widthTop = 1.0;     // width at the band's start, as a share of the part's width
    double widthBottom = 1.0;  // width at the band's end
    Pattern pattern = Pattern::solid;
    Colour accent;
    int period = 3;
};

// The look of one body part: its width, its length on the large figure, how round its two ends
// are (share of the half width: 0 square, 1 a full half circle) and its bands from top to bottom.
struct PartLook {
    double width = 8;
    double length = 44;
    double roundTop = 1.0;
    double roundBottom = 1.0;
    std::vector<Band> bands;
};

struct Point {
    double x = 0;
    double y = 0;
};

// Where a part is laid: along the axis from start to end, width pixels wide. A hinge keeps the
// corner at the part's left edge (seen with the part hanging down) square at that end, so a part
// whose left edge lies on its joint always covers the joint, however far the joint bends.
struct StripPlacement {
    Point start;
    Point end;
    double width = 8;
    bool hingeAtStart = false;
    bool hingeAtEnd = false;
};

// How edges and light look for one character.
struct Lighting {
    double gloss = 0.3;          // how far the lit side is mixed toward white
    double shadow = 0.72;        // the shaded side's brightness
    double outlineShade = 0.45;  // the outline's brightness, a share of the colour it borders
    bool fixedOutline = false;   // a rim colour instead of a darker tone
    Colour outline;              // the rim colour when fixedOutline is set
};

// The colour t of the way from a to b.
Colour Mix(Colour a, Colour b, double t);
// Every channel times k, kept within 0..255.
Colour Scale(Colour c, double k);

// Whether (x, y) lies inside the image and is opaque.
bool IsOpaque(const Image& image, int x, int y);
// The colour of a pixel; black outside the image.
Colour ColourAt(const Image& image, int x, int y);
// Sets a pixel to an opaque colour; nothing outside the image.
void PutPixel(Image& image, int x, int y, Colour colour);

// Lays a part along a placement: bands, patterns and side lighting, into a layer of its own.
void DrawStrip(Image& layer, const StripPlacement& where, const PartLook& look,
               const Lighting& light);

// One character and colour of a pixel map; '.' is always transparent.
struct PaletteKey {
    char key;
    Colour colour;
};

// Draws a pixel map (rows of equal length) with its top-left at (x, y).
void DrawPixelMap(Image& layer, int x, int y, const std::vector<std::string_view>& rows,
                  const std::vector<PaletteKey>& palette);

// Turns every opaque pixel that borders a transparent one (or the layer's edge) into outline.
void OutlineEdges(Image& layer, const Lighting& light);

// Leaves only the pixels with left <= x < right and top <= y < bottom.
void KeepInside(Image& layer, int left, int top, int right, int bottom);

// Copies the opaque pixels of src onto dst with src's top-left at (x, y).
void CopyOpaque(Image& dst, const Image& src, int x, int y);

// The image scaled up by a whole factor, each pixel a factor x factor block.
Image ScaleUp(const Image& image, int factor);
