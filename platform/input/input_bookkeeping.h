// The input state every window back end shares: key hits, button states with the judging of
// quick taps, the mouse position and the close request. It implements the queries of input.h
// and window.h's CloseRequested; a back end feeds it the events it takes from its window and
// provides TakePendingEvents, which every query calls first.
#pragma once

#include <cstdint>

// Provided by each back end: takes the window's pending events (or the script's due ones),
// passing them on with the functions below between a StartTakingEvents and the end of the call.
void TakePendingEvents();

// Opens a batch of events taken together at the back end's clock time nowMicros. The batch is
// judged by what the program did since the last one: after a busy step (NoteBusyStep), a click
// that began and ended in this batch happened while nothing read input, and is not seen.
void StartTakingEvents(std::int64_t nowMicros);
// A press (down) or release of mouseLeft or mouseRight, in the open batch and stamped with its
// time, not with when the system says it happened: a press made while the program slept until
// its frame's time is as fresh as the frame that takes it. A press counts from a frame's first
// batch: one taken later, during the frame's pass, is held back to the next frame's. A quick tap,
// pressed and released between two queries of a program that reads input, counts as down until
// the end of the frame it counts in, so every control that frame asks about sees it, once.
void TakeButtonChange(int button, bool down);
// Whether a quick tap's release is waiting: a back end that opens batches less often than it is
// asked opens one at every query then, so the release comes when the rules say.
bool ReleaseWaiting();
// A key-down event that is not an auto-repeat, by the program's key code.
void CountKeyHit(int keyCode);
// The mouse at window pixel (x, y), which at the window's scale is drawing-area pixel
// (floor(x / scale), floor(y / scale)); outside the window too, while a held button keeps the
// mouse.
void SetMousePosition(int x, int y);
// The window's scale (1 to largestWindowScale): each drawing-area pixel is a block of scale x
// scale window pixels. 1 until a back end sets it.
void SetWindowScale(int scale);
void RequestClose();
// Every button counts as up until it is pressed again (on a focus change, say).
void ForgetButtons();
// The window lost or regained the focus: keys hit and buttons held before it are forgotten.
void TakeFocusChange();
// Whether any button is down (a press held back to the next frame included), for a back end that
// keeps the mouse while one is held.
bool AnyButtonDown();
// Called at the end of every flip: the frame's end lets a quick tap's release through, and the
// next batch is the first of a frame, which shows the presses held back.
void NoteFrameShown();
