// The twelve images of one figure folder (eleven body parts and the dummy nu.png) and their
// loading from the folders fig1 to fig5 of the working directory. A slot whose file is missing or
// damaged stays empty, and drawing skips it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"

// The slots in the order their files are loaded.
enum class FigureSlot { arm1, arm2, leg1, leg2, arm1r, arm2r, leg1r, leg2r, body1, head, neck, nu };
constexpr int figureSlotCount = 12;
constexpr int firstFigureFolder = 1;
constexpr int lastFigureFolder = 5;

struct FigureSet {
    std::array<std::optional<Image>, figureSlotCount> slots;

    // The image of a slot, or nullptr when its file could not be loaded.
    const Image* Get(FigureSlot slot) const;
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

// Loads the twelve files of folder n (".\figN\arm1.png" ...), masked, into figureSet. Returns the
// user-facing paths of the files that could not be loaded ("fig4/head.png"), empty on success.
// Files already decoded for the shown set are reused while they are unchanged on disk, so a held
// figure button does not decode twelve files in every frame.
std::vector<std::string> LoadFigureSet(int n, PartialSet partial);
