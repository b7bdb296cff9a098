// Snapshot rectangle and the grab-and-write step.
#include "export/grab_and_save.h"

#include "platform/image_file.h"
#include "pose/pose_table.h"

PixelRect SnapshotWindow() {
    const PoseRow& pose = PoseTable[currentRow];
    return {pose[Column::headX] - 200, pose[Column::headY] - 200, 400, 400};
}

bool GrabAndSave(PixelRect area, std::string_view path) {
    Image grabbed;
    return GrabAndSave(area, path, grabbed);
}

bool GrabAndSave(PixelRect area, std::string_view path, Image& grabbed) {
    grabbed = ReadBack(area.x, area.y, area.width, area.height);
    return WritePng(grabbed, path, 5);
}
