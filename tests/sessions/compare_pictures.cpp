// Compares the picture files that the same session wrote on two builds, byte for byte: both
// encode with the same libpng and zlib at the same settings. Where the bytes differ it also says
// whether the pixels do (the loader reads both), so a failure tells an encoder's difference from
// a drawing one. One line a file; exit code 0 when every file is in both and holds the same
// bytes.
// Usage: compare_pictures FOLDER_A FOLDER_B    (every PNG file of either folder)
//        compare_pictures FILE_A FILE_B
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/image_file.h"

namespace fs = std::filesystem;

namespace {

std::optional<std::vector<char>> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the pixels of two files whose bytes differ say.
std::string PixelDifference(const fs::path& a, const fs::path& b) {
    const std::optional<Image> first = LoadImage(a.string(), 0);
    const std::optional<Image> second = LoadImage(b.string(), 0);
    if (!first || !second)
        return std::string(first ? "the second" : "the first") + " is no picture";
    if (first->width != second->width || first->height != second->height) {
        return "the pictures are " + std::to_string(first->width) + " x " +
               std::to_string(first->height) + " and " + std::to_string(second->width) + " x " +
               std::to_string(second->height);
    }
    std::size_t differing = 0;
    for (std::size_t i = 0; i < first->pixels.size(); i += 4) {
        if (!std::equal(&first->pixels[i], &first->pixels[i] + 4, &second->pixels[i])) differing++;
    }
    return differing == 0 ? "the same pixels" : std::to_string(differing) + " pixels differ";
}

// How the two files differ, or "" when they hold the same bytes.
std::string Difference(const fs::path& a, const fs::path& b) {
    const std::optional<std::vector<char>> first = FileBytes(a);
    const std::optional<std::vector<char>> second = FileBytes(b);
    if (!first || !second) return "not in " + (first ? b : a).parent_path().string();
    if (*first == *second) return "";
    const auto mismatch =
        std::mismatch(first->begin(), first->end(), second->begin(), second->end());
    return std::to_string(first->size()) + " and " + std::to_string(second->size()) +
           " bytes, the first difference at byte " +
           std::to_string(mismatch.first - first->begin()) + "; " + PixelDifference(a, b);
}

// The PNG files of a folder, by name.
std::set<std::string> PictureNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".png") {
            names.insert(entry.path().filename().string());
        }
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: compare_pictures FOLDER_A FOLDER_B | FILE_A FILE_B\n");
        return 2;
    }
    const fs::path a = argv[1], b = argv[2];
    std::vector<std::pair<fs::path, fs::path>> pairs;
    if (fs::is_directory(a) && fs::is_directory(b)) {
        std::set<std::string> names = PictureNames(a);
        names.merge(PictureNames(b));
        for (const std::string& name : names) pairs.emplace_back(a / name, b / name);
    } else {
        pairs.emplace_back(a, b);
    }
    if (pairs.empty()) {
        std::printf("no picture files in %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    int differing = 0;
    for (const auto& [first, second] : pairs) {
        const std::string difference = Difference(first, second);
        std::printf("%-20s %s\n", first.filename().string().c_str(),
                    difference.empty() ? "the same bytes" : difference.c_str());
        if (!difference.empty()) differing++;
    }
    return differing == 0 ? 0 : 1;
}
