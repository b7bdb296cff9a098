// Loading a figure folder into the current set, remembering what each folder's unchanged files
// gave.
#include "render/figure_set.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "platform/file_stamp.h"

FigureSet figureSet;

// What the last load of a folder found: the stamps its files had then, and the files that
// failed. While the stamps are the same, a load would find the same again; while the system
// reports no change to the watched files, the stamps are the same.
struct FolderRecord {
    bool known = false;
    std::array<FileStamp, figureSlotCount> stamps;
    std::vector<FigureFileFailure> failures;
    bool watched = false;                // every file and folder of it is watched
    unsigned long long changeCount = 0;  // FileChangeCount when the stamps were read
};

// The folder the shown set came from, and the record of every folder.
static int shownFolder = 0;
static std::array<FolderRecord, lastFigureFolder + 1> folderRecords;

static constexpr std::array<const char*, figureSlotCount> fileNames = {
    "arm1.png",  "arm2.png",  "leg1.png",  "leg2.png", "arm1r.png", "arm2r.png",
    "leg1r.png", "leg2r.png", "body1.png", "head.png", "neck.png",  "nu.png"};

const std::shared_ptr<const Image>& FigureSet::Get(FigureSlot slot) const {
    return slots[static_cast<int>(slot)];
}

const char* FigureFileName(FigureSlot slot) {
    return fileNames[static_cast<int>(slot)];
}

std::string DescribeFailure(const FigureFileFailure& failure) {
    return failure.file + " " + ImageFaultWords(failure.fault);
}

void ResetFigureSet() {
    figureSet = {};
    shownFolder = 0;
    folderRecords = {};
}

// A folder that was too large for the memory left beside the shown set may fit once set `shown`
// has taken that set's place: its record is forgotten, so the next press tries it again. (A file
// too large by its header is refused again at once, before anything is allocated.)
static void ForgetTooLargeFolders(int shown) {
    const auto tooLarge = [](const FigureFileFailure& f) {
        return f.fault == ImageFault::tooLarge;
    };
    for (int folder = firstFigureFolder; folder <= lastFigureFolder; folder++) {
        const std::vector<FigureFileFailure>& failures = folderRecords[folder].failures;
        if (folder != shown && std::any_of(failures.begin(), failures.end(), tooLarge)) {
            folderRecords[folder].known = false;
        }
    }
}

std::vector<FigureFileFailure> LoadFigureSet(int n, PartialSet partial) {
    const std::string folder = "fig" + std::to_string(n);
    std::array<std::string, figureSlotCount> paths;
    for (int i = 0; i < figureSlotCount; i++) paths[i] = ".\\" + folder + "\\" + fileNames[i];
    // A held figure button asks for the same folder in every frame: while its files are
    // unchanged, the shown set is already there and a failed folder fails again. Nothing was
    // reported changed since the stamps were read: they would be the same.
    FolderRecord& record = folderRecords[n];
    std::array<FileStamp, figureSlotCount> stamps = record.stamps;
    bool watched = record.watched;
    unsigned long long changeCount = FileChangeCount();
    if (!record.known || !record.watched || changeCount != record.changeCount) {
        // Watched first, so a change made while the stamps are read moves the count on.
        watched = true;
        for (const std::string& path : paths) watched = WatchForChanges(path) && watched;
        changeCount = FileChangeCount();
        for (int i = 0; i < figureSlotCount; i++) stamps[i] = StampOf(paths[i]);
    }
    if (record.known && record.stamps == stamps) {
        record.watched = watched;
        record.changeCount = changeCount;
        const bool shown = n == shownFolder;
        if (record.failures.empty() && shown) return {};
        if (!record.failures.empty() && (shown || partial == PartialSet::keepShown)) {
            return record.failures;
        }
    }

    FigureSet loaded;
    std::vector<FigureFileFailure> failed;
    for (int i = 0; i < figureSlotCount; i++) {
        ImageFault fault = ImageFault::none;
        std::optional<Image> image = LoadImage(paths[i], imageMasked, &fault);
        if (image) {
            loaded.slots[i] = std::make_shared<const Image>(std::move(*image));
        } else {
            failed.push_back({folder + "/" + fileNames[i], fault});
        }
    }
    record = {true, stamps, failed, watched, changeCount};
    if (failed.empty() || partial == PartialSet::take) {
        figureSet = std::move(loaded);
        shownFolder = n;
        ForgetTooLargeFolders(n);
    }
    return failed;
}
