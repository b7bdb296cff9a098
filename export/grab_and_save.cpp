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

// The picture and path are shared with the thread, so the caller may draw on at once and they are
// still at hand to write here when no thread can be started.
std::future<bool> SaveInBackground(Image picture, std::string path) {
    struct PendingWrite {
        Image picture;
        std::string path;
    };
    const auto pending = std::make_shared<const PendingWrite>(std::move(picture), std::move(path));
    try {
        return std::async(std::launch::async,
                          [pending] { return WritePng(pending->picture, pending->path, 5); });
    } catch (const std::system_error&) {
    }
    std::promise<bool> written;
    written.set_value(WritePng(pending->picture, pending->path, 5));
    return written.get_future();
}

std::future<bool> GrabAndSaveInBackground(PixelRect area, std::string path) {
    return SaveInBackground(ReadBack(area.x, area.y, area.width, area.height), std::move(path));
}
