// Input polling. Every query first takes the window's pending events, so a loop that only asks
// whether a button is down sees its release. Implemented by each window back end.
#pragma once

constexpr int mouseLeft = 1;
constexpr int mouseRight = 2;

constexpr int keyEnter = 13;
constexpr int keyEscape = 27;
constexpr int keySpace = 32;
constexpr int keyDigit1 = 49;  // '1'; the digits 1..9 of the main keyboard row are 49..57

// A point of the drawing area, in its pixels: where the mouse is, or where to press.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// Whether the mouse button (mouseLeft or mouseRight) is down now.
bool MouseButtonDown(int button);
// The mouse position in drawing-area pixels.
int MouseX();
int MouseY();
// Forgets every button state: each button counts as up until it is pressed again.
void FlushMouse();
// The presses of the key (auto-repeat not counted) since it was last asked about or the keys were
// flushed; asking sets the count to 0.
int KeyHits(int keyCode);
// Forgets every key state and pending key hit.
void FlushKeys();

// Everything back to the start: no key hits, no button down, no close request, the mouse at
// (0, 0), no busy step noted, and scale 1 until a window sets its own.
void ResetInputState();

// Said by each of the program's busy steps, which read no input however long they run (the
// playback pause): a click that begins and ends before input is next read was made while nothing
// read input, and is not seen then. A tap between two of the editor's frames always counts, however
// long a busy machine holds the program between them.
void NoteBusyStep();

// Busy-waits until the mouse button is up, taking events as it goes; nothing is drawn meanwhile.
void WaitForRelease(int button);
