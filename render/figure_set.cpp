// Loading a figure folder into the current set, reusing unchanged files.
#include "render/figure_set.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/image_file.h"

FigureSet figureSet;

// What identifies a file's content on disk without reading it: a changed file gets a new
// modification or change time or size, and a file saved by renaming a new one over it a new
// inode.
struct FileStamp {
    bool exists = false;
    long long modifiedNanos = 0;
    long long changedNanos = 0;
    long long size = 0;
    unsigned long long inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// The folder the shown set came from and the stamps of its files when they were decoded.
static int shownFolder = 0;
static std::array<FileStamp, figureSlotCount> shownStamps;

static constexpr std::array<const char*, figureSlotCount> fileNames = {
    "arm1.png",  "arm2.png",  "leg1.png",  "leg2.png", "arm1r.png", "arm2r.png",
    "leg1r.png", "leg2r.png", "body1.png", "head.png", "neck.png",  "nu.png"};

const Image* FigureSet::Get(FigureSlot slot) const {
    const std::optional<Image>& image = slots[static_cast<int>(slot)];
    return image ? &*image : nullptr;
}

const char* FigureFileName(FigureSlot slot) {
    return fileNames[static_cast<int>(slot)];
}

// The stamp of a regular file, or a stamp saying it does not exist.
static FileStamp StampOf(const std::string& path) {
    struct stat info;
    if (stat(NativePath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    auto nanos = [](const timespec& time) {
        return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
    };
    return {true, nanos(info.st_mtim), nanos(info.st_ctim), static_cast<long long>(info.st_size),
            static_cast<unsigned long long>(info.st_ino)};
}

std::vector<std::string> LoadFigureSet(int n, PartialSet partial) {
    const std::string folder = "fig" + std::to_string(n);
    std::array<std::string, figureSlotCount> paths;
    std::array<FileStamp, figureSlotCount> stamps;
    for (int i = 0; i < figureSlotCount; i++) {
        paths[i] = ".\\" + folder + "\\" + fileNames[i];
        stamps[i] = StampOf(paths[i]);
    }
    // A held figure button asks for the shown folder again in every frame: nothing to decode.
    const bool allPresent = std::all_of(stamps.begin(), stamps.end(),
                                        [](const FileStamp& stamp) { return stamp.exists; });
    if (allPresent && n == shownFolder && stamps == shownStamps) return {};

    FigureSet loaded;
    std::vector<std::string> failed;
    for (int i = 0; i < figureSlotCount; i++) {
        loaded.slots[i] = LoadImage(paths[i], imageMasked);
        if (!loaded.slots[i]) {
            stamps[i] = {};
            failed.push_back(folder + "/" + fileNames[i]);
        }
    }
    if (failed.empty() || partial == PartialSet::take) {
        figureSet = std::move(loaded);
        shownFolder = n;
        shownStamps = stamps;
    }
    return failed;
}
