// The choice of the window's scale from what was asked for, the desktop's dots per inch and the
// screen's work area.
#include "platform/window_scale/scale_choice.h"

#include <algorithm>
#include <cstdio>

#include "platform/canvas/canvas.h"
#include "platform/window.h"

int ChooseWindowScale(int askedScale, int dpi, ScreenSize workArea, ScreenSize frame) {
    int scale = askedScale != desktopWindowScale ? askedScale : dpi / unscaledDpi;
    scale = std::clamp(scale, 1, largestWindowScale);
    // A work area of nothing is a screen the system could not measure: nothing to fit into.
    if (workArea.width <= 0 || workArea.height <= 0) return scale;
    while (scale > 1 && (windowWidth * scale + frame.width > workArea.width ||
                         windowHeight * scale + frame.height > workArea.height)) {
        scale--;
    }
    return scale;
}

int WindowScaleToShow(int askedScale, int dpi, ScreenSize workArea, ScreenSize frame) {
    const int scale = ChooseWindowScale(askedScale, dpi, workArea, frame);
    if (askedScale != desktopWindowScale && scale < askedScale) {
        std::fprintf(stderr,
                     "vorniska: at scale %d the window (%d x %d) would not fit the screen's %d x "
                     "%d; it is shown at scale %d\n",
                     askedScale, windowWidth * askedScale, windowHeight * askedScale,
                     workArea.width, workArea.height, scale);
    }
    return scale;
}
