// The README picture of the dummy's click areas, drawn with the program's own canvas and font:
// the dummy of set 1 three times its size, each area outlined in its own colour and numbered,
// with a legend of the numbers and part names beside it.
#include <string>

#include "platform/canvas/canvas.h"
#include "tools/figure_art/figure_art.h"

static constexpr int pictureScale = 3;
static constexpr int margin = 12;
static constexpr int legendWidth = 200;

// One colour per area, bright enough to read on black and apart from its neighbours.
static const std::array<std::array<int, 3>, 10> areaColours = {{
    {255, 80, 80},
    {255, 200, 40},
    {80, 220, 255},
    {120, 255, 120},
    {255, 120, 255},
    {255, 150, 60},
    {160, 140, 255},
    {60, 255, 200},
    {255, 255, 160},
    {200, 255, 60},
}};

// A rectangle outline two pixels thick around the pixels [x0, x1) x [y0, y1).
static void OutlineRect(int x0, int y0, int x1, int y1) {
    for (int inset = 0; inset < 2; inset++) {
        const int l = x0 + inset, t = y0 + inset, r = x1 - 1 - inset, b = y1 - 1 - inset;
        DrawLine(l, t, r, t);
        DrawLine(l, b, r, b);
        DrawLine(l, t, l, b);
        DrawLine(r, t, r, b);
    }
}

Image MakeClickAreaPicture() {
    std::vector<FigureArtFile> files = MakeFigureSet(1);
    const Image& dummy = files.back().image;
    const int width = margin * 3 + dummy.width * pictureScale + legendWidth;
    const int height = margin * 2 + dummy.height * pictureScale;

    ClearCanvas();
    SetRotation(0);
    SetColour(255, 255, 255);
    DrawImageStretched(dummy, margin, margin, dummy.width * pictureScale,
                       dummy.height * pictureScale);
    const int legendX = margin * 2 + dummy.width * pictureScale;
    DrawText("Click areas of nu.png", legendX, margin);
    DrawText("(3x; in nu.png pixels)", legendX, margin + 18);
    for (std::size_t i = 0; i < dummyAreas.size(); i++) {
        const DummyArea& area = dummyAreas[i];
        const std::array<int, 3>& c = areaColours[i];
        SetColour(c[0], c[1], c[2]);
        // The mouse acts strictly inside the bounds: pixels left + 1 .. right - 1.
        const int x0 = margin + (area.left + 1) * pictureScale;
        const int y0 = margin + (area.top + 1) * pictureScale;
        const int x1 = margin + area.right * pictureScale;
        const int y1 = margin + area.bottom * pictureScale;
        OutlineRect(x0, y0, x1, y1);
        const std::string number = std::to_string(i + 1);
        DrawFilledRect(x0 + 2, y0 + 2, 8 * number.size() + 2, 16);
        SetColour(0, 0, 0);
        DrawText(number, x0 + 3, y0 + 2);
        SetColour(c[0], c[1], c[2]);
        const int lineY = margin + 52 + 40 * static_cast<int>(i);
        DrawText(number + " " + area.name, legendX, lineY);
        // The pixels of nu.png that the area covers, both ends included.
        const std::string pixels =
            "x " + std::to_string(area.left + 1) + "-" + std::to_string(area.right - 1) + "  y " +
            std::to_string(area.top + 1) + "-" + std::to_string(area.bottom - 1);
        SetColour(170, 170, 170);
        DrawText(pixels, legendX + 24, lineY + 17);
    }
    SetColour(255, 255, 255);
    return ReadBack(0, 0, width, height);
}
