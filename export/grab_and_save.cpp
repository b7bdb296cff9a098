// Snapshot rectangle and the grab-and-write step.
#include "export/grab_and_save.h"

#include "platform/image_file.h"
#include "pose/pose_table.h"

PixelRect SnapshotWindow() {
    const PoseRow& pose = PoseTable[currentRow];
    return {pose[Column::headX] - 200, pose[Column::headY] - 200, 400, 400};
}

bool GrabAndSave(PixelRect area, std::string_view path) {
    return WritePng(ReadBack(area.x, area.y, area.width, area.height), path, 5);
}
