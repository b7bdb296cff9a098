// What loading figure sets costs, built natively and for the page (run under node), so that
// tools/load_ratios can put the two side by side on the same files (docs/PERFORMANCE.md).
// Usage:
//   measure_figure_loads FOLDER [ROUNDS]     the twelve files loaded ROUNDS times (default 5),
//       each round's images kept until all twelve are in: prints the pixels' megabytes, the
//       median milliseconds of a round, the most the images held and what the process took
//   measure_figure_loads --make-large FROM TO SIDE   the twelve parts of FROM, each scaled up
//       to SIDE x SIDE, written to TO
//   measure_figure_loads --in-a-row STUDIO   figure buttons 2 to 5 in turn in STUDIO (a folder
//       of fig1 ... fig5), as the editor switches: prints what each switch gave and the memory
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/image_file.h"
#include "render/figure_set.h"
#ifndef __EMSCRIPTEN__
#include <sys/resource.h>
#endif

namespace fs = std::filesystem;

// The bytes malloc has handed out and not had back, big blocks (which glibc maps apart) included.
static double HeldMegabytes() {
#ifdef __EMSCRIPTEN__
    const struct mallinfo info = mallinfo();
    return info.uordblks / 1048576.0;
#else
    const struct mallinfo2 info = mallinfo2();
    return (info.uordblks + info.hblkhd) / 1048576.0;
#endif
}

// The most memory the process has taken from the system so far: natively the resident size's
// high-water mark; in the page's memory what malloc has taken, which it never gives back.
static double TakenMegabytes() {
#ifdef __EMSCRIPTEN__
    return mallinfo().arena / 1048576.0;
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
#endif
}

// The rounds of loading one folder's twelve files, as LoadFigureSet loads them (masked). What
// the images hold is sampled after every file; what the process took is its high-water mark.
static int MeasureFolder(const std::string& folder, int rounds) {
    const double heldBefore = HeldMegabytes(), takenBefore = TakenMegabytes();
    double mostHeld = 0;
    std::vector<double> milliseconds;
    double pixelMegabytes = 0;
    for (int round = 0; round < rounds; round++) {
        std::vector<Image> images;
        images.reserve(figureSlotCount);
        std::chrono::duration<double, std::milli> took{0};
        for (int slot = 0; slot < figureSlotCount; slot++) {
            const std::string path = folder + "/" + FigureFileName(static_cast<FigureSlot>(slot));
            ImageFault fault = ImageFault::none;
            const auto start = std::chrono::steady_clock::now();
            std::optional<Image> image = LoadImage(path, imageMasked, &fault);
            took += std::chrono::steady_clock::now() - start;
            if (!image) {
                std::fprintf(stderr, "%s\n", DescribeFailure({path, fault}).c_str());
                return 1;
            }
            images.push_back(std::move(*image));
            mostHeld = std::max(mostHeld, HeldMegabytes() - heldBefore);
        }
        milliseconds.push_back(took.count());
        pixelMegabytes = 0;
        for (const Image& image : images) pixelMegabytes += image.pixels.size() / 1048576.0;
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%s pixels %.3f MB, %.2f ms a round (median of %d), held %.3f MB, taken %.3f MB\n",
                folder.c_str(), pixelMegabytes, milliseconds[milliseconds.size() / 2], rounds,
                mostHeld, TakenMegabytes() - takenBefore);
    return 0;
}

// Nearest sampling: every source pixel becomes a block, as a part drawn at a larger size would.
static Image ScaledUp(const Image& image, int side) {
    Image scaled = MakeImage(side, side);
    for (int y = 0; y < side; y++) {
        const int sourceY = static_cast<int>(static_cast<long long>(y) * image.height / side);
        for (int x = 0; x < side; x++) {
            const int sourceX = static_cast<int>(static_cast<long long>(x) * image.width / side);
            const std::uint8_t* from =
                &image.pixels[(static_cast<std::size_t>(sourceY) * image.width + sourceX) * 4];
            std::copy(from, from + 4, &scaled.pixels[(static_cast<std::size_t>(y) * side + x) * 4]);
        }
    }
    return scaled;
}

// A large set for the measurements, made from a shipped one.
static int MakeLargeSet(const std::string& from, const std::string& to, int side) {
    fs::create_directories(to);
    for (int slot = 0; slot < figureSlotCount; slot++) {
        const std::string name = FigureFileName(static_cast<FigureSlot>(slot));
        const std::optional<Image> part = LoadImage(from + "/" + name, 0);
        if (!part || !WritePng(ScaledUp(*part, side), to + "/" + name, 5)) {
            std::fprintf(stderr, "cannot make %s/%s from %s\n", to.c_str(), name.c_str(),
                         from.c_str());
            return 1;
        }
    }
    return 0;
}

// The figure buttons' switches, one after the other: the set shown stays in memory while the
// next one loads, as in the editor.
static int SwitchInARow(const std::string& studio) {
    fs::current_path(studio);
    const double takenBefore = TakenMegabytes();
    LoadFigureSet(firstFigureFolder, PartialSet::take);
    for (int folder = firstFigureFolder + 1; folder <= lastFigureFolder; folder++) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<FigureFileFailure> failed = LoadFigureSet(folder, PartialSet::keepShown);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        std::printf("figure %d: %s in %.0f ms, held %.2f MB, taken %.2f MB\n", folder,
                    failed.empty() ? "shown" : DescribeFailure(failed.front()).c_str(),
                    took.count(), HeldMegabytes(), TakenMegabytes() - takenBefore);
    }
    return 0;
}

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "--make-large") {
        return MakeLargeSet(args[1], args[2], std::atoi(args[3].c_str()));
    }
    if (args.size() == 2 && args[0] == "--in-a-row") return SwitchInARow(args[1]);
    if ((args.size() == 1 || args.size() == 2) && args[0][0] != '-') {
        const int rounds = args.size() == 2 ? std::max(1, std::atoi(args[1].c_str())) : 5;
        return MeasureFolder(args[0], rounds);
    }
    std::fprintf(stderr,
                 "usage: measure_figure_loads FOLDER [ROUNDS] | --make-large FROM TO SIDE | "
                 "--in-a-row STUDIO\n");
    return 2;
}
