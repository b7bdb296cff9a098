// Snapshot rectangle and the grab-and-write step.
#include "export/grab_and_save.h"

#include <memory>
#include <utility>

#include "platform/background_work.h"
#include "platform/image_file.h"
#include "pose/pose_table.h"

PixelRect SnapshotWindow() {
    const PoseRow& pose = PoseTable[currentRow];
    return {pose[Column::headX] - 200, pose[Column::headY] - 200, 400, 400};
}

bool GrabAndSave(PixelRect area, std::string_view path) {
    return WritePng(ReadBack(area.x, area.y, area.width, area.height), path, 5);
}

// The picture is shared with the work, never copied; the path is the work's own.
std::future<bool> SaveInBackground(std::shared_ptr<const Image> picture, std::string path,
                                   std::vector<std::uint8_t>* written) {
    return RunInBackground(
        [picture, path, written] { return WritePng(*picture, path, 5, written); });
}

std::future<bool> GrabAndSaveInBackground(PixelRect area, std::string path) {
    return SaveInBackground(
        std::make_shared<const Image>(ReadBack(area.x, area.y, area.width, area.height)),
        std::move(path));
}
