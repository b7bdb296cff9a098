// Writing the animation out: one 400 x 400 picture per frame, and the sprite sheet of all nine
// frames at full size and scaled down. Each export reports the files it could not write; a
// failed file leaves any earlier file of that name intact and the export goes on with the rest.
#pragma once

#include <string>
#include <vector>

#include "export/playback_pause.h"

// "animout1.png" to "animout9.png": each frame alone at its own head point, cut out by the
// snapshot window of the current frame, shown for one present and one pause. Each file is written
// while the pause after its frame runs; the results are gathered, in order, before the export
// returns. The benchmarks pass a pause that does nothing, to measure the export's own work.
std::vector<std::string> ExportFramePictures(void (*pauseAfterFrame)() = PlaybackPause);

// After the left button is released: "bigspritesheet.png" (650 x 610, the nine frames in rows of
// four) and "spritesheet.png" (220 x 200, the sheet scaled down bilinearly).
std::vector<std::string> ExportSpriteSheets();
