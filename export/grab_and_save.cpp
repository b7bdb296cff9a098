// Snapshot rectangle and the grab-and-write step.
#include "export/grab_and_save.h"

#include <memory>
#include <system_error>
#include <utility>

#include "platform/image_file.h"
#include "pose/pose_table.h"

PixelRect SnapshotWindow() {
    const PoseRow& pose = PoseTable[currentRow];
    return {pose[Column::headX] - 200, pose[Column::headY] - 200, 400, 400};
}

bool GrabAndSave(PixelRect area, std::string_view path) {
    return WritePng(ReadBack(area.x, area.y, area.width, area.height), path, 5);
}

// The picture is shared with the thread, never copied; the path is the thread's own. Both are
// still at hand to write here when no thread can be started.
std::future<bool> SaveInBackground(std::shared_ptr<const Image> picture, std::string path) {
    try {
        return std::async(std::launch::async,
                          [picture, path] { return WritePng(*picture, path, 5); });
    } catch (const std::system_error&) {
    }
    std::promise<bool> written;
    written.set_value(WritePng(*picture, path, 5));
    return written.get_future();
}

std::future<bool> GrabAndSaveInBackground(PixelRect area, std::string path) {
    return SaveInBackground(
        std::make_shared<const Image>(ReadBack(area.x, area.y, area.width, area.height)),
        std::move(path));
}
