// Makes the README's pictures with the program itself: the real editor, run on the headless back
// end with a scripted walk cycle, for each shipped figure set. Writes docs/editor-figN.png (the
// whole window) and docs/sheet-figN.png (the program's own RPG EXPORT sheet).
// Usage: make_readme_pictures STUDIO_DIR DOCS_DIR
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>

#include "app/program.h"
#include "editor/control_places.h"
#include "platform/canvas/canvas.h"
#include "platform/headless/headless_script.h"
#include "platform/image_file.h"
#include "platform/input.h"
#include "pose/pose_table.h"

namespace fs = std::filesystem;

// A walk to the right: the legs swing against the arms over the nine frames, and a leg that
// swings back bends at the knee.
static void PoseWalkCycle() {
    for (int frame = firstFrameRow; frame <= lastFrameRow; frame++) {
        const double phase = 2.0 * std::numbers::pi * (frame - 1) / 9.0;
        const int swing = static_cast<int>(std::lround(4.0 * std::sin(phase)));
        PoseRow& pose = PoseTable[frame];
        pose[Column::neckAngle] = 30;
        pose[Column::bodyAngle] = 30;
        pose[Column::upperRightLegAngle] = 30 + swing;
        pose[Column::upperLeftLegAngle] = 30 - swing;
        pose[Column::lowerRightLegAngle] = 31 + swing + std::max(0, swing);
        pose[Column::lowerLeftLegAngle] = 31 - swing + std::max(0, -swing);
        pose[Column::upperRightArmAngle] = 30 - swing;
        pose[Column::upperLeftArmAngle] = 30 + swing;
        pose[Column::lowerRightArmAngle] = 28 - swing;
        pose[Column::lowerLeftArmAngle] = 28 + swing;
    }
}

// Runs the editor once for figure set `set` and keeps its pictures.
static bool MakePictures(int set, const fs::path& docs) {
    Image editor;
    InputScript script;
    script.AtFrame(0).Key(keyEnter);
    script.Click(3, FigurePlace(set));
    script.AtFrame(5).Call(PoseWalkCycle);
    script.Click(6, FramePlace(3));
    script.AtFrame(8).Move(emptyPlace);
    SetFlipObserver([&](int flips) {
        if (flips == 10) editor = ReadBack(0, 0, windowWidth, windowHeight);
    });
    // RPG EXPORT, then out.
    script.Click(12, CommandPlace(rpgExport));
    script.AtFrame(20).Key(keyEscape);
    SetInputScript(script);
    if (RunProgram() != 0) return false;
    SetFlipObserver(nullptr);
    const std::string suffix = "fig" + std::to_string(set) + ".png";
    std::error_code error;
    fs::copy_file("bigspritesheet.png", docs / ("sheet-" + suffix),
                  fs::copy_options::overwrite_existing, error);
    return !error && WritePng(editor, (docs / ("editor-" + suffix)).string(), 5);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_readme_pictures STUDIO_DIR DOCS_DIR\n");
        return 2;
    }
    const fs::path studio = fs::absolute(argv[1]);
    const fs::path docs = fs::absolute(argv[2]);
    // The program writes its exports into its working directory: work in a copy of the studio.
    const fs::path work = fs::temp_directory_path() / "vorniska-readme-pictures";
    fs::remove_all(work);
    fs::create_directories(work);
    for (int set = 1; set <= 5; set++) {
        const std::string folder = "fig" + std::to_string(set);
        fs::copy(studio / folder, work / folder, fs::copy_options::recursive);
    }
    std::error_code entered;
    fs::current_path(work, entered);
    if (entered) return 1;
    // Each run starts from the program's start-up state.
    for (int set = 1; set <= 5; set++) {
        ResetProgramState();
        if (!MakePictures(set, docs)) {
            std::fprintf(stderr, "make_readme_pictures: set %d failed\n", set);
            return 1;
        }
    }
    fs::current_path(docs);
    fs::remove_all(work);
    return 0;
}
