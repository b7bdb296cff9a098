// The shipped figure art: five original characters, each a folder of eleven body-part images and
// a dummy, drawn entirely in code so that every run makes the same pixels, and the program's
// icon. make_figure_art writes them into studio/fig1 .. studio/fig5 and packaging/icons; the unit
// tests compare the committed files with them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/image.h"

constexpr int figureArtSetCount = 5;

// The sizes the icon is drawn in (pixels a side), as a desktop's icon theme wants them.
constexpr std::array<int, 3> iconSizes = {48, 128, 256};

// One file of a figure folder.
struct FigureArtFile {
    std::string name;  // "arm1.png", ..., "nu.png"
    Image image;
};

// A click area of the dummy in the dummy's own pixels (the editor's area less the dummy's place
// (20, 250) on the screen): the mouse acts on the part when left < x < right and top < y < bottom.
struct DummyArea {
    const char* name;
    int left;
    int right;
    int top;
    int bottom;
};

// The ten click areas, in the order the editor tests them.
extern const std::array<DummyArea, 10> dummyAreas;

// The character of set n (1..5), e.g. "Pip"; "" for any other n.
const char* FigureSetName(int n);

// The twelve files of set n (1..5) in load order (arm1, arm2, leg1, leg2, arm1r, arm2r, leg1r,
// leg2r, body1, head, neck, nu); empty for any other n.
std::vector<FigureArtFile> MakeFigureSet(int n);

// The picture for "Making your own figure": the dummy of set 1 scaled up three times with its ten
// click areas outlined, numbered and named.
Image MakeClickAreaPicture();

// The icon at `size` x `size` pixels: the head of set 1, every pixel a block of size / 16
// pixels. An empty image when size is not a positive multiple of 16.
Image MakeIcon(int size);
