// Running the whole program, title screen to exit, on the headless back end in a fresh working
// directory of fixture figures. Every scenario starts from the program's start-up state
// (ResetProgramState), so scenarios may share a process; ctest runs each in a process of its
// own all the same, so that they run side by side.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_script.h"
#include "platform/image.h"
#include "render/figure_set.h"
#include "tests/fixtures/fixture_figures.h"

class Scenario : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the program with the script and returns its exit code.
    int Run(const InputScript& script);
    // The picture a file holds (no flags), or an empty image when it cannot be read.
    Image ReadPicture(const std::string& name) const;
    std::string studio;
};

// How many scenarios this process has set up, the running one included: 1 in a process of its
// own.
int ScenariosSetUp();

// A script that leaves the title with Enter on its first frame; editor pass n then runs in
// frame n.
InputScript FromEditor();

// Byte 24 and 25 of a PNG file: bit depth and colour type of its header.
std::pair<int, int> PngDepthAndColourType(const std::string& path);

// The colour of the first pixel of a slot of the shown set: which fixture folder it came from
// ({-1, -1, -1} for an empty slot).
Rgb SlotColour(FigureSlot slot);
