// The vorniska 8x16 font: the glyphs of characters 32..127 in 8 x 16 pixel cells, compiled in so
// text needs no font lookup at run time. Derived from Terminus Font by Dimitar Toshkov Zhekov,
// used under the SIL Open Font License 1.1 (see platform/canvas/font8x16_LICENSE.txt).
#pragma once

#include <cstdint>

constexpr int fontCellWidth = 8;
constexpr int fontCellHeight = 16;
constexpr int fontFirstChar = 32;
constexpr int fontLastChar = 127;
constexpr int fontGlyphCount = fontLastChar - fontFirstChar + 1;

// Sixteen bytes per glyph, one per row from the top; the highest bit is the leftmost pixel.
extern const std::uint8_t fontGlyphs[fontGlyphCount * fontCellHeight];

// The sixteen rows of character c, or nullptr when c has no glyph (outside 32..127).
const std::uint8_t* FontGlyph(int c);
