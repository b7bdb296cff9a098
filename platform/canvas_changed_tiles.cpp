// The tracking of changed tiles. Two maps of 64 x 16 pixel tiles keep the per-frame cost down:
// the tiles drawn into since the last clear (everywhere else is still black, so a clear only has
// to blacken those) and the tiles drawn into or cleared since the last present (the only places
// TakeChangedRect has to compare with the presented copy).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/canvas_internal.h"

// The pixels of tile (tx, ty), cut at the window's right and bottom edges.
static PixelBox TileBox(int tx, int ty) {
    return {tx * tileWidth, ty * tileHeight, std::min((tx + 1) * tileWidth, windowWidth),
            std::min((ty + 1) * tileHeight, windowHeight)};
}

// Records that pixels inside b (clipped to the window) may have been written.
void MarkWritten(const PixelBox& b) {
    if (IsEmpty(b)) return;
    Extend(canvas.written, b);
    for (int ty = b.y0 / tileHeight; ty <= (b.y1 - 1) / tileHeight; ty++) {
        for (int tx = b.x0 / tileWidth; tx <= (b.x1 - 1) / tileWidth; tx++) {
            canvas.drawn[ty][tx] = true;
            canvas.touched[ty][tx] = true;
        }
    }
}

// Clears only the tiles drawn since the last clear, a run of neighbouring tiles at a time:
// everything else is black already.
void ClearDrawnTiles() {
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

void ClearBox(const PixelBox& b) {
    const std::size_t bytes = static_cast<std::size_t>(b.x1 - b.x0) * 4;
    for (int y = b.y0; y < b.y1; y++) std::memcpy(PixelAt(b.x0, y), canvas.blackRow.data(), bytes);
    for (int ty = b.y0 / tileHeight; ty <= (b.y1 - 1) / tileHeight; ty++) {
        for (int tx = b.x0 / tileWidth; tx <= (b.x1 - 1) / tileWidth; tx++) {
            canvas.touched[ty][tx] = true;
        }
    }
}

// Gathers which of `count` pixels of a changed row of a tile differ from the presented copy: each
// pixel's difference (the XOR of its four bytes as one word) joins `columns`. A fixed count lets
// the compiler do whole vectors at a time.
template <int count>
static void DiffRow(const std::uint8_t* now, const std::uint8_t* was, std::uint32_t* columns) {
    for (int i = 0; i < count; i++) {
        std::uint32_t a, b;
        std::memcpy(&a, now + 4 * i, 4);
        std::memcpy(&b, was + 4 * i, 4);
        columns[i] |= a ^ b;
    }
}

// The tiles of the last column are cut at the window's right edge.
static constexpr int lastTileWidth = windowWidth - (tilesAcross - 1) * tileWidth;

// Compares the buffer with the last presented copy in the touched tiles only, each tile row by
// memcmp, and gathers per tile which columns differ in any changed row. Changed rows are copied
// into the presented copy, so afterwards it matches the buffer everywhere.
PixelRect TakeChangedRect() {
    SettleFrame();
    int rowLo = windowHeight, rowHi = -1, colLo = windowWidth, colHi = -1;
    for (int ty = 0; ty < tilesDown; ty++) {
        for (int tx = 0; tx < tilesAcross; tx++) {
            if (!canvas.touched[ty][tx]) continue;
            canvas.touched[ty][tx] = false;
            const PixelBox t = TileBox(tx, ty);
            const int width = t.x1 - t.x0;
            const std::size_t span = static_cast<std::size_t>(width) * 4;
            std::uint32_t columns[tileWidth];
            bool anyChanged = false;
            for (int y = t.y0; y < t.y1; y++) {
                const std::size_t start = static_cast<std::size_t>(y) * rowBytes + t.x0 * 4;
                const std::uint8_t* now = canvas.pixels.data() + start;
                std::uint8_t* was = canvas.presented.data() + start;
                if (std::memcmp(now, was, span) == 0) continue;
                if (!anyChanged) std::memset(columns, 0, sizeof columns);
                anyChanged = true;
                if (width == tileWidth) {
                    DiffRow<tileWidth>(now, was, columns);
                } else {
                    DiffRow<lastTileWidth>(now, was, columns);
                }
                rowLo = std::min(rowLo, y);
                rowHi = std::max(rowHi, y);
                std::memcpy(was, now, span);
            }
            if (!anyChanged) continue;
            for (int i = 0; i < width; i++) {
                if (columns[i] == 0) continue;
                colLo = std::min(colLo, t.x0 + i);
                break;
            }
            for (int i = width - 1; i >= 0; i--) {
                if (columns[i] == 0) continue;
                colHi = std::max(colHi, t.x0 + i);
                break;
            }
        }
    }
    if (rowHi < 0) return PixelRect{};
    return PixelRect{colLo, rowLo, colHi - colLo + 1, rowHi - rowLo + 1};
}
