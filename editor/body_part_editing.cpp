// Turning the parts of the current pose by holding a mouse button over the dummy.
#include "editor/editor_sections.h"
#include "editor/status_message.h"
#include "platform/canvas.h"
#include "platform/input.h"
#include "pose/pose_table.h"

// Tested in this order; the rectangles do not overlap.
const std::array<BodyPartArea, 10> bodyPartAreas = {{
    {{83, 103, 272, 295}, Column::neckAngle, "dummy is being used to move Neck"},
    {{89, 108, 297, 340}, Column::bodyAngle, "dummy is being used to move Body"},
    {{100, 120, 342, 374},
     Column::upperRightLegAngle,
     "dummy is being used to move Upper Right Leg"},
    {{75, 99, 342, 374}, Column::upperLeftLegAngle, "dummy is being used to move Upper Left Leg"},
    {{114, 136, 377, 417},
     Column::lowerRightLegAngle,
     "dummy is being used to move lower right leg"},
    {{61, 82, 377, 417}, Column::lowerLeftLegAngle, "dummy is being used to move lower Left leg"},
    {{138, 155, 313, 349},
     Column::lowerRightArmAngle,
     "dummy is being used to move Lower Right arm"},
    {{42, 58, 313, 349}, Column::lowerLeftArmAngle, "dummy is being used to move Lower Left arm"},
    {{109, 138, 300, 313},
     Column::upperRightArmAngle,
     "dummy is being used to move Upper right arm"},
    {{57, 89, 300, 313}, Column::upperLeftArmAngle, "dummy is being used to move Upper Left arm"},
}};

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
