// The twelve images of one figure folder (eleven body parts and the dummy nu.png) and their
// loading from the folders fig1 to fig5 of the working directory. A slot whose file is missing or
// damaged stays empty, and drawing skips it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/image_file.h"

// The slots in the order their files are loaded.
enum class FigureSlot { arm1, arm2, leg1, leg2, arm1r, arm2r, leg1r, leg2r, body1, head, neck, nu };
constexpr int figureSlotCount = 12;
constexpr int firstFigureFolder = 1;
constexpr int lastFigureFolder = 5;

// Each image is made once and never changed after, so the canvas can keep it and know it again by
// its address rather than by its pixels.
struct FigureSet {
    std::array<std::shared_ptr<const Image>, figureSlotCount> slots;

    // The image of a slot, or nullptr when its file could not be loaded.
    const std::shared_ptr<const Image>& Get(FigureSlot slot) const;
};

// The set that the editor shows and DrawFigure draws.
extern FigureSet figureSet;

// What to do when some file of the folder cannot be loaded.
enum class PartialSet {
    take,      // at start-up: use what loaded, leaving the failed slots empty
    keepShown  // on a figure button: keep the set that is shown rather than a half-loaded one
};

// The file name of a slot, e.g. "arm1r.png".
const char* FigureFileName(FigureSlot slot);

// A file of a figure folder that could not be loaded, and why.
struct FigureFileFailure {
    std::string file;  // the user-facing path, "fig4/head.png"
    ImageFault fault;
};

// The failure in words for the status line: "fig4/head.png is damaged".
std::string DescribeFailure(const FigureFileFailure& failure);

// Loads the twelve files of folder n (".\figN\arm1.png" ...), masked, into figureSet. Returns the
// files that could not be loaded, empty on success. While the files of a folder are unchanged on
// disk, nothing is decoded again: not the shown set, and not a folder whose last load failed
// (its failures are returned again), so a held figure button costs no decoding in every frame. A
// folder that was too large is tried again once another set is shown, which may have freed the
// memory it needs.
std::vector<FigureFileFailure> LoadFigureSet(int n, PartialSet partial);
// No set shown, every slot empty, and nothing known of any folder: the next load reads its files.
void ResetFigureSet();
