// The software back buffer and every drawing operation on it. Each operation clips to the window
// and writes opaque pixels only (the mask rule), so the buffer's alpha is always 255. Two maps of
// 64 x 16 pixel tiles keep the per-frame cost down: the tiles drawn into since the last clear
// (everywhere else is still black, so a clear only has to blacken those) and the tiles drawn
// into or cleared since the last present (the only places TakeChangedRect has to compare).
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/font8x16.h"

// A box of whole pixels [x0, x1) x [y0, y1) inside the window; empty when x0 >= x1 or y0 >= y1.
struct PixelBox {
    int x0;
    int y0;
    int x1;
    int y1;
};

static constexpr PixelBox emptyBox = {windowWidth, windowHeight, 0, 0};
static constexpr int tileWidth = 64;
static constexpr int tileHeight = 16;
static constexpr int tilesAcross = (windowWidth + tileWidth - 1) / tileWidth;
static constexpr int tilesDown = (windowHeight + tileHeight - 1) / tileHeight;
static constexpr std::size_t rowBytes = static_cast<std::size_t>(windowWidth) * 4;
static constexpr std::size_t canvasBytes = rowBytes * windowHeight;
// Positions are pinned to +-2^28 pixels: far off the window, yet every sum of two stays an int
// and line arithmetic in 64 bits cannot overflow.
static constexpr double coordLimit = 268435456.0;

struct CanvasState {
    std::vector<std::uint8_t> pixels;     // the back buffer, rows top to bottom, RGBA
    std::vector<std::uint8_t> presented;  // the buffer as it was at the last TakeChangedRect
    std::vector<std::uint8_t> blackRow;   // one window row of opaque black, copied by clears
    std::uint8_t tint[3][256];            // channel value times the colour / 255, rounded
    std::uint8_t colour[4];               // the current colour as an opaque pixel
    bool white;                           // colour is white: image pixels pass untinted
    double rotation;                      // degrees clockwise, as set
    PixelBox clip;                       // drawing writes only inside it; the window but in redraws
    PixelBox written;                    // what the operation being drawn has written so far
    bool drawn[tilesDown][tilesAcross];  // written since the last clear
    bool touched[tilesDown][tilesAcross];  // written or cleared since the last TakeChangedRect
};

//----------------------------------------------------------------------------------
// State
//----------------------------------------------------------------------------------

// Tint table of one channel: (value * k + 127) / 255 rounds to nearest, and k = 255 leaves every
// value as it was.
static void FillTint(std::uint8_t* table, int k) {
    for (int v = 0; v < 256; v++) table[v] = static_cast<std::uint8_t>((v * k + 127) / 255);
}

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
    for (int c = 0; c < 3; c++) FillTint(s.tint[c], 255);
    s.colour[0] = s.colour[1] = s.colour[2] = s.colour[3] = 255;
    s.white = true;
    s.rotation = 0.0;
    s.clip = {0, 0, windowWidth, windowHeight};
    s.written = emptyBox;
    for (int ty = 0; ty < tilesDown; ty++) {
        for (int tx = 0; tx < tilesAcross; tx++) s.drawn[ty][tx] = s.touched[ty][tx] = false;
    }
    return s;
}

static CanvasState canvas = MakeCanvasState();

//----------------------------------------------------------------------------------
// Helpers
//----------------------------------------------------------------------------------

// A box with no pixels in it.
static bool IsEmpty(const PixelBox& b) {
    return b.x0 >= b.x1 || b.y0 >= b.y1;
}

// The smallest box holding both.
static void Extend(PixelBox& into, const PixelBox& b) {
    if (IsEmpty(b)) return;
    into.x0 = std::min(into.x0, b.x0);
    into.y0 = std::min(into.y0, b.y0);
    into.x1 = std::max(into.x1, b.x1);
    into.y1 = std::max(into.y1, b.y1);
}

// Records that pixels inside b (clipped to the window) may have been written.
static void MarkWritten(const PixelBox& b) {
    if (IsEmpty(b)) return;
    Extend(canvas.written, b);
    for (int ty = b.y0 / tileHeight; ty <= (b.y1 - 1) / tileHeight; ty++) {
        for (int tx = b.x0 / tileWidth; tx <= (b.x1 - 1) / tileWidth; tx++) {
            canvas.drawn[ty][tx] = true;
            canvas.touched[ty][tx] = true;
        }
    }
}

// The pixels of tile (tx, ty), cut at the window's right and bottom edges.
static PixelBox TileBox(int tx, int ty) {
    return {tx * tileWidth, ty * tileHeight, std::min((tx + 1) * tileWidth, windowWidth),
            std::min((ty + 1) * tileHeight, windowHeight)};
}

// The part of [x0, x1) x [y0, y1) inside the window.
static PixelBox ClipToWindow(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    PixelBox b;
    b.x0 = static_cast<int>(std::max<std::int64_t>(x0, 0));
    b.y0 = static_cast<int>(std::max<std::int64_t>(y0, 0));
    b.x1 = static_cast<int>(std::min<std::int64_t>(x1, windowWidth));
    b.y1 = static_cast<int>(std::min<std::int64_t>(y1, windowHeight));
    return b;
}

// The part of a box inside the clip box.
static PixelBox Clipped(const PixelBox& b) {
    return {std::max(b.x0, canvas.clip.x0), std::max(b.y0, canvas.clip.y0),
            std::min(b.x1, canvas.clip.x1), std::min(b.y1, canvas.clip.y1)};
}

// Positions round to the nearest whole pixel with halves going up (2.5 -> 3, -2.5 -> -2), the
// same for text, rectangles and line ends. NaN and far-off values are pinned to +-2^28.
static int RoundCoord(double v) {
    double r = std::floor(v + 0.5);
    if (!(r >= -coordLimit)) r = -coordLimit;
    if (r > coordLimit) r = coordLimit;
    return static_cast<int>(r);
}

// A double pinned to [lo, hi] and truncated, for pixel ranges computed in floating point.
static int PinToInt(double v, int lo, int hi) {
    if (!(v >= lo)) return lo;
    if (v > hi) return hi;
    return static_cast<int>(v);
}

// The four bytes of window pixel (x, y); callers have clipped.
static std::uint8_t* PixelAt(int x, int y) {
    return canvas.pixels.data() + static_cast<std::size_t>(y) * rowBytes + x * 4;
}

// Writes a source pixel under the mask rule (alpha below 128 is not drawn), opaque and through
// the tint. Under a white colour the tint changes nothing, so the pixel is copied whole.
static void PutMasked(std::uint8_t* dst, const std::uint8_t* src) {
    if (src[3] < 128) return;
    std::uint8_t p[4];
    std::memcpy(p, src, 4);
    if (!canvas.white) {
        p[0] = canvas.tint[0][p[0]];
        p[1] = canvas.tint[1][p[1]];
        p[2] = canvas.tint[2][p[2]];
    }
    p[3] = 255;
    std::memcpy(dst, p, 4);
}

// An image whose pixel vector does not match its size is treated as empty rather than read past.
static bool IsDrawable(const Image& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 4;
}

// Cosine and sine of the rotation, reduced modulo 360, exact at the right angles so unrotated
// and quarter-turned images land on whole pixels. A non-finite rotation counts as 0.
static void RotationCosSin(double degrees, double& c, double& s) {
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

//----------------------------------------------------------------------------------
// Drawing state
//----------------------------------------------------------------------------------

// Clears only the tiles drawn since the last clear, a run of neighbouring tiles at a time:
// everything else is black already.
static void RasterClear() {
    for (int ty = 0; ty < tilesDown; ty++) {
        for (int tx = 0; tx < tilesAcross;) {
            if (!canvas.drawn[ty][tx]) {
                tx++;
                continue;
            }
            const int first = tx;
            for (; tx < tilesAcross && canvas.drawn[ty][tx]; tx++) {
                canvas.drawn[ty][tx] = false;
                canvas.touched[ty][tx] = true;
            }
            const PixelBox run = {TileBox(first, ty).x0, TileBox(first, ty).y0,
                                  TileBox(tx - 1, ty).x1, TileBox(tx - 1, ty).y1};
            const std::size_t bytes = static_cast<std::size_t>(run.x1 - run.x0) * 4;
            for (int y = run.y0; y < run.y1; y++) {
                std::memcpy(PixelAt(run.x0, y), canvas.blackRow.data(), bytes);
            }
        }
    }
}

// Each channel is pinned to 0..255; the tint tables follow the colour so drawing needs no
// division per pixel.
void SetColour(int red, int green, int blue) {
    const int k[3] = {std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255)};
    for (int c = 0; c < 3; c++) {
        if (canvas.colour[c] != k[c]) FillTint(canvas.tint[c], k[c]);
        canvas.colour[c] = static_cast<std::uint8_t>(k[c]);
    }
    canvas.white = k[0] == 255 && k[1] == 255 && k[2] == 255;
}

// Kept as given; DrawImage reduces it modulo 360.
void SetRotation(double degrees) {
    canvas.rotation = degrees;
}

//----------------------------------------------------------------------------------
// Drawing
//----------------------------------------------------------------------------------

// One 8 x 16 glyph with its top-left at (left, top), set bits in the current colour.
static void DrawGlyph(const std::uint8_t* glyph, std::int64_t left, int top) {
    const PixelBox b =
        Clipped(ClipToWindow(left, top, left + fontCellWidth, std::int64_t{top} + fontCellHeight));
    if (IsEmpty(b)) return;
    for (int y = b.y0; y < b.y1; y++) {
        const unsigned bits = glyph[y - top];
        if (bits == 0) continue;
        for (int x = b.x0; x < b.x1; x++) {
            if (bits & (0x80u >> (x - left))) std::memcpy(PixelAt(x, y), canvas.colour, 4);
        }
    }
    MarkWritten(b);
}

// Characters without a glyph (control characters, bytes 128 and up) take no space, so the pen
// only moves for drawn cells. Text running off the right edge stops there.
static void RasterText(std::string_view text, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    std::int64_t pen = RoundCoord(x);
    const int top = RoundCoord(y);
    if (top >= windowHeight || top + fontCellHeight <= 0) return;
    for (unsigned char c : text) {
        const std::uint8_t* glyph = FontGlyph(c);
        if (glyph == nullptr) continue;
        if (pen >= windowWidth) break;
        if (pen + fontCellWidth > 0) DrawGlyph(glyph, pen, top);
        pen += fontCellWidth;
    }
}

// Position and size round like every position (halves upwards); a size below one pixel draws
// nothing. The edges are worked out in double so even a huge rectangle covers what it should.
static void RasterRect(double x, double y, double width, double height) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height)) {
        return;
    }
    const double left = std::floor(x + 0.5), top = std::floor(y + 0.5);
    const double w = std::floor(width + 0.5), h = std::floor(height + 0.5);
    if (!(w >= 1.0) || !(h >= 1.0)) return;
    const PixelBox b =
        Clipped({PinToInt(left, 0, windowWidth), PinToInt(top, 0, windowHeight),
                 PinToInt(left + w, 0, windowWidth), PinToInt(top + h, 0, windowHeight)});
    if (IsEmpty(b)) return;
    for (int yy = b.y0; yy < b.y1; yy++) {
        std::uint8_t* row = PixelAt(b.x0, yy);
        for (int xx = b.x0; xx < b.x1; xx++, row += 4) std::memcpy(row, canvas.colour, 4);
    }
    MarkWritten(b);
}

// Bresenham's pixel choice in closed form: at step i along the longer axis (length major) the
// shorter axis has moved floor((2 i minor + major) / (2 major)), the nearest pixel to the true
// line with ties away from the start. Computing it per step lets a clipped line visit only the
// steps whose long-axis coordinate is inside the window.
static void RasterLine(double x1, double y1, double x2, double y2) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
        return;
    }
    const std::int64_t ax = RoundCoord(x1), ay = RoundCoord(y1);
    const std::int64_t bx = RoundCoord(x2), by = RoundCoord(y2);
    const bool xMajor = std::llabs(bx - ax) >= std::llabs(by - ay);
    // Work in (major, minor) coordinates so one loop serves both orientations.
    const std::int64_t startM = xMajor ? ax : ay, startN = xMajor ? ay : ax;
    const std::int64_t deltaM = xMajor ? bx - ax : by - ay, deltaN = xMajor ? by - ay : bx - ax;
    const std::int64_t limitM = xMajor ? windowWidth : windowHeight;
    const std::int64_t limitN = xMajor ? windowHeight : windowWidth;
    const std::int64_t major = std::llabs(deltaM), minor = std::llabs(deltaN);
    const std::int64_t stepM = deltaM < 0 ? -1 : 1, stepN = deltaN < 0 ? -1 : 1;

    // Steps i in [0, major] whose major coordinate startM + stepM * i lies in [0, limitM).
    std::int64_t iLo, iHi;
    if (stepM > 0) {
        iLo = std::max<std::int64_t>(0, -startM);
        iHi = std::min<std::int64_t>(major, limitM - 1 - startM);
    } else {
        iLo = std::max<std::int64_t>(0, startM - (limitM - 1));
        iHi = std::min<std::int64_t>(major, startM);
    }
    PixelBox b = emptyBox;
    for (std::int64_t i = iLo; i <= iHi; i++) {
        const std::int64_t offset = major == 0 ? 0 : (2 * i * minor + major) / (2 * major);
        const std::int64_t m = startM + stepM * i, n = startN + stepN * offset;
        if (n < 0 || n >= limitN) continue;
        const int px = static_cast<int>(xMajor ? m : n), py = static_cast<int>(xMajor ? n : m);
        if (px < canvas.clip.x0 || px >= canvas.clip.x1 || py < canvas.clip.y0 ||
            py >= canvas.clip.y1) {
            continue;
        }
        std::memcpy(PixelAt(px, py), canvas.colour, 4);
        Extend(b, PixelBox{px, py, px + 1, py + 1});
    }
    MarkWritten(b);
}

// Unrotated at whole-pixel positions every destination pixel maps to one source pixel by a
// constant offset, so rows are copied straight; the result is the same as the general rule.
static void DrawImageAligned(const Image& image, int left, int top) {
    const PixelBox b = Clipped(ClipToWindow(left, top, std::int64_t{left} + image.width,
                                            std::int64_t{top} + image.height));
    if (IsEmpty(b)) return;
    for (int y = b.y0; y < b.y1; y++) {
        const std::uint8_t* src =
            image.pixels.data() +
            (static_cast<std::size_t>(y - top) * image.width + (b.x0 - left)) * 4;
        std::uint8_t* dst = PixelAt(b.x0, y);
        for (int x = b.x0; x < b.x1; x++, src += 4, dst += 4) PutMasked(dst, src);
    }
    MarkWritten(b);
}

// The values of t for which 0 <= base + t * slope < size, as [lo, hi] (the ends only roughly:
// callers widen the range and test each pixel exactly). False when no t qualifies.
static bool LinearRange(double base, double slope, double size, double& lo, double& hi) {
    if (slope == 0.0) {
        lo = -HUGE_VAL;
        hi = HUGE_VAL;
        return base >= 0.0 && base < size;
    }
    const double t0 = -base / slope, t1 = (size - base) / slope;
    lo = std::min(t0, t1);
    hi = std::max(t0, t1);
    return true;
}

// Each destination pixel centre inside the turned image's bounding box is mapped back into the
// image: u = dx cos r + dy sin r, v = -dx sin r + dy cos r, where (dx, dy) is the centre less
// (x, y); the pixel (floor u, floor v) is drawn when it lies inside the image.
static void RasterImage(const Image& image, double x, double y) {
    if (!IsDrawable(image) || !std::isfinite(x) || !std::isfinite(y)) return;
    double c, s;
    RotationCosSin(canvas.rotation, c, s);
    if (c == 1.0 && s == 0.0 && x == std::floor(x) && y == std::floor(y) &&
        std::fabs(x) < coordLimit && std::fabs(y) < coordLimit) {
        DrawImageAligned(image, static_cast<int>(x), static_cast<int>(y));
        return;
    }
    const double w = image.width, h = image.height;
    // Corners of the image on screen: image point (px, py) lands at
    // (x + px cos r - py sin r, y + px sin r + py cos r).
    const double cornerX[4] = {x, x + w * c, x - h * s, x + w * c - h * s};
    const double cornerY[4] = {y, y + w * s, y + h * c, y + w * s + h * c};
    const double minX = *std::min_element(cornerX, cornerX + 4);
    const double maxX = *std::max_element(cornerX, cornerX + 4);
    const double minY = *std::min_element(cornerY, cornerY + 4);
    const double maxY = *std::max_element(cornerY, cornerY + 4);
    // Pixels whose centre can fall inside, one pixel of slack on each side; the per-pixel test
    // decides.
    const PixelBox b = Clipped({PinToInt(std::floor(minX - 0.5), 0, windowWidth),
                                PinToInt(std::floor(minY - 0.5), 0, windowHeight),
                                PinToInt(std::ceil(maxX + 0.5), 0, windowWidth),
                                PinToInt(std::ceil(maxY + 0.5), 0, windowHeight)});
    if (IsEmpty(b)) return;
    // Locals, so the writes through dst cannot make the compiler reload them per pixel.
    const std::uint8_t* src = image.pixels.data();
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (int py = b.y0; py < b.y1; py++) {
        const double dy = py + 0.5 - y;
        // Along the row u and v are linear in dx; the span where both may be inside the image,
        // widened by a pixel each side, is all that needs the exact test below.
        double uLo, uHi, vLo, vHi;
        if (!LinearRange(dy * s, c, w, uLo, uHi) || !LinearRange(dy * c, -s, h, vLo, vHi)) continue;
        const double dxLo = std::max(uLo, vLo), dxHi = std::min(uHi, vHi);
        if (dxLo > dxHi + 2.0) continue;
        const int xLo = PinToInt(std::floor(x - 0.5 + dxLo) - 1.0, b.x0, b.x1);
        const int xHi = PinToInt(std::ceil(x - 0.5 + dxHi) + 2.0, b.x0, b.x1);
        const double dys = dy * s, dyc = dy * c;
        std::uint8_t* dst = PixelAt(xLo, py);
        for (int px = xLo; px < xHi; px++, dst += 4) {
            const double dx = px + 0.5 - x;
            const double u = dx * c + dys;
            const double v = -dx * s + dyc;
            if (!(u >= 0.0 && u < w && v >= 0.0 && v < h)) continue;
            const int su = static_cast<int>(u), sv = static_cast<int>(v);  // floor, both >= 0
            PutMasked(dst, src + (static_cast<std::size_t>(sv) * stride + su * 4));
        }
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
static void RasterStretched(const Image& image, double x, double y, double width, double height) {
    if (!IsDrawable(image)) return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) ||
        !(width > 0.0) || !(height > 0.0)) {
        return;
    }
    const PixelBox b = Clipped({PinToInt(std::ceil(x - 0.5), 0, windowWidth),
                                PinToInt(std::ceil(y - 0.5), 0, windowHeight),
                                PinToInt(std::ceil(x + width - 0.5), 0, windowWidth),
                                PinToInt(std::ceil(y + height - 0.5), 0, windowHeight)});
    if (IsEmpty(b)) return;
    const bool bilinear = image.filtered;
    const std::vector<StretchTap> cols = StretchTaps(b.x0, b.x1, x, width, image.width, bilinear);
    const std::vector<StretchTap> rows = StretchTaps(b.y0, b.y1, y, height, image.height, bilinear);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (int py = b.y0; py < b.y1; py++) {
        const StretchTap& row = rows[py - b.y0];
        const std::uint8_t* rowA = image.pixels.data() + row.first * stride;
        const std::uint8_t* rowB = image.pixels.data() + row.second * stride;
        std::uint8_t* dst = PixelAt(b.x0, py);
        for (int px = b.x0; px < b.x1; px++, dst += 4) {
            const StretchTap& col = cols[px - b.x0];
            if (!bilinear) {
                PutMasked(dst, rowA + col.first * 4);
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
            PutMasked(dst, mixed);
        }
    }
    MarkWritten(b);
}

//----------------------------------------------------------------------------------
// Repeated frames
//----------------------------------------------------------------------------------

// The editor clears and redraws the same picture sixty times a second. Every operation since the
// last clear is recorded with the colour and rotation it used and a copy of its image, so the
// buffer always holds "cleared, then the record". After a clear, operations that repeat the
// record one by one are not drawn again: the buffer already holds their result. The first one
// that differs, or a read of the buffer before the frame has repeated the whole record, redraws
// what the new frame has drawn so far from the record, and drawing goes on directly.

enum class OpKind { text, rect, line, image, stretched };

struct DrawOp {
    OpKind kind;
    double p[4];  // position, then size or the line's far end
    std::uint8_t colour[3];
    double rotation;
    std::string text;
    std::shared_ptr<const Image> image;
    PixelBox box;  // every pixel it wrote lies inside
};

struct FrameRecord {
    std::vector<DrawOp> ops;
    bool complete = true;    // false once too many operations came without a clear
    bool repeating = false;  // since the last clear every operation repeated ops[0, matched)
    std::size_t matched = 0;
    std::vector<std::shared_ptr<const Image>> imageCopies;  // shared by the ops that drew them
};

static FrameRecord record;
// Enough for any frame the program draws; past it drawing goes on unrecorded until a clear.
static constexpr std::size_t recordLimit = 4096;
static constexpr std::size_t recordedImageLimit = 512 * 1024;  // bytes; a dummy is a fifth of it

static bool SameImage(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.filtered == b.filtered &&
           a.pixels == b.pixels;
}

// A copy of the image for the record, shared with an earlier copy of the same pixels.
static std::shared_ptr<const Image> ImageCopy(const Image& image) {
    for (const std::shared_ptr<const Image>& copy : record.imageCopies) {
        if (SameImage(*copy, image)) return copy;
    }
    record.imageCopies.push_back(std::make_shared<const Image>(image));
    return record.imageCopies.back();
}

// Whether the next recorded operation is this one, under the current colour and rotation. A NaN
// never compares equal, so such an operation is simply drawn.
static bool RepeatsNext(OpKind kind, const double (&p)[4], std::string_view text,
                        const Image* image) {
    if (record.matched >= record.ops.size()) return false;
    const DrawOp& op = record.ops[record.matched];
    if (op.kind != kind || std::memcmp(op.colour, canvas.colour, 3) != 0) return false;
    for (int i = 0; i < 4; i++) {
        if (!(op.p[i] == p[i])) return false;
    }
    if (kind == OpKind::image && !(op.rotation == canvas.rotation)) return false;
    if (op.text != text) return false;
    return image == nullptr || (op.image && SameImage(*op.image, *image));
}

// Draws one recorded operation with its own colour and rotation.
static void Replay(const DrawOp& op) {
    SetColour(op.colour[0], op.colour[1], op.colour[2]);
    canvas.rotation = op.rotation;
    switch (op.kind) {
        case OpKind::text:
            RasterText(op.text, op.p[0], op.p[1]);
            break;
        case OpKind::rect:
            RasterRect(op.p[0], op.p[1], op.p[2], op.p[3]);
            break;
        case OpKind::line:
            RasterLine(op.p[0], op.p[1], op.p[2], op.p[3]);
            break;
        case OpKind::image:
            RasterImage(*op.image, op.p[0], op.p[1]);
            break;
        case OpKind::stretched:
            RasterStretched(*op.image, op.p[0], op.p[1], op.p[2], op.p[3]);
            break;
    }
}

// Blackens a box of the buffer.
static void ClearBox(const PixelBox& b) {
    const std::size_t bytes = static_cast<std::size_t>(b.x1 - b.x0) * 4;
    for (int y = b.y0; y < b.y1; y++) std::memcpy(PixelAt(b.x0, y), canvas.blackRow.data(), bytes);
    for (int ty = b.y0 / tileHeight; ty <= (b.y1 - 1) / tileHeight; ty++) {
        for (int tx = b.x0 / tileWidth; tx <= (b.x1 - 1) / tileWidth; tx++) {
            canvas.touched[ty][tx] = true;
        }
    }
}

// Makes the buffer hold a clear and the first `count` recorded operations, and keeps only those.
// Only where the dropped operations wrote can the buffer differ from that, so only that box is
// blackened and drawn again, clipped to it.
static void RedrawRecorded(std::size_t count) {
    PixelBox damage = emptyBox;
    for (std::size_t i = count; i < record.ops.size(); i++) Extend(damage, record.ops[i].box);
    record.ops.resize(count);
    record.repeating = false;
    if (IsEmpty(damage)) return;
    const std::uint8_t colour[3] = {canvas.colour[0], canvas.colour[1], canvas.colour[2]};
    const double rotation = canvas.rotation;
    ClearBox(damage);
    canvas.clip = damage;
    for (const DrawOp& op : record.ops) {
        const PixelBox overlap = Clipped(op.box);
        if (!IsEmpty(overlap)) Replay(op);
    }
    canvas.clip = {0, 0, windowWidth, windowHeight};
    SetColour(colour[0], colour[1], colour[2]);
    canvas.rotation = rotation;
}

// Before an operation draws: a repeat of the record is skipped; anything else ends the repeat.
static bool SkipRepeat(OpKind kind, const double (&p)[4], std::string_view text = {},
                       const Image* image = nullptr) {
    if (!record.repeating) return false;
    if (RepeatsNext(kind, p, text, image)) {
        record.matched++;
        return true;
    }
    RedrawRecorded(record.matched);
    return false;
}

// After an operation has drawn: it joins the record. A frame with a picture too large to be
// worth copying (the sprite sheet drawn scaled) goes unrecorded, like one with too many
// operations.
static void Record(OpKind kind, const double (&p)[4], std::string_view text = {},
                   const Image* image = nullptr) {
    if (!record.complete) return;
    if (record.ops.size() >= recordLimit || (image && image->pixels.size() > recordedImageLimit)) {
        record.complete = false;
        record.ops.clear();
        return;
    }
    record.ops.push_back({kind,
                          {p[0], p[1], p[2], p[3]},
                          {canvas.colour[0], canvas.colour[1], canvas.colour[2]},
                          canvas.rotation,
                          std::string(text),
                          image ? ImageCopy(*image) : nullptr,
                          canvas.written});
}

// Before the buffer is read: whatever the frame has skipped as repeats must really be there.
static void SettleFrame() {
    if (!record.repeating) return;
    if (record.matched < record.ops.size()) RedrawRecorded(record.matched);
    record.repeating = false;
}

void ClearCanvas() {
    if (!record.complete) {
        RasterClear();
        record = FrameRecord{};
        return;
    }
    record.repeating = true;
    record.matched = 0;
    // Copies no operation uses any more are let go.
    std::erase_if(record.imageCopies,
                  [](const std::shared_ptr<const Image>& copy) { return copy.use_count() == 1; });
}

void DrawText(std::string_view text, double x, double y) {
    const double p[4] = {x, y, 0, 0};
    if (SkipRepeat(OpKind::text, p, text)) return;
    canvas.written = emptyBox;
    RasterText(text, x, y);
    Record(OpKind::text, p, text);
}

void DrawFilledRect(double x, double y, double width, double height) {
    const double p[4] = {x, y, width, height};
    if (SkipRepeat(OpKind::rect, p)) return;
    canvas.written = emptyBox;
    RasterRect(x, y, width, height);
    Record(OpKind::rect, p);
}

void DrawLine(double x1, double y1, double x2, double y2) {
    const double p[4] = {x1, y1, x2, y2};
    if (SkipRepeat(OpKind::line, p)) return;
    canvas.written = emptyBox;
    RasterLine(x1, y1, x2, y2);
    Record(OpKind::line, p);
}

void DrawImage(const Image& image, double x, double y) {
    const double p[4] = {x, y, 0, 0};
    if (SkipRepeat(OpKind::image, p, {}, &image)) return;
    canvas.written = emptyBox;
    RasterImage(image, x, y);
    Record(OpKind::image, p, {}, &image);
}

void DrawImageStretched(const Image& image, double x, double y, double width, double height) {
    const double p[4] = {x, y, width, height};
    if (SkipRepeat(OpKind::stretched, p, {}, &image)) return;
    canvas.written = emptyBox;
    RasterStretched(image, x, y, width, height);
    Record(OpKind::stretched, p, {}, &image);
}

//----------------------------------------------------------------------------------
// Reading the buffer
//----------------------------------------------------------------------------------

// What lies inside the window is copied as it is (the buffer only ever holds alpha 255); what
// lies outside is opaque black.
Image ReadBack(int x, int y, int width, int height) {
    SettleFrame();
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

// The back ends read the buffer in place.
const unsigned char* CanvasPixels() {
    SettleFrame();
    return canvas.pixels.data();
}

// Whether two RGBA pixels are equal.
static bool SamePixel(const std::uint8_t* a, const std::uint8_t* b) {
    return std::memcmp(a, b, 4) == 0;
}

// Compares the buffer with the last presented copy in the touched tiles only: each tile row by
// memcmp, then on a changed row the columns beyond the range found so far. Changed tile rows are
// copied into the presented copy, so afterwards it matches the buffer everywhere.
PixelRect TakeChangedRect() {
    SettleFrame();
    int rowLo = windowHeight, rowHi = -1, colLo = windowWidth, colHi = -1;
    for (int ty = 0; ty < tilesDown; ty++) {
        for (int tx = 0; tx < tilesAcross; tx++) {
            if (!canvas.touched[ty][tx]) continue;
            canvas.touched[ty][tx] = false;
            const PixelBox t = TileBox(tx, ty);
            const std::size_t span = static_cast<std::size_t>(t.x1 - t.x0) * 4;
            for (int y = t.y0; y < t.y1; y++) {
                const std::size_t start = static_cast<std::size_t>(y) * rowBytes + t.x0 * 4;
                const std::uint8_t* now = canvas.pixels.data() + start;
                std::uint8_t* was = canvas.presented.data() + start;
                if (std::memcmp(now, was, span) == 0) continue;
                rowLo = std::min(rowLo, y);
                rowHi = std::max(rowHi, y);
                for (int x = t.x0; x < std::min(colLo, t.x1); x++) {
                    if (!SamePixel(now + (x - t.x0) * 4, was + (x - t.x0) * 4)) {
                        colLo = x;
                        break;
                    }
                }
                for (int x = t.x1 - 1; x > std::max(colHi, t.x0 - 1); x--) {
                    if (!SamePixel(now + (x - t.x0) * 4, was + (x - t.x0) * 4)) {
                        colHi = x;
                        break;
                    }
                }
                std::memcpy(was, now, span);
            }
        }
    }
    if (rowHi < 0) return PixelRect{};
    return PixelRect{colLo, rowLo, colHi - colLo + 1, rowHi - rowLo + 1};
}
