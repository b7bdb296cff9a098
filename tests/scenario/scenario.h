// Running the whole program, title screen to exit, on the headless back end in a fresh working
// directory of fixture figures. ctest runs every scenario in a process of its own, so each one
// starts from the program's start-up state.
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

// A script that leaves the title with Enter on its first frame; editor pass n then runs in
// frame n.
InputScript FromEditor();

// Byte 24 and 25 of a PNG file: bit depth and colour type of its header.
std::pair<int, int> PngDepthAndColourType(const std::string& path);

// The colour of the first pixel of a slot of the shown set: which fixture folder it came from
// ({-1, -1, -1} for an empty slot).
Rgb SlotColour(FigureSlot slot);
