// The tracking of changed tiles. Two maps of 64 x 16 pixel tiles keep the per-frame cost down:
// the tiles drawn into since the last clear (everywhere else is still black, so a clear only has
// to blacken those) and, per tile, the rows and columns drawn into or cleared since the last
// present (the only pixels TakeChangedRect has to compare with the presented copy: a thin turned
// figure covers little of each tile it crosses).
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

// Adds the part of box b that lies in tile (tx, ty) to the tile's touched part.
static void Touch(int tx, int ty, const PixelBox& b) {
    const PixelBox t = TileBox(tx, ty);
    const int y0 = std::max(b.y0, t.y0) - t.y0, y1 = std::min(b.y1, t.y1) - t.y0;
    const int x0 = std::max(b.x0, t.x0) - t.x0, x1 = std::min(b.x1, t.x1) - t.x0;
    if (y0 >= y1 || x0 >= x1) return;
    TouchedPart& part = canvas.touched[ty][tx];
    const unsigned rows = ((1u << (y1 - y0)) - 1) << y0;
    if (part.rows == 0) {
        part = {static_cast<std::uint16_t>(rows), static_cast<std::uint8_t>(x0),
                static_cast<std::uint8_t>(x1)};
        return;
    }
    part.rows = static_cast<std::uint16_t>(part.rows | rows);
    part.x0 = static_cast<std::uint8_t>(std::min<int>(part.x0, x0));
    part.x1 = static_cast<std::uint8_t>(std::max<int>(part.x1, x1));
}

// Records that pixels inside b (clipped to the window) may have been written.
void MarkWritten(const PixelBox& b) {
    if (IsEmpty(b)) return;
    Extend(canvas.written, b);
    for (int ty = b.y0 / tileHeight; ty <= (b.y1 - 1) / tileHeight; ty++) {
        for (int tx = b.x0 / tileWidth; tx <= (b.x1 - 1) / tileWidth; tx++) {
            canvas.drawn[ty][tx] = true;
            Touch(tx, ty, b);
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
                Touch(tx, ty, TileBox(tx, ty));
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
        for (int tx = b.x0 / tileWidth; tx <= (b.x1 - 1) / tileWidth; tx++) Touch(tx, ty, b);
    }
}

// Gathers which of `count` pixels of a changed row differ from the presented copy: each pixel's
// difference (the XOR of its four bytes as one word) joins `columns`.
static void DiffRow(const std::uint8_t* now, const std::uint8_t* was, int count,
                    std::uint32_t* columns) {
    for (int i = 0; i < count; i++) {
        std::uint32_t a, b;
        std::memcpy(&a, now + 4 * i, 4);
        std::memcpy(&b, was + 4 * i, 4);
        columns[i] |= a ^ b;
    }
}

// Compares the buffer with the last presented copy in the touched parts of tiles only, each row
// by memcmp, and gathers per tile which columns differ in any changed row. Changed rows are
// copied into the presented copy, so afterwards it matches the buffer everywhere.
PixelRect TakeChangedRect() {
    SettleFrame();
    int rowLo = windowHeight, rowHi = -1, colLo = windowWidth, colHi = -1;
    for (int ty = 0; ty < tilesDown; ty++) {
        for (int tx = 0; tx < tilesAcross; tx++) {
            const TouchedPart part = canvas.touched[ty][tx];
            if (part.rows == 0) continue;
            canvas.touched[ty][tx] = {0, 0, 0};
            const int left = tx * tileWidth + part.x0;
            const int width = part.x1 - part.x0;
            const std::size_t span = static_cast<std::size_t>(width) * 4;
            std::uint32_t columns[tileWidth];
            bool anyChanged = false;
            for (int row = 0; row < tileHeight; row++) {
                if (!(part.rows & (1u << row))) continue;
                const int y = ty * tileHeight + row;
                const std::size_t start = static_cast<std::size_t>(y) * rowBytes + left * 4;
                const std::uint8_t* now = canvas.pixels.data() + start;
                std::uint8_t* was = canvas.presented.data() + start;
                if (std::memcmp(now, was, span) == 0) continue;
                if (!anyChanged) std::memset(columns, 0, sizeof columns);
                anyChanged = true;
                DiffRow(now, was, width, columns);
                rowLo = std::min(rowLo, y);
                rowHi = std::max(rowHi, y);
                std::memcpy(was, now, span);
            }
            if (!anyChanged) continue;
            for (int i = 0; i < width; i++) {
                if (columns[i] == 0) continue;
                colLo = std::min(colLo, left + i);
                break;
            }
            for (int i = width - 1; i >= 0; i--) {
                if (columns[i] == 0) continue;
                colHi = std::max(colHi, left + i);
                break;
            }
        }
    }
    if (rowHi < 0) return PixelRect{};
    return PixelRect{colLo, rowLo, colHi - colLo + 1, rowHi - rowLo + 1};
}
