// What the PNG reading and writing tests share: a fresh folder per test and the names in it; the
// fixtures' PNG samples bring whole-file reads and writes, big-endian fields and a noise source.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixtures/png_samples.h"
#include "tests/fixtures/temporary_folder.h"

//----------------------------------------------------------------------------------
// Files and folders
//----------------------------------------------------------------------------------

inline std::vector<std::string> FolderNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A fresh folder for each test, removed afterwards.
class PngFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir = MakeTemporaryFolder("vorniska-png"); }
    void TearDown() override { RemoveTemporaryFolder(dir); }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
};

// A picture of noise, alpha included.
inline Image NoisyPicture(int width, int height, std::uint32_t seed) {
    Image image = MakeImage(width, height);
    Noise noise(seed);
    for (std::uint8_t& b : image.pixels) b = static_cast<std::uint8_t>(noise.Next());
    return image;
}
