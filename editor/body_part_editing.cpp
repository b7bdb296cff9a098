// Turning the parts of the current pose by holding a mouse button over the dummy.
#include "editor/editor_sections.h"
#include "editor/status_message.h"
#include "platform/canvas/canvas.h"
#include "platform/input.h"
#include "pose/pose_table.h"

// Each area under the mouse while `button` is down moves its column by `change`.
static void TurnPartsUnder(int button, int change) {
    for (const BodyPartArea& part : bodyPartAreas) {
        if (!ButtonDownInside(button, part.area)) continue;
        PoseTable[currentRow][part.column] += change;
        statusMessage = part.message;
    }
}

void BodyPartEditing() {
    DrawText("Left or Right Click Body-Part", 20, 450);
    DrawText("To Rotate Figures Part", 20, 470);
    DrawText("Click 1-5 Buttons To Select Figure", 20, 520);
    TurnPartsUnder(mouseLeft, +1);
    TurnPartsUnder(mouseRight, -1);
}
