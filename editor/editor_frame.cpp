// The three sections of the editor frame, in their fixed order.
#include "editor/editor_frame.h"

#include "editor/editor_sections.h"

void EditorFrame() {
    BodyPartEditing();
    FrameStrip();
    FigureAndPresetButtons();
}
