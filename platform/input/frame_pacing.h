// The frame schedule every real back end keeps: a flip sleeps until its frame's time, and after
// a late frame the schedule starts afresh rather than catching up. The back end reads its own
// clock and sleeps its own way; the arithmetic lives here once.
#pragma once

// Starts the schedule: the first frame is due one frame after nowMillis.
void StartFrameSchedule(double nowMillis);
// How many whole milliseconds to sleep from nowMillis until this frame's time (0 when it is
// already late), with the schedule moved on to the next frame.
unsigned FrameSleepMillis(double nowMillis);
