// The tracking of changed tiles. Two maps of 64 x 16 pixel tiles keep the per-frame cost down,
// each holding per tile the rows and the columns concerned: what was drawn since the last clear
// (everywhere else is still black, so a clear only has to blacken that) and what was drawn or
// cleared since the last present (the only pixels TakeChangedRect has to compare with the
// presented picture: a thin turned figure or a line of text covers little of each tile it
// crosses). The presented picture is a copy of the canvas's own, or the picture a back end
// presents from, so that the two need not both be kept up to date.
// A bit per row of tiles says which rows have any part, so a frame that changed little does not
// visit every tile.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/canvas/canvas_internal.h"

// Widens `into` to hold `part` too.
static void Merge(TilePart& into, TilePart part) {
    if (part.rows == 0) return;
    if (into.rows == 0) {
        into = part;
        return;
    }
    into.rows = static_cast<std::uint16_t>(into.rows | part.rows);
    into.x0 = std::min(into.x0, part.x0);
    into.x1 = std::max(into.x1, part.x1);
}

// Adds a part of tile (tx, ty) to what the next present has to compare.
static void Touch(int tx, int ty, TilePart part) {
    if (part.rows == 0) return;
    Merge(canvas.touched[ty][tx], part);
    canvas.touchedRows |= std::uint64_t{1} << ty;
}

// Records that pixels inside b (clipped to the window) may have been written. Every tile row of
// the box gets the same rows, and only its first and last tiles are cut at the sides.
void MarkWritten(const PixelBox& b) {
    if (IsEmpty(b) || !canvas.marksWrites) return;
    Extend(canvas.written, b);
    const int firstTile = b.x0 / tileWidth, lastTile = (b.x1 - 1) / tileWidth;
    for (int ty = b.y0 / tileHeight; ty <= (b.y1 - 1) / tileHeight; ty++) {
        const int top = ty * tileHeight;
        const int y0 = std::max(b.y0 - top, 0), y1 = std::min(b.y1 - top, tileHeight);
        const auto rows = static_cast<std::uint16_t>(((1u << (y1 - y0)) - 1) << y0);
        canvas.drawnRows |= std::uint64_t{1} << ty;
        canvas.touchedRows |= std::uint64_t{1} << ty;
        for (int tx = firstTile; tx <= lastTile; tx++) {
            const int left = tx * tileWidth;
            const TilePart part{
                rows, static_cast<std::uint8_t>(tx == firstTile ? b.x0 - left : 0),
                static_cast<std::uint8_t>(tx == lastTile ? b.x1 - left : tileWidth)};
            Merge(canvas.drawn[ty][tx], part);
            Merge(canvas.touched[ty][tx], part);
        }
    }
}

// Opaque black as four bytes, the same on either byte order.
static const std::uint32_t opaqueBlack = [] {
    const std::uint8_t bytes[4] = {0, 0, 0, 255};
    std::uint32_t pixel;
    std::memcpy(&pixel, bytes, 4);
    return pixel;
}();

// Blackens the drawn part of every tile, row by row: a line of text crossing a tile blackens
// its own rows, not the whole tile.
void ClearDrawnTiles() {
    const bool wide = HaveWideLoops();
    const std::uint64_t rows = canvas.drawnRows;
    canvas.drawnRows = 0;
    for (int ty = 0; ty < tilesDown; ty++) {
        if (!(rows & (std::uint64_t{1} << ty))) continue;
        if (wide) {
            FillRunsWide(canvas.drawn[ty], ty, opaqueBlack);
        } else {
            ForEachRun(canvas.drawn[ty], ty, [](int y0, int y1, int x0, int x1) {
                for (int y = y0; y < y1; y++) {
                    std::memcpy(PixelAt(x0, y), canvas.blackRow.data(),
                                static_cast<std::size_t>(x1 - x0) * 4);
                }
            });
        }
        for (int tx = 0; tx < tilesAcross; tx++) {
            Touch(tx, ty, canvas.drawn[ty][tx]);
            canvas.drawn[ty][tx] = {0, 0, 0};
        }
    }
}

void ClearBox(const PixelBox& b) {
    if (HaveWideLoops()) {
        FillBoxWide(b, opaqueBlack);
    } else {
        const std::size_t bytes = static_cast<std::size_t>(b.x1 - b.x0) * 4;
        for (int y = b.y0; y < b.y1; y++) {
            std::memcpy(PixelAt(b.x0, y), canvas.blackRow.data(), bytes);
        }
    }
    MarkWritten(b);
}

//----------------------------------------------------------------------------------
// The presented picture
//----------------------------------------------------------------------------------

// Pixel bytes as the presented picture holds them: the canvas's own, or with red and blue
// trading places, bytes 0 and 2 of each pixel, 16 bits apart in a word; `lower` is whichever of
// the two sits in the word's lower bits. The same on either byte order.
template <bool swapped>
static std::uint32_t AsPresented(std::uint32_t pixel) {
    if constexpr (!swapped) {
        return pixel;
    } else {
        constexpr bool little = std::endian::native == std::endian::little;
        constexpr std::uint32_t kept = little ? 0xFF00FF00u : 0x00FF00FFu;
        constexpr std::uint32_t lower = little ? 0x000000FFu : 0x0000FF00u;
        return (pixel & kept) | ((pixel & lower) << 16) | ((pixel >> 16) & lower);
    }
}

static std::uint32_t Word(const std::uint8_t* bytes, int i) {
    std::uint32_t word;
    std::memcpy(&word, bytes + 4 * i, 4);
    return word;
}

// Copies `count` canvas pixels into a row of a picture laid out as the template says. Each
// pixel is a word, which the compiler handles many at a time.
template <bool swapped>
static void CopyPixels(const std::uint8_t* from, std::uint8_t* to, int count) {
    if constexpr (!swapped) {
        std::memcpy(to, from, static_cast<std::size_t>(count) * 4);
    } else {
        for (int i = 0; i < count; i++) {
            const std::uint32_t word = AsPresented<true>(Word(from, i));
            std::memcpy(to + 4 * i, &word, 4);
        }
    }
}

// Whether `count` canvas pixels show as they are in the picture.
template <bool swapped>
static bool SamePixels(const std::uint8_t* now, const std::uint8_t* was, int count) {
    if constexpr (!swapped) {
        return std::memcmp(now, was, static_cast<std::size_t>(count) * 4) == 0;
    } else {
        std::uint32_t differ = 0;
        for (int i = 0; i < count; i++) differ |= AsPresented<true>(Word(now, i)) ^ Word(was, i);
        return differ == 0;
    }
}

// CopyPixels for a layout known only at run time.
static void CopyRow(const std::uint8_t* from, std::uint8_t* to, int count, bool swapped) {
    if (swapped)
        CopyPixels<true>(from, to, count);
    else
        CopyPixels<false>(from, to, count);
}

void CopyCanvasRect(const PixelRect& rect, unsigned char* target, int pitch, bool swapRedBlue) {
    const std::uint8_t* from = canvas.pixels.data() + rect.y * rowBytes + rect.x * 4;
    unsigned char* to = target + static_cast<std::ptrdiff_t>(rect.y) * pitch + rect.x * 4;
    for (int row = 0; row < rect.height; row++, from += rowBytes, to += pitch) {
        CopyRow(from, to, rect.width, swapRedBlue);
    }
}

// Where the presented picture is: the canvas's own copy until a back end hands over its own.
static std::uint8_t* shownPixels = nullptr;
static std::size_t shownPitch = rowBytes;
static bool shownSwapped = false;

void PresentFrom(const PresentedPicture* picture) {
    const PixelRect window{0, 0, windowWidth, windowHeight};
    if (picture != nullptr) {
        shownPixels = picture->pixels;
        shownPitch = static_cast<std::size_t>(picture->pitch);
        shownSwapped = picture->swapRedBlue;
        CopyCanvasRect(window, shownPixels, picture->pitch, shownSwapped);
        canvas.presented = {};
        return;
    }
    // Back to a copy of the canvas's own, as the picture shows it.
    std::vector<std::uint8_t> own(canvasBytes);
    for (int y = 0; y < windowHeight; y++) {
        const std::uint8_t* from =
            shownPixels ? shownPixels + y * shownPitch : canvas.presented.data() + y * rowBytes;
        // Swapping red and blue twice gives them back.
        CopyRow(from, own.data() + y * rowBytes, windowWidth, shownSwapped);
    }
    canvas.presented = std::move(own);
    shownPixels = nullptr;
    shownPitch = rowBytes;
    shownSwapped = false;
}

//----------------------------------------------------------------------------------
// Finding what changed
//----------------------------------------------------------------------------------

// Compares the buffer with the presented picture in the touched parts of tiles only, each run of
// a row in one pass. A changed run is searched for changed columns only from its ends up to the
// changed columns found so far, so a tile costs about its changed rows, not its pixels. Changed
// runs are copied into the picture, so afterwards it shows the buffer everywhere.
template <bool swapped>
static PixelRect TakeChangedRectInto(std::uint8_t* shown, std::size_t pitch) {
    return TakeTouchedChanges([&](int y0, int y1, int left, int right, ChangedBounds& changed) {
        const int width = right - left;
        for (int y = y0; y < y1; y++) {
            const std::uint8_t* now = canvas.pixels.data() + y * rowBytes + left * 4;
            std::uint8_t* was = shown + y * pitch + left * 4;
            if (SamePixels<swapped>(now, was, width)) continue;
            auto differs = [&](int i) {
                return AsPresented<swapped>(Word(now, i)) != Word(was, i);
            };
            int first = changed.colLo, last = changed.colHi;
            for (int i = 0; i < std::min(width, changed.colLo - left); i++) {
                if (!differs(i)) continue;
                first = left + i;
                break;
            }
            for (int i = width - 1; i > std::max(-1, changed.colHi - left); i--) {
                if (!differs(i)) continue;
                last = left + i;
                break;
            }
            CopyPixels<swapped>(now, was, width);
            changed.Add(y, first, last);
        }
    });
}

PixelRect TakeChangedRect() {
    SettleFrame();
    // A frame that repeated the one before touched nothing: no tile to look at.
    if (canvas.touchedRows == 0) return PixelRect{};
    std::uint8_t* shown = shownPixels ? shownPixels : canvas.presented.data();
    const std::size_t pitch = shownPixels ? shownPitch : rowBytes;
    const bool swapped = shownPixels && shownSwapped;
    if (HaveWideLoops()) return TakeChangedRectWide(shown, pitch, swapped);
    return swapped ? TakeChangedRectInto<true>(shown, pitch)
                   : TakeChangedRectInto<false>(shown, pitch);
}
