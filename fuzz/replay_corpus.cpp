// Replays a fuzz corpus (or any folder of files) through the image loader, as a figure part is
// loaded: one line per file, sorted by name, with the verdict, the size and a hash of the
// pixels, so that the loaders of two builds can be compared by comparing their outputs.
//   replay_corpus FOLDER
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/image_file.h"

namespace {

// The verdict as one word: "loaded", or why no image came.
const char* Verdict(ImageFault fault) {
    switch (fault) {
        case ImageFault::none:
            return "loaded";
        case ImageFault::missing:
            return "missing";
        case ImageFault::unreadable:
            return "unreadable";
        case ImageFault::tooLarge:
            return "tooLarge";
        case ImageFault::notPng:
            return "notPng";
        case ImageFault::damaged:
            return "damaged";
    }
    return "damaged";
}

// FNV-1a (64 bits) of the RGBA bytes: equal pixels give equal hashes on every build.
std::uint64_t PixelHash(const std::vector<std::uint8_t>& pixels) {
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (const std::uint8_t byte : pixels) hash = (hash ^ byte) * 0x100000001B3u;
    return hash;
}

}  // namespace

// Every file of the folder, one tab-separated line each: name, verdict, width, height, hash
// (0, 0 and "-" when no image came).
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: replay_corpus FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (!IsFolder(folder)) {
        std::fprintf(stderr, "replay_corpus: %s is no folder\n", folder.c_str());
        return 1;
    }
    for (const std::string& name : FolderFiles(folder)) {
        ImageFault fault = ImageFault::none;
        const std::optional<Image> image = LoadImage(folder + "/" + name, imageMasked, &fault);
        if (image) {
            std::printf("%s\t%s\t%d\t%d\t%016" PRIx64 "\n", name.c_str(), Verdict(fault),
                        image->width, image->height, PixelHash(image->pixels));
        } else {
            std::printf("%s\t%s\t0\t0\t-\n", name.c_str(), Verdict(fault));
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
