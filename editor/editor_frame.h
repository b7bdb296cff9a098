// One frame of the editor's controls, run by the editor loop after it has drawn the dummy and the
// two text lines and before it draws the large figure: body-part editing on the dummy, the frame
// strip with playback and the exports, then the figure-set and preset buttons.
#pragma once

void EditorFrame();
