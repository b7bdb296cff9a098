// What the canvas's three files share: the buffer and drawing state, the raster operations
// (canvas_raster.cpp), the record of repeated frames (canvas_frame_record.cpp) and the tracking of
// changed tiles (canvas_changed_tiles.cpp). The program never includes it; the benchmarks do, to
// draw a frame from nothing and to draw the same frame with another renderer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// Changed tiles: records that pixels inside b may have been written.
void MarkWritten(const PixelBox& b);
// Blackens a box of the buffer and marks it as changed.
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
