// make_figure_art: writes the shipped figure art.
//   make_figure_art [studio-folder]   writes fig1 .. fig5 into the folder (default: the
//   repository's
//                                     studio/ folder)
//   make_figure_art --docs <folder>   writes dummy-click-areas.png, the README picture
//   make_figure_art --icons <folder>  writes the icons vorniska-48.png, -128.png, -256.png
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/image_file.h"
#include "tools/figure_art/figure_art.h"

// The repository's studio/ folder, found from where this file was compiled.
static std::string DefaultStudioFolder() {
    const std::filesystem::path source = __FILE__;
    return (source.parent_path().parent_path().parent_path() / "studio").string();
}

// Writes one picture, telling the user where it went or that it failed.
static bool WriteFile(const Image& image, const std::filesystem::path& path) {
    if (!WritePng(image, path.string(), 5)) {
        std::fprintf(stderr, "make_figure_art: could not write %s\n", path.string().c_str());
        return false;
    }
    std::printf("wrote %s\n", path.string().c_str());
    return true;
}

// Makes a folder and its parents; false when that fails.
static bool MakeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "make_figure_art: cannot create %s: %s\n", folder.string().c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

// Writes the five figure folders into the studio folder; 1 when any file fails.
static int WriteStudio(const std::filesystem::path& studio) {
    bool ok = true;
    for (int n = 1; n <= figureArtSetCount; n++) {
        const std::filesystem::path folder = studio / ("fig" + std::to_string(n));
        if (!MakeFolder(folder)) return 1;
        for (const FigureArtFile& file : MakeFigureSet(n)) {
            ok = WriteFile(file.image, folder / file.name) && ok;
        }
    }
    return ok ? 0 : 1;
}

// Writes the README picture of the click areas into the docs folder.
static int WriteDocs(const std::filesystem::path& docs) {
    if (!MakeFolder(docs)) return 1;
    return WriteFile(MakeClickAreaPicture(), docs / "dummy-click-areas.png") ? 0 : 1;
}

// Writes the program's icon in each of its sizes into the folder.
static int WriteIcons(const std::filesystem::path& folder) {
    if (!MakeFolder(folder)) return 1;
    bool ok = true;
    for (int size : iconSizes) {
        ok =
            WriteFile(MakeIcon(size), folder / ("vorniska-" + std::to_string(size) + ".png")) && ok;
    }
    return ok ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--docs") return WriteDocs(argv[2]);
    if (argc == 3 && std::string_view(argv[1]) == "--icons") return WriteIcons(argv[2]);
    if (argc == 2 && std::string_view(argv[1]).rfind("-", 0) != 0) return WriteStudio(argv[1]);
    if (argc == 1) return WriteStudio(DefaultStudioFolder());
    std::fprintf(stderr,
                 "usage: make_figure_art [studio-folder]\n"
                 "       make_figure_art --docs <folder>\n"
                 "       make_figure_art --icons <folder>\n");
    return 2;
}
