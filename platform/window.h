// The window and its paced flip. Two back ends implement these functions: platform/sdl for the
// real window, platform/headless for scripted runs in tests and benchmarks. The executable picks
// one by what it links.
#pragma once

constexpr int framesPerSecond = 60;

// Opens the one window (windowWidth x windowHeight, not resizable). False when no window can be
// had.
bool OpenWindow();
// Presents the canvas and sleeps until the next frame's time (60 per second, no catch-up after a
// late frame). Reads no input.
void Flip();
// True once for each close request of the window (close button, window manager), then cleared.
bool CloseRequested();
