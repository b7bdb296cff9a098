// The program reset: the one list of the program-wide state, each piece put back by the module
// that owns it.
#include "app/program.h"
#include "app/studio_folder.h"
#include "app/title_screen.h"
#include "editor/status_message.h"
#include "export/playback_pause.h"
#include "platform/canvas/canvas.h"
#include "platform/input.h"
#include "platform/random.h"
#include "pose/pose_table.h"
#include "render/figure_set.h"

void ResetProgramState() {
    ResetTitleScreen();    // the title frames counted, the run's seed
    ResetStudioFolder();   // where the shipped sets are looked for
    ResetStatusMessage();  // "Ready To Begin"
    ResetPlaybackPause();  // the pause's counter
    ResetFigureSet();      // the shown set, its folder and what each folder's last load found
    ResetPoseState();      // the pose table, the clipboard, the variation bounds, currentRow
    ResetRandom();         // the generator, as if seeded with 0
    ResetCanvas();         // the back buffer, colour, rotation, the frame record, what changed
    ResetInputState();     // key hits, buttons, the mouse position, the close request
}
