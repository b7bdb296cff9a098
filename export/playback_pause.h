// The busy pause after each frame of playback and of the frame-picture export: a real count of
// 90,000,000 steps on a program-wide counter, so its length depends on the processor.
#pragma once

#include <cstdint>

// Starts at 1; every pause leaves it at 1 again.
extern std::int32_t pauseCounter;
// pauseCounter back to 1.
void ResetPlaybackPause();

void PlaybackPause();
