// Shared drawing helpers of the figure art generator. Everything here is plain double arithmetic
// on pixel centres with no randomness, so the same description always gives the same pixels.
#include "tools/figure_art/pixel_art.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

// The light comes from the upper left of the screen.
static constexpr Point lightDirection = {-0.8, -0.6};
static constexpr Colour white = {255, 255, 255};
// Ties on a part's edge count as inside, whatever rounding the last digit took.
static constexpr double edgeSlack = 1e-9;

Colour Mix(Colour a, Colour b, double t) {
    auto channel = [t](int from, int to) {
        return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

Colour Scale(Colour c, double k) {
    auto channel = [k](int v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(v * k), 0L, 255L));
    };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

// The byte offset of pixel (x, y), which the caller has checked lies inside.
static std::size_t Offset(const Image& image, int x, int y) {
    return (static_cast<std::size_t>(y) * image.width + x) * 4;
}

// Whether (x, y) is a pixel of the image.
static bool Inside(const Image& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width && y < image.height;
}

bool IsOpaque(const Image& image, int x, int y) {
    return Inside(image, x, y) && image.pixels[Offset(image, x, y) + 3] == 255;
}

Colour ColourAt(const Image& image, int x, int y) {
    if (!Inside(image, x, y)) return {};
    const std::size_t i = Offset(image, x, y);
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

void PutPixel(Image& image, int x, int y, Colour colour) {
    if (!Inside(image, x, y)) return;
    const std::size_t i = Offset(image, x, y);
    image.pixels[i] = colour.r;
    image.pixels[i + 1] = colour.g;
    image.pixels[i + 2] = colour.b;
    image.pixels[i + 3] = 255;
}

// Makes a pixel inside the image fully transparent.
static void ClearPixel(Image& image, int x, int y) {
    const std::size_t i = Offset(image, x, y);
    for (int k = 0; k < 4; k++) image.pixels[i + k] = 0;
}

// The half width left at a distance `fromEnd` from a rounded end: a quarter circle of radius
// `round` x half cut from each corner.
static double RoundedHalf(double half, double fromEnd, double round) {
    const double radius = round * half;
    if (radius <= 0 || fromEnd >= radius) return half;
    const double d = radius - fromEnd;
    return half - radius + std::sqrt(std::max(0.0, radius * radius - d * d));
}

// Where a pixel lies on a band: its row counted from the band's start, the rows the band has,
// and its distance across from the axis (positive on one side), with the half width there.
struct BandSpot {
    int row;
    int rows;
    double across;
    double half;
};

// The colour a band's pattern gives one of its pixels; nothing where the pattern leaves a hole.
static std::optional<Colour> PatternColour(const Band& band, const BandSpot& at) {
    const double side = std::fabs(at.across);
    switch (band.pattern) {
        case Pattern::solid:
            return band.colour;
        case Pattern::stripes:
            return at.row % band.period == 0 ? band.accent : band.colour;
        case Pattern::checker: {
            const int column = static_cast<int>(std::floor(at.across + 64.0));
            return (at.row + column) % 2 == 0 ? band.accent : band.colour;
        }
        case Pattern::centreLine:
            return side < 0.75 ? band.accent : band.colour;
        case Pattern::rivets: {
            const bool rivetRow = at.row % band.period == band.period / 2;
            const bool rivetColumn = side >= at.half - 2.2 && side <= at.half - 1.0;
            return rivetRow && rivetColumn ? band.accent : band.colour;
        }
        case Pattern::panel: {
            const bool inset = at.row >= 2 && at.row < at.rows - 2 && side <= at.half * 0.5;
            return inset ? band.accent : band.colour;
        }
        case Pattern::cross: {
            const int armRow = at.rows / 3;
            const bool upright = side < 1.0 && at.row >= 1 && at.row < at.rows - 1;
            const bool arm = (at.row == armRow || at.row == armRow + 1) && side <= at.half * 0.6;
            return upright || arm ? band.accent : band.colour;
        }
        case Pattern::ribs:
            if (at.row % 3 == 2 && side >= 1.0) return std::nullopt;
            return side < 1.0 ? band.accent : band.colour;
        case Pattern::twinBones:
            if (side < 1.0) return std::nullopt;
            return band.colour;
    }
    return band.colour;
}

// The lit side gets a highlight and the far side a shadow, each a rim just inside the outline.
static Colour LitColour(Colour fill, double across, double half, Point side,
                        const Lighting& light) {
    const double facing = side.x * lightDirection.x + side.y * lightDirection.y;
    const double rim = 1.0 + std::max(1.0, half * 0.25);
    if (half - std::fabs(across) >= rim || std::fabs(facing) < 0.3) return fill;
    const bool lit = across * facing > 0;
    return lit ? Mix(fill, white, light.gloss) : Scale(fill, light.shadow);
}

void DrawStrip(Image& layer, const StripPlacement& where, const PartLook& look,
               const Lighting& light) {
    const double dx = where.end.x - where.start.x;
    const double dy = where.end.y - where.start.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0 || look.bands.empty() || look.length <= 0) return;
    const Point dir = {dx / length, dy / length};
    const Point side = {-dir.y, dir.x};
    const double toLook = look.length / length;

    double widest = 0;
    for (const Band& band : look.bands)
        widest = std::max({widest, band.widthTop, band.widthBottom});
    const double reach = 0.5 * where.width * widest + 1.0;
    const int x0 =
        std::max(0, static_cast<int>(std::floor(std::min(where.start.x, where.end.x) - reach)));
    const int y0 =
        std::max(0, static_cast<int>(std::floor(std::min(where.start.y, where.end.y) - reach)));
    const int x1 = std::min(
        layer.width, static_cast<int>(std::ceil(std::max(where.start.x, where.end.x) + reach)));
    const int y1 = std::min(
        layer.height, static_cast<int>(std::ceil(std::max(where.start.y, where.end.y) + reach)));

    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            const double qx = x + 0.5 - where.start.x;
            const double qy = y + 0.5 - where.start.y;
            const double along = qx * dir.x + qy * dir.y;
            if (along < 0 || along >= length) continue;
            const double across = qx * side.x + qy * side.y;
            const double lookAlong = along * toLook;

            std::size_t index = 0;
            while (index + 1 < look.bands.size() && lookAlong >= look.bands[index].end) index++;
            const Band& band = look.bands[index];
            const double bandStart = index == 0 ? 0.0 : look.bands[index - 1].end;
            const double bandLength = std::max(band.end - bandStart, 1e-6);
            const double f = std::clamp((lookAlong - bandStart) / bandLength, 0.0, 1.0);
            double half =
                0.5 * where.width * (band.widthTop + (band.widthBottom - band.widthTop) * f);
            // The left edge (across > 0 when the part hangs down) keeps square hinge corners.
            const bool leftSide = across > 0;
            if (!(leftSide && where.hingeAtStart)) half = RoundedHalf(half, along, look.roundTop);
            if (!(leftSide && where.hingeAtEnd)) {
                half = RoundedHalf(half, length - along, look.roundBottom);
            }
            if (std::fabs(across) > half + edgeSlack) continue;

            const double startActual = bandStart / toLook;
            const BandSpot spot = {static_cast<int>(std::floor(along - startActual)),
                                   static_cast<int>(std::lround(bandLength / toLook)), across,
                                   half};
            const std::optional<Colour> fill = PatternColour(band, spot);
            if (!fill) continue;
            PutPixel(layer, x, y, LitColour(*fill, across, half, side, light));
        }
    }
}

void DrawPixelMap(Image& layer, int x, int y, const std::vector<std::string_view>& rows,
                  const std::vector<PaletteKey>& palette) {
    for (int row = 0; row < static_cast<int>(rows.size()); row++) {
        for (int column = 0; column < static_cast<int>(rows[row].size()); column++) {
            const char key = rows[row][column];
            if (key == '.') continue;
            Colour colour = Hex(0xff00ff);  // a key missing from the palette shows up loudly
            for (const PaletteKey& entry : palette) {
                if (entry.key == key) colour = entry.colour;
            }
            PutPixel(layer, x + column, y + row, colour);
        }
    }
}

void OutlineEdges(Image& layer, const Lighting& light) {
    std::vector<std::uint8_t> edge(static_cast<std::size_t>(layer.width) * layer.height, 0);
    for (int y = 0; y < layer.height; y++) {
        for (int x = 0; x < layer.width; x++) {
            if (!IsOpaque(layer, x, y)) continue;
            const bool open = !IsOpaque(layer, x - 1, y) || !IsOpaque(layer, x + 1, y) ||
                              !IsOpaque(layer, x, y - 1) || !IsOpaque(layer, x, y + 1);
            edge[static_cast<std::size_t>(y) * layer.width + x] = open;
        }
    }
    for (int y = 0; y < layer.height; y++) {
        for (int x = 0; x < layer.width; x++) {
            if (!edge[static_cast<std::size_t>(y) * layer.width + x]) continue;
            const Colour rim = light.fixedOutline
                                   ? light.outline
                                   : Scale(ColourAt(layer, x, y), light.outlineShade);
            PutPixel(layer, x, y, rim);
        }
    }
}

void KeepInside(Image& layer, int left, int top, int right, int bottom) {
    for (int y = 0; y < layer.height; y++) {
        for (int x = 0; x < layer.width; x++) {
            if (x < left || x >= right || y < top || y >= bottom) ClearPixel(layer, x, y);
        }
    }
}

void CopyOpaque(Image& dst, const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height; sy++) {
        for (int sx = 0; sx < src.width; sx++) {
            if (IsOpaque(src, sx, sy)) PutPixel(dst, x + sx, y + sy, ColourAt(src, sx, sy));
        }
    }
}

Image ScaleUp(const Image& image, int factor) {
    Image out = MakeImage(image.width * factor, image.height * factor);
    for (int y = 0; y < out.height; y++) {
        for (int x = 0; x < out.width; x++) {
            const std::size_t from = Offset(image, x / factor, y / factor);
            const std::size_t to = Offset(out, x, y);
            for (int k = 0; k < 4; k++) out.pixels[to + k] = image.pixels[from + k];
        }
    }
    return out;
}
