// Reading the command line and starting the program where it asks.
#include "app/program_arguments.h"

#include <string>
#include <string_view>

#include "app/program.h"
#include "app/studio_folder.h"
#include "editor/status_message.h"
#include "platform/folders.h"
#include "platform/user_text.h"

static constexpr const char* usageLine = "usage: vorniska [--studio | --help | --version]\n";

static constexpr const char* helpText =
    "Pose and animate a jointed 2-D figure made of PNG body parts, and write the\n"
    "animation out as PNG pictures and sprite sheets.\n"
    "\n"
    "  (no argument)  work in the current folder: the figures are read from its\n"
    "                 folders fig1 .. fig5 and the pictures are written into it\n"
    "                 (in the program's own folder when only that one has them)\n"
    "  --studio       work in the studio folder ~/vorniska, made on first use with\n"
    "                 copies of the five shipped figures\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "The controls are described in vorniska(1).\n";

int RunWithArguments(int argc, const char* const* argv) {
    if (argc <= 1) {
        const std::string moved = EnterFolderWithFigures(ExecutableFolder());
        if (!moved.empty()) statusMessage = moved;
        return RunProgram();
    }
    const std::string_view argument = argv[1];
    if (argc == 2 && argument == "--help") {
        TellUser(std::string(usageLine) + "\n" + helpText, false);
        return 0;
    }
    if (argc == 2 && argument == "--version") {
        TellUser("vorniska " VORNISKA_VERSION "\n", false);
        return 0;
    }
    if (argc == 2 && argument == "--studio") {
        statusMessage = EnterStudioFolder();
        return RunProgram();
    }
    const std::string problem = argc == 2 ? "unknown argument '" + std::string(argument) + "'"
                                          : "one argument at most, not " + std::to_string(argc - 1);
    TellUser("vorniska: " + problem + "\n" + usageLine, true);
    return 2;
}
