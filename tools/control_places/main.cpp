// Writes where to press each control of the editor (editor/control_places.h) for the programs
// that cannot include it: control_places.sh for the shell tests, control_places.json for the
// browser test and the live measuring tools. A place is "X Y" in the shell and [X, Y] in JSON.
// Usage: write_control_places FOLDER
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "editor/control_places.h"
#include "pose/pose_table.h"

namespace {

struct NamedPlace {
    std::string name;
    ScreenPoint at;
};

// Every place by its name, as both files give it.
std::vector<NamedPlace> Places() {
    std::vector<NamedPlace> places = {
        {"empty", emptyPlace},
        {"neck", DummyPlace(Column::neckAngle)},
        {"copyFrame", CommandPlace(copyFrame)},
        {"pasteFrame", CommandPlace(pasteFrame)},
        {"playFrames", CommandPlace(playFrames)},
        {"repeatAnim", CommandPlace(repeatAnim)},
        {"exportPictures", CommandPlace(exportPictures)},
        {"rpgExport", CommandPlace(rpgExport)},
        {"rpgExportReach", CommandReachPlace(rpgExport)},
    };
    for (int frame = firstFrameRow; frame <= lastFrameRow; frame++) {
        places.push_back({"frame" + std::to_string(frame), FramePlace(frame)});
    }
    for (int folder = firstFigureFolder; folder <= lastFigureFolder; folder++) {
        places.push_back({"figure" + std::to_string(folder), FigurePlace(folder)});
    }
    return places;
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    const bool written = std::fputs(text.c_str(), file) >= 0;
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_control_places FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::string shell =
        "# Where to press each control, from editor/control_places.h "
        "(tools/control_places writes it).\n";
    std::string json = "{\n";
    const std::vector<NamedPlace> places = Places();
    for (std::size_t i = 0; i < places.size(); i++) {
        const std::string x = std::to_string(places[i].at.x), y = std::to_string(places[i].at.y);
        shell += places[i].name + "Place=\"" + x + " " + y + "\"\n";
        json += "  \"" + places[i].name + "\": [" + x + ", " + y + "]";
        json += i + 1 < places.size() ? ",\n" : "\n";
    }
    json += "}\n";
    if (!WriteFile(folder + "/control_places.sh", shell) ||
        !WriteFile(folder + "/control_places.json", json)) {
        std::fprintf(stderr, "write_control_places: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
