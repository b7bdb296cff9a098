// Scenario support: the fixture studio, running the program, reading what it wrote.
#include "tests/scenario/scenario.h"

#include <filesystem>
#include <fstream>

#include "app/program.h"
#include "platform/image_file.h"
#include "tests/fixtures/fixture_figures.h"
#include "tests/fixtures/temporary_folder.h"

// Puts scenarios on known ground: SetUp resets the program's state, drops the flip observer,
// restores the window and makes a new studio, which TearDown removes. Run hands over the script
// before it starts the program, and the readers then look at what was left. The counter only
// grows, so a scenario can tell whether it is its process's first.
static int scenariosSetUp = 0;

void Scenario::SetUp() {
    scenariosSetUp++;
    ResetProgramState();
    SetFlipObserver(nullptr);
    SetWindowAvailable(true);
    studio = MakeFixtureStudio();
}

int ScenariosSetUp() {
    return scenariosSetUp;
}

void Scenario::TearDown() {
    RemoveTemporaryFolder(studio);
}

int Scenario::Run(const InputScript& script) {
    SetInputScript(script);
    return RunProgram();
}

Image Scenario::ReadPicture(const std::string& name) const {
    return LoadImage(studio + "/" + name, 0).value_or(Image{});
}

InputScript FromEditor() {
    InputScript script;
    script.AtFrame(0).Key(13);
    return script;
}

std::pair<int, int> PngDepthAndColourType(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Zeroed, so a missing file gives {0, 0}. The depth follows 8 signature, 8 chunk-head and 8
    // size bytes.
    char header[26] = {};
    file.read(header, sizeof header);
    return {static_cast<unsigned char>(header[24]), static_cast<unsigned char>(header[25])};
}

Rgb SlotColour(FigureSlot slot) {
    const Image* image = figureSet.Get(slot).get();
    return image ? PixelAt(*image, 0, 0) : Rgb{-1, -1, -1};
}
