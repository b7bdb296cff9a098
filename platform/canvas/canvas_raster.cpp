// The raster operations of the canvas: the buffer and drawing state, and the pixels that text,
// rectangles, lines, turned and stretched images and read-backs touch. Each operation clips to
// the window and writes opaque pixels only (the mask rule), so the buffer's alpha is always 255.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/canvas/canvas_internal.h"
#include "platform/canvas/font8x16.h"

// Positions are pinned to +-2^28 pixels: far off the window, yet every sum of two stays an int
// and line arithmetic in 64 bits cannot overflow.
static constexpr double coordLimit = 268435456.0;

//----------------------------------------------------------------------------------
// State
//----------------------------------------------------------------------------------

// The canvas starts opaque black, with a white colour and no rotation.
static CanvasState MakeCanvasState() {
    CanvasState s;
    s.blackRow.assign(rowBytes, 0);
    for (std::size_t i = 3; i < rowBytes; i += 4) s.blackRow[i] = 255;
    s.pixels.resize(canvasBytes);
    for (int y = 0; y < windowHeight; y++) {
        std::memcpy(s.pixels.data() + y * rowBytes, s.blackRow.data(), rowBytes);
    }
    s.presented = s.pixels;
    s.colour[0] = s.colour[1] = s.colour[2] = s.colour[3] = 255;
    s.white = true;
    s.rotation = 0.0;
    s.clip = {0, 0, windowWidth, windowHeight};
    s.written = emptyBox;
    s.marksWrites = true;
    s.drawnRows = 0;
    s.touchedRows = 0;
    for (int ty = 0; ty < tilesDown; ty++) {
        for (int tx = 0; tx < tilesAcross; tx++) {
            s.drawn[ty][tx] = {0, 0, 0};
            s.touched[ty][tx] = {0, 0, 0};
        }
    }
    return s;
}

CanvasState canvas = MakeCanvasState();

// Channel value times the colour / 255, rounded, per channel. Only tinted image drawing reads
// them, so they are brought up to date there (text and shapes switch the colour far more often
// than a tinted image is drawn).
static std::uint8_t tint[3][256];
static std::uint8_t tintColour[3] = {0, 0, 0};
static bool tintFilled = false;

// Tint table of one channel: (value * k + 127) / 255 rounds to nearest, and k = 255 leaves every
// value as it was.
static void FillTint(std::uint8_t* table, int k) {
    for (int v = 0; v < 256; v++) table[v] = static_cast<std::uint8_t>((v * k + 127) / 255);
}

// Makes the tint tables follow the current colour, refilling only the channels that changed.
static void UpdateTint() {
    for (int c = 0; c < 3; c++) {
        if (tintFilled && tintColour[c] == canvas.colour[c]) continue;
        FillTint(tint[c], canvas.colour[c]);
        tintColour[c] = canvas.colour[c];
    }
    tintFilled = true;
}

// The back end's picture, when it keeps one, is left as it is: it is what the screen shows.
void ResetCanvas() {
    ResetFrameRecord();
    const bool backEndKeepsPicture = canvas.presented.empty();
    canvas = MakeCanvasState();
    tintFilled = false;
    if (backEndKeepsPicture) {
        canvas.presented = {};
        ClearBox({0, 0, windowWidth, windowHeight});
    }
}

//----------------------------------------------------------------------------------
// Helpers
//----------------------------------------------------------------------------------

// The part of [x0, x1) x [y0, y1) inside the window.
static PixelBox ClipToWindow(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    PixelBox b;
    b.x0 = static_cast<int>(std::max<std::int64_t>(x0, 0));
    b.y0 = static_cast<int>(std::max<std::int64_t>(y0, 0));
    b.x1 = static_cast<int>(std::min<std::int64_t>(x1, windowWidth));
    b.y1 = static_cast<int>(std::min<std::int64_t>(y1, windowHeight));
    return b;
}

// Positions round to the nearest whole pixel with halves going up (2.5 -> 3, -2.5 -> -2), the
// same for text, rectangles and line ends. NaN and far-off values are pinned to +-2^28.
static int RoundCoord(double v) {
    double r = std::floor(v + 0.5);
    if (!(r >= -coordLimit)) r = -coordLimit;
    if (r > coordLimit) r = coordLimit;
    return static_cast<int>(r);
}

// Writes a source pixel under the mask rule (alpha below 128 is not drawn), opaque and, when
// tinted, through the tint tables. Under a white colour the tint changes nothing, so the pixel is
// copied whole; callers decide once per image and bring the tables up to date first.
static void PutMasked(std::uint8_t* dst, const std::uint8_t* src, bool tinted) {
    if (src[3] < 128) return;
    std::uint8_t p[4];
    std::memcpy(p, src, 4);
    if (tinted) {
        p[0] = tint[0][p[0]];
        p[1] = tint[1][p[1]];
        p[2] = tint[2][p[2]];
    }
    p[3] = 255;
    std::memcpy(dst, p, 4);
}

// A row of untinted pixels under the mask rule, without a branch per pixel: each destination
// pixel becomes the opaque source pixel or stays, by a mask made from the source's alpha bit 7.
// The pixels are handled as words, the same on either byte order.
static void PutMaskedRow(std::uint8_t* __restrict dst, const std::uint8_t* __restrict src,
                         int count) {
    using Bytes = std::array<std::uint8_t, 4>;
    // The compiler's own bit cast: the standard library of the browser build has no std::bit_cast.
    static constexpr std::uint32_t opaque = __builtin_bit_cast(std::uint32_t, Bytes{0, 0, 0, 255});
    static constexpr int drawnShift =
        std::countr_zero(__builtin_bit_cast(std::uint32_t, Bytes{0, 0, 0, 128}));
    for (int i = 0; i < count; i++) {
        std::uint32_t s, d;
        std::memcpy(&s, src + 4 * i, 4);
        std::memcpy(&d, dst + 4 * i, 4);
        const std::uint32_t keep = 0u - ((s >> drawnShift) & 1u);
        d = ((s | opaque) & keep) | (d & ~keep);
        std::memcpy(dst + 4 * i, &d, 4);
    }
}

// Whether image pixels go through the tint, with the tables made ready when they do.
static bool PrepareTint() {
    if (canvas.white) return false;
    UpdateTint();
    return true;
}

// An image whose pixel vector does not match its size is treated as empty rather than read past.
static bool IsDrawable(const Image& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 4;
}

// Cosine and sine of the rotation, reduced modulo 360, exact at the right angles so unrotated
// and quarter-turned images land on whole pixels. A non-finite rotation counts as 0.
static void WorkOutCosSin(double degrees, double& c, double& s) {
    double r = std::isfinite(degrees) ? std::fmod(degrees, 360.0) : 0.0;
    if (r < 0) r += 360.0;
    if (r >= 360.0) r -= 360.0;
    if (r == 0.0) {
        c = 1.0, s = 0.0;
    } else if (r == 90.0) {
        c = 0.0, s = 1.0;
    } else if (r == 180.0) {
        c = -1.0, s = 0.0;
    } else if (r == 270.0) {
        c = 0.0, s = -1.0;
    } else {
        double radians = r * std::numbers::pi / 180.0;
        c = std::cos(radians);
        s = std::sin(radians);
    }
}

// The same, remembered for the last rotations: a frame turns each part by its own angle, and
// places every turned image twice (to know its box, then to draw it), so most rotations were
// worked out moments before. A rotation is known again by its bits.
static void RotationCosSin(double degrees, double& c, double& s) {
    struct Remembered {
        std::uint64_t bits;
        double c;
        double s;
        bool known;
    };
    static std::array<Remembered, 64> remembered{};
    std::uint64_t bits;
    std::memcpy(&bits, &degrees, sizeof bits);
    Remembered& slot = remembered[(bits * 0x9E3779B97F4A7C15u) >> 58];
    if (!slot.known || slot.bits != bits) {
        WorkOutCosSin(degrees, slot.c, slot.s);
        slot.bits = bits;
        slot.known = true;
    }
    c = slot.c;
    s = slot.s;
}

//----------------------------------------------------------------------------------
// Drawing state
//----------------------------------------------------------------------------------

// Each channel is pinned to 0..255.
void SetColour(int red, int green, int blue) {
    // All three in range, as they nearly always are, when no bit above the eighth is set.
    if (static_cast<unsigned>(red | green | blue) > 255u) {
        red = std::clamp(red, 0, 255);
        green = std::clamp(green, 0, 255);
        blue = std::clamp(blue, 0, 255);
    }
    canvas.colour[0] = static_cast<std::uint8_t>(red);
    canvas.colour[1] = static_cast<std::uint8_t>(green);
    canvas.colour[2] = static_cast<std::uint8_t>(blue);
    canvas.white = (red & green & blue) == 255;
}

// Kept as given; DrawImage reduces it modulo 360.
void SetRotation(double degrees) {
    canvas.rotation = degrees;
}

//----------------------------------------------------------------------------------
// Drawing
//----------------------------------------------------------------------------------

// One 8 x 16 glyph with its top-left at (left, top), set bits in the current colour, inside the
// clip box.
static void DrawGlyph(const std::uint8_t* glyph, std::int64_t left, int top) {
    const PixelBox b =
        Clipped(ClipToWindow(left, top, left + fontCellWidth, std::int64_t{top} + fontCellHeight));
    if (IsEmpty(b)) return;
    // Bit 7 is the cell's left column; only the columns inside the box may be drawn, and only
    // the set bits are visited.
    const int firstColumn = static_cast<int>(b.x0 - left),
              endColumn = static_cast<int>(b.x1 - left);
    const unsigned columns = (0xFFu >> firstColumn) & (0xFFu << (fontCellWidth - endColumn));
    if (columns == 0xFFu && b.y0 == top && b.y1 == top + fontCellHeight && HaveWideLoops()) {
        std::uint32_t colour;
        std::memcpy(&colour, canvas.colour, 4);
        DrawGlyphWide(PixelAt(b.x0, top), glyph, colour);
        return;
    }
    for (int y = b.y0; y < b.y1; y++) {
        unsigned bits = glyph[y - top] & columns;
        std::uint8_t* row = PixelAt(static_cast<int>(left + firstColumn), y) - firstColumn * 4;
        while (bits != 0) {
            const int column = std::countl_zero(static_cast<std::uint8_t>(bits));
            std::memcpy(row + column * 4, canvas.colour, 4);
            bits &= ~(0x80u >> column);
        }
    }
}

// A line whose cells begin at its left end and have all their rows inside the clip box, up to
// `right`: each cell wholly inside is drawn by the wide loop (a blank one, a space, not at all),
// a cell cut at the right end as any other.
static void DrawWholeCells(std::string_view text, int pen, int top, int right) {
    std::uint32_t colour;
    std::memcpy(&colour, canvas.colour, 4);
    for (unsigned char c : text) {
        if (c < fontFirstChar || c > fontLastChar) continue;
        if (pen >= right) break;
        const std::uint8_t* glyph = fontGlyphs + (c - fontFirstChar) * fontCellHeight;
        if (pen + fontCellWidth > right) {
            DrawGlyph(glyph, pen, top);
            break;
        }
        std::uint64_t upper, lower;
        std::memcpy(&upper, glyph, 8);
        std::memcpy(&lower, glyph + 8, 8);
        if ((upper | lower) != 0) DrawGlyphWide(PixelAt(pen, top), glyph, colour);
        pen += fontCellWidth;
    }
}

// Characters without a glyph (control characters, bytes 128 and up) take no space, so the line
// is as many cells wide as the text has drawn characters.
PixelBox TextBox(std::string_view text, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return emptyBox;
    const std::int64_t left = RoundCoord(x);
    const int top = RoundCoord(y);
    std::int64_t cells = 0;
    for (unsigned char c : text) {
        if (FontGlyph(c) != nullptr) cells++;
    }
    return ClipToWindow(left, top, left + cells * fontCellWidth,
                        std::int64_t{top} + fontCellHeight);
}

// The pen only moves for drawn cells; text running off the line's box stops there. The whole
// line is marked as written once.
void RasterText(std::string_view text, double x, double y) {
    const PixelBox line = Clipped(TextBox(text, x, y));
    if (IsEmpty(line)) return;
    std::int64_t pen = RoundCoord(x);
    const int top = RoundCoord(y);
    if (line.x0 == pen && line.y0 == top && line.y1 == top + fontCellHeight && HaveWideLoops()) {
        DrawWholeCells(text, static_cast<int>(pen), top, line.x1);
        MarkWritten(line);
        return;
    }
    for (unsigned char c : text) {
        const std::uint8_t* glyph = FontGlyph(c);
        if (glyph == nullptr) continue;
        if (pen >= line.x1) break;
        if (pen + fontCellWidth > line.x0) DrawGlyph(glyph, pen, top);
        pen += fontCellWidth;
    }
    MarkWritten(line);
}

// Position and size round like every position (halves upwards); a size below one pixel draws
// nothing. The edges are worked out in double so even a huge rectangle covers what it should.
PixelBox RectBox(double x, double y, double width, double height) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height)) {
        return emptyBox;
    }
    const double left = std::floor(x + 0.5), top = std::floor(y + 0.5);
    const double w = std::floor(width + 0.5), h = std::floor(height + 0.5);
    if (!(w >= 1.0) || !(h >= 1.0)) return emptyBox;
    return {PinToInt(left, 0, windowWidth), PinToInt(top, 0, windowHeight),
            PinToInt(left + w, 0, windowWidth), PinToInt(top + h, 0, windowHeight)};
}

void RasterRect(double x, double y, double width, double height) {
    const PixelBox b = Clipped(RectBox(x, y, width, height));
    if (IsEmpty(b)) return;
    if (HaveWideLoops()) {
        std::uint32_t colour;
        std::memcpy(&colour, canvas.colour, 4);
        FillBoxWide(b, colour);
        MarkWritten(b);
        return;
    }
    // The first row pixel by pixel, every further row copied from it.
    const std::size_t rowLength = static_cast<std::size_t>(b.x1 - b.x0) * 4;
    std::uint8_t* first = PixelAt(b.x0, b.y0);
    for (std::size_t i = 0; i < rowLength; i += 4) std::memcpy(first + i, canvas.colour, 4);
    for (int yy = b.y0 + 1; yy < b.y1; yy++) std::memcpy(PixelAt(b.x0, yy), first, rowLength);
    MarkWritten(b);
}

// The end pixels of a line, (ax, ay) and (bx, by), rounded; false when an end is not a number
// (such a line draws nothing).
struct LineEnds {
    std::int64_t ax, ay, bx, by;
};

static bool RoundLineEnds(double x1, double y1, double x2, double y2, LineEnds& ends) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
        return false;
    }
    ends = {RoundCoord(x1), RoundCoord(y1), RoundCoord(x2), RoundCoord(y2)};
    return true;
}

// Every pixel of a line lies in the box between its end pixels.
static PixelBox EndsBox(const LineEnds& e) {
    return ClipToWindow(std::min(e.ax, e.bx), std::min(e.ay, e.by), std::max(e.ax, e.bx) + 1,
                        std::max(e.ay, e.by) + 1);
}

PixelBox LineBox(double x1, double y1, double x2, double y2) {
    LineEnds ends;
    return RoundLineEnds(x1, y1, x2, y2, ends) ? EndsBox(ends) : emptyBox;
}

// Bresenham's pixel choice in closed form: at step i along the longer axis (length major) the
// shorter axis has moved floor((2 i minor + major) / (2 major)), the nearest pixel to the true
// line with ties away from the start. Computing it per step lets a clipped line visit only the
// steps whose long-axis coordinate is inside the box between the ends, clipped.
void RasterLine(double x1, double y1, double x2, double y2) {
    LineEnds e;
    if (!RoundLineEnds(x1, y1, x2, y2, e)) return;
    const PixelBox bounds = Clipped(EndsBox(e));
    if (IsEmpty(bounds)) return;
    const bool xMajor = std::llabs(e.bx - e.ax) >= std::llabs(e.by - e.ay);
    // Work in (major, minor) coordinates so one loop serves both orientations.
    const std::int64_t startM = xMajor ? e.ax : e.ay, startN = xMajor ? e.ay : e.ax;
    const std::int64_t deltaM = xMajor ? e.bx - e.ax : e.by - e.ay;
    const std::int64_t deltaN = xMajor ? e.by - e.ay : e.bx - e.ax;
    const std::int64_t loM = xMajor ? bounds.x0 : bounds.y0, hiM = xMajor ? bounds.x1 : bounds.y1;
    const std::int64_t loN = xMajor ? bounds.y0 : bounds.x0, hiN = xMajor ? bounds.y1 : bounds.x1;
    const std::int64_t major = std::llabs(deltaM), minor = std::llabs(deltaN);
    const std::int64_t stepM = deltaM < 0 ? -1 : 1, stepN = deltaN < 0 ? -1 : 1;

    // Steps i in [0, major] whose major coordinate startM + stepM * i lies in [loM, hiM).
    std::int64_t iLo, iHi;
    if (stepM > 0) {
        iLo = std::max<std::int64_t>(0, loM - startM);
        iHi = std::min<std::int64_t>(major, hiM - 1 - startM);
    } else {
        iLo = std::max<std::int64_t>(0, startM - (hiM - 1));
        iHi = std::min<std::int64_t>(major, startM - loM);
    }
    PixelBox b = emptyBox;
    for (std::int64_t i = iLo; i <= iHi; i++) {
        const std::int64_t offset = major == 0 ? 0 : (2 * i * minor + major) / (2 * major);
        const std::int64_t m = startM + stepM * i, n = startN + stepN * offset;
        if (n < loN || n >= hiN) continue;
        const int px = static_cast<int>(xMajor ? m : n), py = static_cast<int>(xMajor ? n : m);
        std::memcpy(PixelAt(px, py), canvas.colour, 4);
        Extend(b, PixelBox{px, py, px + 1, py + 1});
    }
    MarkWritten(b);
}

// Unrotated at whole-pixel positions every destination pixel maps to one source pixel by a
// constant offset, so rows are copied straight; the result is the same as the general rule.
// The box b is the image's box, clipped.
static void DrawImageAligned(const Image& image, int left, int top, const PixelBox& b) {
    const bool tinted = PrepareTint();
    const bool wide = HaveWideLoops();
    for (int y = b.y0; y < b.y1; y++) {
        const std::uint8_t* src =
            image.pixels.data() +
            (static_cast<std::size_t>(y - top) * image.width + (b.x0 - left)) * 4;
        std::uint8_t* dst = PixelAt(b.x0, y);
        if (tinted) {
            for (int x = b.x0; x < b.x1; x++, src += 4, dst += 4) PutMasked(dst, src, true);
        } else if (wide) {
            DrawMaskedRowWide(dst, src, b.x1 - b.x0);
        } else {
            PutMaskedRow(dst, src, b.x1 - b.x0);
        }
    }
    MarkWritten(b);
}

// Where a turned image lands: the cosine and sine of the rotation, whether it is unrotated at a
// whole-pixel position (drawn by straight row copies), and the box of pixels it may write.
struct ImagePlacement {
    double c;
    double s;
    bool aligned;
    PixelBox box;
};

// A whole number, for a value known to lie within +-2^28.
static bool IsWhole(double v) {
    return v == static_cast<double>(static_cast<std::int64_t>(v));
}

static ImagePlacement PlaceImage(const Image& image, double x, double y) {
    ImagePlacement place{1.0, 0.0, false, emptyBox};
    if (!IsDrawable(image) || !std::isfinite(x) || !std::isfinite(y)) return place;
    RotationCosSin(canvas.rotation, place.c, place.s);
    const double c = place.c, s = place.s;
    if (c == 1.0 && s == 0.0 && std::fabs(x) < coordLimit && std::fabs(y) < coordLimit &&
        IsWhole(x) && IsWhole(y)) {
        const int left = static_cast<int>(x), top = static_cast<int>(y);
        place.aligned = true;
        place.box = ClipToWindow(left, top, std::int64_t{left} + image.width,
                                 std::int64_t{top} + image.height);
        return place;
    }
    const double w = image.width, h = image.height;
    // Corners of the image on screen: image point (px, py) lands at
    // (x + px cos r - py sin r, y + px sin r + py cos r).
    const double wc = w * c, ws = w * s, hc = h * c, hs = h * s;
    const double cornerX[4] = {x, x + wc, x - hs, x + wc - hs};
    const double cornerY[4] = {y, y + ws, y + hc, y + ws + hc};
    double minX = cornerX[0], maxX = cornerX[0], minY = cornerY[0], maxY = cornerY[0];
    for (int i = 1; i < 4; i++) {
        minX = std::min(minX, cornerX[i]), maxX = std::max(maxX, cornerX[i]);
        minY = std::min(minY, cornerY[i]), maxY = std::max(maxY, cornerY[i]);
    }
    // Pixels whose centre can fall inside, one pixel of slack on each side; the per-pixel test
    // decides. Pinned to the window, which starts at 0, the floor is a truncation and the
    // ceiling a truncation moved up.
    place.box = {PinToInt(minX - 0.5, 0, windowWidth), PinToInt(minY - 0.5, 0, windowHeight),
                 CeilPinned(maxX + 0.5, 0, windowWidth), CeilPinned(maxY + 0.5, 0, windowHeight)};
    return place;
}

PixelBox ImageBox(const Image& image, double x, double y) {
    return PlaceImage(image, x, y).box;
}

// The rows of a turned image, each pixel of their stretches tested and sampled by the rotation
// rule as written: u = dx cos r + dy sin r and v = -dx sin r + dy cos r in double, dx and dy from
// the pixel's centre.
static void DrawTurnedPlain(const TurnedImage& image, bool tinted) {
    const double w = image.sourceWidth, h = image.sourceHeight;
    const std::size_t stride = static_cast<std::size_t>(image.sourceWidth) * 4;
    TurnedRows rows(image);
    for (TurnedRow row; rows.Next(row);) {
        std::uint8_t* dst = PixelAt(row.x0, row.y);
        for (int px = row.x0; px < row.x1; px++, dst += 4) {
            const double dx = px + 0.5 - image.x;
            const double u = dx * image.c + row.dys;
            const double v = -dx * image.s + row.dyc;
            if (!(u >= 0.0 && u < w && v >= 0.0 && v < h)) continue;
            PutMasked(dst,
                      image.source +
                          (static_cast<std::size_t>(v) * stride + static_cast<std::size_t>(u) * 4),
                      tinted);
        }
    }
}

// Each destination pixel centre inside the turned image's bounding box is mapped back into the
// image: u = dx cos r + dy sin r, v = -dx sin r + dy cos r, where (dx, dy) is the centre less
// (x, y); the pixel (floor u, floor v) is drawn when it lies inside the image.
void RasterImage(const Image& image, double x, double y) {
    const ImagePlacement place = PlaceImage(image, x, y);
    const PixelBox b = Clipped(place.box);
    if (IsEmpty(b)) return;
    if (place.aligned) {
        DrawImageAligned(image, static_cast<int>(x), static_cast<int>(y), b);
        return;
    }
    const TurnedImage turned{
        image.pixels.data(), image.width, image.height, x, y, place.c, place.s, b};
    const bool tinted = PrepareTint();
    if (!tinted && CanDrawTurnedWide(image)) {
        DrawTurnedWide(turned);
    } else {
        DrawTurnedPlain(turned, tinted);
    }
    MarkWritten(b);
}

// Where destination pixel centres fall in the source along one axis: for nearest, the source
// index floor(d * srcSize / size); for bilinear, the two neighbours around d * srcSize / size -
// 0.5 and the weight of the second. Indices are clamped to the image edge.
struct StretchTap {
    int first;
    int second;
    double weight;  // of second
};

static std::vector<StretchTap> StretchTaps(int lo, int hi, double origin, double size, int srcSize,
                                           bool bilinear) {
    std::vector<StretchTap> taps;
    taps.reserve(hi > lo ? hi - lo : 0);
    for (int i = lo; i < hi; i++) {
        const double d = i + 0.5 - origin;
        StretchTap tap;
        if (bilinear) {
            const double sx = d * srcSize / size - 0.5;
            const double base = std::floor(sx);
            tap.weight = sx - base;
            tap.first = PinToInt(base, 0, srcSize - 1);
            tap.second = PinToInt(base + 1.0, 0, srcSize - 1);
        } else {
            tap.first = tap.second = PinToInt(std::floor(d * srcSize / size), 0, srcSize - 1);
            tap.weight = 0.0;
        }
        taps.push_back(tap);
    }
    return taps;
}

// Destination pixels are those whose centres lie in [x, x + width) x [y, y + height). Bilinear
// sampling mixes all four channels of the neighbours (straight, not premultiplied, alpha) and
// rounds to nearest; the mask and the tint then apply to the mixed pixel.
PixelBox StretchedBox(const Image& image, double x, double y, double width, double height) {
    if (!IsDrawable(image)) return emptyBox;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) ||
        !(width > 0.0) || !(height > 0.0)) {
        return emptyBox;
    }
    return {PinToInt(std::ceil(x - 0.5), 0, windowWidth),
            PinToInt(std::ceil(y - 0.5), 0, windowHeight),
            PinToInt(std::ceil(x + width - 0.5), 0, windowWidth),
            PinToInt(std::ceil(y + height - 0.5), 0, windowHeight)};
}

void RasterStretched(const Image& image, double x, double y, double width, double height) {
    const PixelBox b = Clipped(StretchedBox(image, x, y, width, height));
    if (IsEmpty(b)) return;
    const bool bilinear = image.filtered;
    const std::vector<StretchTap> cols = StretchTaps(b.x0, b.x1, x, width, image.width, bilinear);
    const std::vector<StretchTap> rows = StretchTaps(b.y0, b.y1, y, height, image.height, bilinear);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    const bool tinted = PrepareTint();
    for (int py = b.y0; py < b.y1; py++) {
        const StretchTap& row = rows[py - b.y0];
        const std::uint8_t* rowA = image.pixels.data() + row.first * stride;
        const std::uint8_t* rowB = image.pixels.data() + row.second * stride;
        std::uint8_t* dst = PixelAt(b.x0, py);
        for (int px = b.x0; px < b.x1; px++, dst += 4) {
            const StretchTap& col = cols[px - b.x0];
            if (!bilinear) {
                PutMasked(dst, rowA + col.first * 4, tinted);
                continue;
            }
            const std::uint8_t* p00 = rowA + col.first * 4;
            const std::uint8_t* p10 = rowA + col.second * 4;
            const std::uint8_t* p01 = rowB + col.first * 4;
            const std::uint8_t* p11 = rowB + col.second * 4;
            std::uint8_t mixed[4];
            for (int ch = 0; ch < 4; ch++) {
                const double top = p00[ch] + (p10[ch] - p00[ch]) * col.weight;
                const double bottom = p01[ch] + (p11[ch] - p01[ch]) * col.weight;
                const double value = top + (bottom - top) * row.weight;
                mixed[ch] = static_cast<std::uint8_t>(std::clamp(value + 0.5, 0.0, 255.0));
            }
            PutMasked(dst, mixed, tinted);
        }
    }
    MarkWritten(b);
}

//----------------------------------------------------------------------------------
// Reading the buffer
//----------------------------------------------------------------------------------

// The buffer only ever holds alpha 255, so what lies inside the window is copied as it is.
Image RasterReadBack(int x, int y, int width, int height) {
    Image out = MakeImage(width, height);
    if (out.width == 0 || out.height == 0) return out;
    const std::size_t outRow = static_cast<std::size_t>(out.width) * 4;
    const PixelBox b =
        ClipToWindow(x, y, std::int64_t{x} + out.width, std::int64_t{y} + out.height);
    auto blacken = [](std::uint8_t* from, std::uint8_t* to) {
        for (std::uint8_t* p = from + 3; p < to; p += 4) *p = 255;
    };
    for (int row = 0; row < out.height; row++) {
        std::uint8_t* dst = out.pixels.data() + row * outRow;
        const std::int64_t sy = std::int64_t{y} + row;
        if (IsEmpty(b) || sy < b.y0 || sy >= b.y1) {
            blacken(dst, dst + outRow);
            continue;
        }
        const std::size_t left = static_cast<std::size_t>(b.x0 - x) * 4;
        const std::size_t inside = static_cast<std::size_t>(b.x1 - b.x0) * 4;
        blacken(dst, dst + left);
        std::memcpy(dst + left, PixelAt(b.x0, static_cast<int>(sy)), inside);
        blacken(dst + left + inside, dst + outRow);
    }
    return out;
}
