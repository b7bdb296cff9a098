// The window and its paced flip. Every window back end implements these functions (platform/sdl,
// gdi and web for the real window, platform/headless for scripted runs in tests and benchmarks);
// the executable picks one by what it links.
#pragma once

#include <string_view>

constexpr int framesPerSecond = 60;

// The window shows each drawing-area pixel as a block of scale x scale screen pixels, a whole
// number from 1 to largestWindowScale; desktopWindowScale leaves the choice to the desktop.
constexpr int desktopWindowScale = 0;
constexpr int largestWindowScale = 4;

// Opens the one window (windowWidth x windowHeight drawing-area pixels, not resizable) at the
// scale asked for, or at the one the desktop asks for, lowered where the window would not fit on
// the screen. False when no window can be had.
bool OpenWindow(int scale = desktopWindowScale);
// Presents the canvas and sleeps until the next frame's time (60 per second, no catch-up after a
// late frame). Reads no input.
void Flip();
// True once for each close request of the window (close button, window manager), then cleared.
bool CloseRequested();
// The status line's text, shown again outside the drawing area where the back end has a place
// for it: the page keeps it in a live region that screen readers announce. Called in every
// editor frame with the line the frame draws.
void MirrorStatusLine(std::string_view text);
