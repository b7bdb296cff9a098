// The real program for measuring: the same window and editor as vorniska, working in the current
// folder, but with the title's frame count fixed by the first argument, so that the figure's
// proportions, which that count seeds, are the same in every run tools/count_instructions makes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/editor_loop.h"
#include "app/program.h"
#include "app/title_screen.h"

int main(int argc, char** argv) {
    char* end = nullptr;
    const long titleCount = argc == 2 ? std::strtol(argv[1], &end, 10) : 0;
    if (argc != 2 || *end != '\0' || titleCount < 1 || titleCount > 100000) {
        std::fprintf(stderr, "usage: vorniska_fixed_title TITLE-COUNT (1 to 100000)\n");
        return 2;
    }
    // The program's own steps, with the title counted as left after the fixed count however long
    // it was shown.
    if (!OpenWindowAndFirstSet()) return 1;
    RunTitleScreen();
    titleCounter = static_cast<std::int32_t>(titleCount);
    StartEditor(titleCounter);
    return RunEditorLoop();
}
