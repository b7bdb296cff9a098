// Snapshot rectangle and the grab-and-write step.
#include "export/grab_and_save.h"

#include <memory>
#include <optional>
#include <utility>

#include "platform/background_work.h"
#include "platform/image_file.h"
#include "pose/pose_table.h"

PixelRect SnapshotWindow() {
    const PoseRow& pose = PoseTable[currentRow];
    return {pose[Column::headX] - 200, pose[Column::headY] - 200, 400, 400};
}

// Every picture file is written at this deflate level.
static constexpr int pngLevel = 5;

bool GrabAndSave(PixelRect area, std::string_view path) {
    return WritePng(ReadBack(area.x, area.y, area.width, area.height), path, pngLevel);
}

// The picture is shared with the work, never copied; the path is the work's own.
std::future<bool> SaveInBackground(std::shared_ptr<const Image> picture, std::string path,
                                   std::vector<std::uint8_t>* written) {
    return RunInBackground([picture, path, written] {
        std::optional<std::vector<std::uint8_t>> file = EncodePngFile(*picture, pngLevel);
        if (!file || !WriteEncodedPng(*file, path)) return false;
        if (written) *written = std::move(*file);
        return true;
    });
}

std::shared_ptr<const std::vector<std::uint8_t>> GrabAndEncode(PixelRect area) {
    std::optional<std::vector<std::uint8_t>> file =
        EncodePngFile(ReadBack(area.x, area.y, area.width, area.height), pngLevel);
    if (!file) return nullptr;
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(*file));
}

// The bytes are shared with the work, never copied.
std::future<bool> SaveEncodedInBackground(std::shared_ptr<const std::vector<std::uint8_t>> file,
                                          std::string path) {
    return RunInBackground([file, path] { return file && WriteEncodedPng(*file, path); });
}

std::future<bool> GrabAndSaveInBackground(PixelRect area, std::string path) {
    return SaveInBackground(
        std::make_shared<const Image>(ReadBack(area.x, area.y, area.width, area.height)),
        std::move(path));
}
