// The program's icon: the head of figure 1 (Pip), each of its 16 x 16 pixels a square block, so
// that every size is a whole multiple of the head and stays crisp.
#include "tools/figure_art/figure_art.h"
#include "tools/figure_art/pixel_art.h"

Image MakeIcon(int size) {
    if (size <= 0 || size % 16 != 0) return {};
    for (const FigureArtFile& file : MakeFigureSet(1)) {
        if (file.name == "head.png") return ScaleUp(file.image, size / file.image.width);
    }
    return {};
}
