// What the canvas's three files share: the buffer and drawing state, the raster operations
// (canvas_raster.cpp), the record of repeated frames (canvas_frame_record.cpp) and the tracking of
// changed tiles (canvas_changed_tiles.cpp). The program never includes it; the benchmarks do, to
// draw a frame from nothing and to draw the same frame with another renderer.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/canvas_present.h"

// A box of whole pixels [x0, x1) x [y0, y1) inside the window; empty when x0 >= x1 or y0 >= y1.
struct PixelBox {
    int x0;
    int y0;
    int x1;
    int y1;
};

inline constexpr PixelBox emptyBox = {windowWidth, windowHeight, 0, 0};
inline constexpr int tileWidth = 64;
inline constexpr int tileHeight = 16;
inline constexpr int tilesAcross = (windowWidth + tileWidth - 1) / tileWidth;
inline constexpr int tilesDown = (windowHeight + tileHeight - 1) / tileHeight;
inline constexpr std::size_t rowBytes = static_cast<std::size_t>(windowWidth) * 4;
inline constexpr std::size_t canvasBytes = rowBytes * windowHeight;

// A part of one tile: a bit per pixel row of the tile (none: no part) and the columns [x0, x1)
// counted from the tile's left edge.
struct TilePart {
    std::uint16_t rows;
    std::uint8_t x0;
    std::uint8_t x1;
};
static_assert(tileHeight <= 16 && tileWidth <= 255,
              "a touched part holds a tile's rows and columns");
static_assert(tilesDown <= 64, "a bit per row of tiles");

struct CanvasState {
    std::vector<std::uint8_t> pixels;     // the back buffer, rows top to bottom, RGBA
    std::vector<std::uint8_t> presented;  // the buffer as it was at the last TakeChangedRect,
                                          // unless a back end keeps that picture (PresentFrom)
    std::vector<std::uint8_t> blackRow;   // one window row of opaque black, copied by clears
    std::uint8_t colour[4];               // the current colour as an opaque pixel
    bool white;                           // colour is white: image pixels pass untinted
    double rotation;                      // degrees clockwise, as set
    PixelBox clip;     // drawing writes only inside it; the window but in redraws
    PixelBox written;  // what the operation being drawn has written so far
    TilePart drawn[tilesDown][tilesAcross];    // written since the last clear
    TilePart touched[tilesDown][tilesAcross];  // written or cleared since TakeChangedRect
    std::uint64_t drawnRows;                   // bit ty: some tile of row ty has a drawn part
    std::uint64_t touchedRows;                 // bit ty: some tile of row ty has a touched part
    bool marksWrites;  // the raster operations mark what they write; not while the damage, marked
                       // as a whole, is drawn again
};

extern CanvasState canvas;

// A box with no pixels in it.
inline bool IsEmpty(const PixelBox& b) {
    return b.x0 >= b.x1 || b.y0 >= b.y1;
}

// The smallest box holding both.
inline void Extend(PixelBox& into, const PixelBox& b) {
    if (IsEmpty(b)) return;
    into.x0 = std::min(into.x0, b.x0);
    into.y0 = std::min(into.y0, b.y0);
    into.x1 = std::max(into.x1, b.x1);
    into.y1 = std::max(into.y1, b.y1);
}

// The part of a box inside the clip box.
inline PixelBox Clipped(const PixelBox& b) {
    return {std::max(b.x0, canvas.clip.x0), std::max(b.y0, canvas.clip.y0),
            std::min(b.x1, canvas.clip.x1), std::min(b.y1, canvas.clip.y1)};
}

// The four bytes of window pixel (x, y); callers have clipped.
inline std::uint8_t* PixelAt(int x, int y) {
    return canvas.pixels.data() + static_cast<std::size_t>(y) * rowBytes + x * 4;
}

// Raster operations: each draws straight into the buffer under the current colour, rotation and
// clip box, and marks what it wrote (canvas.written and the tile maps).
void RasterText(std::string_view text, double x, double y);
void RasterRect(double x, double y, double width, double height);
void RasterLine(double x1, double y1, double x2, double y2);
void RasterImage(const Image& image, double x, double y);
void RasterStretched(const Image& image, double x, double y, double width, double height);
// Where each raster operation may write, inside the window but before the clip box: the very
// boxes the operations draw within, so what an operation covers is known without drawing it.
// Empty for an operation that draws nothing. ImageBox is under the current rotation.
PixelBox TextBox(std::string_view text, double x, double y);
PixelBox RectBox(double x, double y, double width, double height);
PixelBox LineBox(double x1, double y1, double x2, double y2);
PixelBox ImageBox(const Image& image, double x, double y);
PixelBox StretchedBox(const Image& image, double x, double y, double width, double height);
// What lies inside the window is copied as it is; what lies outside is opaque black.
Image RasterReadBack(int x, int y, int width, int height);

// A double pinned to [lo, hi] and truncated, for pixel ranges computed in floating point.
inline int PinToInt(double v, int lo, int hi) {
    if (!(v >= lo)) return lo;
    if (v > hi) return hi;
    return static_cast<int>(v);
}

// The ceiling of v pinned to [lo, hi], for 0 <= lo: a pinned value is not negative, so it is
// truncated and moved up when it had a fraction.
inline int CeilPinned(double v, int lo, int hi) {
    if (!(v >= lo)) return lo;
    if (v > hi) return hi;
    const int whole = static_cast<int>(v);
    return whole + (whole < v ? 1 : 0);
}

// A turned image as the inner loops draw it: its pixels and size, where its top-left corner lands
// (x, y), the cosine c and sine s of the rotation, and the box of window pixels it may write,
// clipped.
struct TurnedImage {
    const std::uint8_t* source;
    int sourceWidth;
    int sourceHeight;
    double x;
    double y;
    double c;
    double s;
    PixelBox box;
};

// One row of a turned image to test pixel by pixel: pixels [x0, x1) of row y, and the row's
// dy sin r and dy cos r, dy being the row's pixel centres less the corner's y.
struct TurnedRow {
    int y;
    int x0;
    int x1;
    double dys;
    double dyc;
};

// The rows of a turned image's box, each cut to a stretch a little wider than where both u and v
// can lie inside the image. Along a row u = dx cos r + dy sin r and v = -dx sin r + dy cos r are
// linear in dx (dx and dy from the pixel's centre to the corner), so each is inside for dx in a
// range whose ends move by a fixed amount per row, with no division per row; a value that is
// constant along the row (at a right angle) is inside for all of the row or for none of it. The
// ends are rough, off by rounding only: far below a thousandth of a pixel near the window, and
// covered by a pixel and a half of slack far off, where positions lose double precision. Every
// pixel of a stretch is then tested by the rule itself.
class TurnedRows {
public:
    explicit TurnedRows(const TurnedImage& image)
        : image_(image),
          uConstant_(image.c == 0.0),
          vConstant_(image.s == 0.0),
          width_(image.sourceWidth),
          height_(image.sourceHeight),
          boxLeft_(image.box.x0),
          boxRight_(image.box.x1),
          lastRow_(image.box.y1 - 0.5),
          y_(image.box.y0) {
        const double slack =
            std::fabs(image.x) < 524288.0 && std::fabs(image.y) < 524288.0 ? 0.001 : 1.5;
        Bounds(image.s, image.c, width_, uConstant_, uPerDy_, uLo_, uHi_);
        Bounds(image.c, -image.s, height_, vConstant_, vPerDy_, vLo_, vHi_);
        twoSlack_ = 2.0 * slack;
        left_ = image.x - 0.5 - slack;
        right_ = image.x - 0.5 + slack + 1.0;
    }

    // The next row with pixels to test; false after the last.
    bool Next(TurnedRow& row) {
        for (;;) {
            while (taken_ < batch) {
                const int k = taken_++;
                if (x0_[k] >= x1_[k]) continue;
                row = {first_ + k, x0_[k], x1_[k], dys_[k], dyc_[k]};
                return true;
            }
            if (y_ >= image_.box.y1) return false;
            Refill();
        }
    }

private:
    static constexpr int batch = 4;
    // Four values that the compiler keeps together in vector registers where the processor has
    // them (the GCC and Clang vector extension, on every build).
    typedef double Doubles __attribute__((vector_size(32)));
    typedef std::int64_t Masks __attribute__((vector_size(32)));
    typedef int Ints __attribute__((vector_size(16)));
    // The same four doubles where a row's array of them lies, which need not be aligned for the
    // vector: stored in one go.
    typedef double RowDoubles __attribute__((vector_size(32), aligned(8), may_alias));

    // The next four rows, each worked out as a row on its own would be, without a choice per row.
    // A row past the box, or whose u or v cannot be inside, gets an empty stretch.
    void Refill() {
        const Doubles lanes = {0.0, 1.0, 2.0, 3.0};
        const Doubles dy = (static_cast<double>(y_) + lanes) + 0.5 - image_.y;
        const Doubles dys = dy * image_.s, dyc = dy * image_.c;
        const Doubles startU = dy * uPerDy_, startV = dy * vPerDy_;
        const Doubles fromU = startU + uLo_, fromV = startV + vLo_;
        const Doubles toU = startU + uHi_, toV = startV + vHi_;
        const Doubles from = fromU > fromV ? fromU : fromV;
        const Doubles to = toU < toV ? toU : toV;
        Masks open = (from <= to + twoSlack_) & (static_cast<double>(y_) + lanes < lastRow_);
        // At a right angle u or v is the same all along a row: inside the image or not.
        if (uConstant_) open &= (dys >= 0.0) & (dys < width_);
        if (vConstant_) open &= (dyc >= 0.0) & (dyc < height_);
        // The ends are pinned to the box, which lies at or right of 0, before they are made
        // whole: there truncation is the floor, with no call, and a start with a fraction is
        // moved up to the next whole number. A row that is not open ends where it starts. All of
        // it stays in doubles, which are whole numbers exactly, up to the conversions at the end.
        Doubles start = left_ + from, end = right_ + to;
        start = start > boxLeft_ ? start : boxLeft_;
        start = start < boxRight_ ? start : boxRight_;
        end = end > boxLeft_ ? end : boxLeft_;
        end = end < boxRight_ ? end : boxRight_;
        const Doubles truncated =
            __builtin_convertvector(__builtin_convertvector(start, Ints), Doubles);
        const Doubles first = truncated < start ? truncated + 1.0 : truncated;
        const Ints x0 = __builtin_convertvector(first, Ints);
        const Ints x1 = __builtin_convertvector(open ? end : first, Ints);
        std::memcpy(x0_, &x0, sizeof x0_);
        std::memcpy(x1_, &x1, sizeof x1_);
        *reinterpret_cast<RowDoubles*>(dys_) = dys;
        *reinterpret_cast<RowDoubles*>(dyc_) = dyc;
        first_ = y_;
        y_ += batch;
        taken_ = 0;
    }

    // The value base + dx * slope (base = dy * baseSlope) lies in [0, size) for dx from
    // dy * perDy + lo to dy * perDy + hi. A constant value puts no bound on dx, and neither does
    // one that barely changes along the row: there the ends would be huge numbers whose rounding
    // is more than the slack, while the value's other bound is steep and narrow.
    static void Bounds(double baseSlope, double slope, double size, bool constant, double& perDy,
                       double& lo, double& hi) {
        constexpr double steepest = 65536.0;
        const bool bounded = !constant && std::fabs(slope) * steepest >= size &&
                             std::fabs(baseSlope) <= std::fabs(slope) * steepest;
        perDy = bounded ? -baseSlope / slope : 0.0;
        lo = !bounded ? -HUGE_VAL : slope > 0.0 ? 0.0 : size / slope;
        hi = !bounded ? HUGE_VAL : slope > 0.0 ? size / slope : 0.0;
    }

    const TurnedImage& image_;
    bool uConstant_;
    bool vConstant_;
    double width_, height_;      // the image's size
    double boxLeft_, boxRight_;  // the box's sides
    double lastRow_;             // the box's bottom less a half: rows below it are past it
    double uPerDy_, uLo_, uHi_;  // u's range of dx
    double vPerDy_, vLo_, vHi_;  // v's range of dx
    double twoSlack_;
    double left_;    // x - 0.5 less the slack: pixel x0 has the first centre from the range's start
    double right_;   // the same for the end, past the last pixel
    int y_;          // the first row not worked out yet
    int first_ = 0;  // the row of the batch's first
    int taken_ = batch;  // the batch's rows handed out or passed over
    int x0_[batch];      // each row's stretch
    int x1_[batch];
    double dys_[batch];  // and its dy sin r and dy cos r
    double dyc_[batch];
};

// The canvas's inner loops in the processor's wide vector instructions, where it has them
// (chosen at run time): they give exactly the pixels of the plain loops, many at a time.
// Whether an image can be drawn turned by the wide loop: the processor has it, and every pixel
// of the image has an index that fits a 32-bit lane.
bool CanDrawTurnedWide(const Image& image);
// An untinted turned image.
void DrawTurnedWide(const TurnedImage& image);
// Whether the wide loops serve: the processor has them, and the tests have not turned them off.
bool HaveWideLoops();
// TakeChangedRect for a presented picture at `shown`, rows `pitch` bytes apart, its pixels as the
// canvas's or with red and blue swapped.
PixelRect TakeChangedRectWide(std::uint8_t* shown, std::size_t pitch, bool swapped);
// Writes the same four bytes into every pixel of a box.
void FillBoxWide(const PixelBox& box, std::uint32_t pixel);
// The same for every run of tile row ty that the parts cover (as ForEachRun finds them).
void FillRunsWide(const TilePart (&parts)[tilesAcross], int ty, std::uint32_t pixel);
// A row of `count` untinted image pixels under the mask rule, each opaque where its alpha is 128
// or more and left alone elsewhere.
void DrawMaskedRowWide(std::uint8_t* dst, const std::uint8_t* src, int count);
// An 8 x 16 glyph whose cell lies wholly inside the clip box, its top-left pixel at `cell`: its
// set bits in the colour `pixel`.
void DrawGlyphWide(std::uint8_t* cell, const std::uint8_t* glyph, std::uint32_t pixel);
// Turns the wide loops off or on again, so the tests see both give the same pixels; returns
// whether the processor has them.
bool UseWideLoops(bool use);

// Changed tiles: records that pixels inside b may have been written, unless the operations drawn
// now write inside a box marked before.
void MarkWritten(const PixelBox& b);
// Calls visit(y0, y1, x0, x1) for each run [x0, x1) that pixel rows [y0, y1) of tile row ty hold
// alike, band by band: parts of neighbouring tiles that meet at the tile edge make one run, so a
// wide picture is one run per row rather than one per tile. A row's runs depend only on which
// parts hold it, so they are found once for each band of rows that the same parts hold, and the
// caller goes down the band's rows with the run's ends fixed.
template <typename Visit>
[[gnu::always_inline]] inline void ForEachRun(const TilePart (&parts)[tilesAcross], int ty,
                                              Visit visit) {
    int first = 0, last = tilesAcross - 1;  // the tiles with a part
    while (first <= last && parts[first].rows == 0) first++;
    while (last >= first && parts[last].rows == 0) last--;
    // Bit r: row r is held by other parts than row r - 1 (row 0 always starts a band).
    unsigned edges = 1;
    for (int tx = first; tx <= last; tx++) edges |= parts[tx].rows ^ (parts[tx].rows << 1);
    for (int row = 0; row < tileHeight;) {
        const unsigned later = (edges & 0xFFFFu) >> (row + 1);
        const int end = later == 0 ? tileHeight : row + 1 + std::countr_zero(later);
        const unsigned bit = 1u << row;
        const int y0 = ty * tileHeight + row, y1 = ty * tileHeight + end;
        int runStart = 0, runEnd = -1;  // the run being joined; none yet while runEnd < 0
        for (int tx = first; tx <= last; tx++) {
            const TilePart part = parts[tx];
            if (!(part.rows & bit)) continue;
            const int x0 = tx * tileWidth + part.x0, x1 = tx * tileWidth + part.x1;
            if (runEnd == x0) {
                runEnd = x1;
                continue;
            }
            if (runEnd >= 0) visit(y0, y1, runStart, runEnd);
            runStart = x0, runEnd = x1;
        }
        if (runEnd >= 0) visit(y0, y1, runStart, runEnd);
        row = end;
    }
}

// The rows and columns of what differed from the presented picture so far.
struct ChangedBounds {
    int rowLo = windowHeight, rowHi = -1, colLo = windowWidth, colHi = -1;

    // Pixels first to last of row y differed.
    void Add(int y, int first, int last) {
        rowLo = std::min(rowLo, y);
        rowHi = std::max(rowHi, y);
        colLo = std::min(colLo, first);
        colHi = std::max(colHi, last);
    }
};

// The touched parts of tiles, band by band: takeBand(y0, y1, left, right, changed) compares the
// run [left, right) of rows [y0, y1) with the presented picture, writes what differs into the
// picture and adds each row's differing pixels to `changed`. The smallest rectangle of what
// differed; the touched parts are forgotten.
template <typename TakeBand>
[[gnu::always_inline]] inline PixelRect TakeTouchedChanges(TakeBand takeBand) {
    const std::uint64_t touchedRows = canvas.touchedRows;
    canvas.touchedRows = 0;
    ChangedBounds changed;
    for (int ty = 0; ty < tilesDown; ty++) {
        if (!(touchedRows & (std::uint64_t{1} << ty))) continue;
        ForEachRun(
            canvas.touched[ty],
            ty, [&](int y0, int y1, int left, int right) __attribute__((always_inline)) {
                takeBand(y0, y1, left, right, changed);
            });
        for (int tx = 0; tx < tilesAcross; tx++) canvas.touched[ty][tx] = {0, 0, 0};
    }
    if (changed.rowHi < 0) return PixelRect{};
    return PixelRect{changed.colLo, changed.rowLo, changed.colHi - changed.colLo + 1,
                     changed.rowHi - changed.rowLo + 1};
}

// Blackens a box of the buffer and marks it as written, so the operations drawn again inside it
// need not mark their own parts.
void ClearBox(const PixelBox& b);
// Blackens what was drawn since the last clear; everywhere else is black already.
void ClearDrawnTiles();

// One recorded drawing operation, with the colour and rotation it was drawn under.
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

// The operations drawn since the last clear; empty when the frame was too large to record.
const std::vector<DrawOp>& RecordedOperations();
// The record as the program starts: nothing recorded, nothing deferred, no image kept.
void ResetFrameRecord();
// Forgets the record, so the next clear blackens everything drawn and the frame after it is drawn
// in full.
void ForgetRecordedFrame();

// Frame record: before the buffer is read, whatever the frame has left undrawn must really be
// there.
void SettleFrame();
