// Runs one of the sessions of sessions.h on the headless back end in the working directory (a
// copy of the figure sets), where the program writes its files; its exit code is the program's.
// The Windows layer runs it on the Linux and the Windows build, the browser layer beside the
// page, and the files are then compared (compare_pictures).
// Usage: run_session fixed
//        run_session page TITLE_FRAMES NECK_TAPS FIGURE_SET
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/program.h"
#include "tests/sessions/sessions.h"

int main(int argc, char** argv) {
    const std::string_view session = argc > 1 ? argv[1] : "";
    if (session == "fixed" && argc == 2) {
        SetInputScript(FixedSession());
    } else if (session == "page" && argc == 5) {
        SetInputScript(PageSession(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])));
    } else {
        std::fprintf(stderr,
                     "usage: run_session fixed\n"
                     "       run_session page TITLE_FRAMES NECK_TAPS FIGURE_SET\n");
        return 2;
    }
    return RunProgram();
}
