// Which whole-number scale the window is shown at: the one asked for on the command line or the
// one the desktop's dots per inch ask for, lowered until the window fits the screen's work area.
// Every window back end asks here, so the rule is the same on every desktop.
#pragma once

// A size in screen pixels.
struct ScreenSize {
    int width = 0;
    int height = 0;
};

// The dots per inch of a desktop that scales nothing.
constexpr int unscaledDpi = 96;

// The scale: `askedScale` when one was asked for (1 to largestWindowScale), otherwise `dpi` / 96
// rounded down, at most largestWindowScale; then lowered while the window, its drawing area with
// `frame` screen pixels of borders and title bar around it, would not fit into `workArea`. Never
// below 1, not even when no scale fits.
int ChooseWindowScale(int askedScale, int dpi, ScreenSize workArea, ScreenSize frame);

// ChooseWindowScale for a window being opened or moved to another monitor: when a scale asked
// for on the command line does not fit, the user reads on stderr which one is used instead.
int WindowScaleToShow(int askedScale, int dpi, ScreenSize workArea, ScreenSize frame);
