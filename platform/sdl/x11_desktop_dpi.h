// The dots per inch that an X desktop asks its programs to draw at: the Xft.dpi resource that
// the desktop's settings (or xrdb) put into the display's resources.
#pragma once

#include <SDL.h>

// The window's X display's Xft.dpi, rounded down; 0 when the window is not an X11 one or the
// display's resources hold no Xft.dpi that is a positive number.
int X11DesktopDpi(SDL_Window* window);
