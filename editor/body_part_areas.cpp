// The ten click areas of the dummy: plain data in a file of its own, so the figure art generator
// can lay the dummy's parts under them without linking the editor's input code.
#include "editor/editor_sections.h"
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
