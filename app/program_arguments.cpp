// Reading the command line and starting the program where and at the scale it asks.
#include "app/program_arguments.h"

#include <string>
#include <string_view>

#include "app/program.h"
#include "app/studio_folder.h"
#include "editor/status_message.h"
#include "platform/folders.h"
#include "platform/user_text.h"
#include "platform/window.h"

// Turns the command line into one request, then acts on it. ReadArguments fills a ProgramRequest
// and stops at the first problem; RunWithArguments answers a problem, --help or --version with
// text and an exit code, and otherwise settles the working folder and hands over to RunProgram.
// The folder comes first because start-up clears leftovers from the current folder and loads the
// figures there.
static constexpr const char* usageLine =
    "usage: vorniska [--studio] [--scale N] | --help | --version\n";

static constexpr const char* helpText =
    "Pose and animate a jointed 2-D figure made of PNG body parts, and write the\n"
    "animation out as PNG pictures and sprite sheets.\n"
    "\n"
    "  (no argument)  work in the current folder: the figures are read from its\n"
    "                 folders fig1 .. fig5 and the pictures are written into it\n"
    "                 (in the program's own folder when only that one has them)\n"
    "  --studio       work in the studio folder ~/vorniska, made on first use with\n"
    "                 copies of the five shipped figures\n"
    "  --scale N      show every pixel of the 1022 x 720 picture as N x N pixels of\n"
    "                 the screen, N from 1 to 4; without it the desktop's scale,\n"
    "                 lowered until the window fits the screen\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "The controls are described in vorniska(1).\n";

// What the command line asks for; `problem` says what is wrong with it, "" when nothing is.
struct ProgramRequest {
    bool help = false;
    bool version = false;
    bool studio = false;
    // Doubles as "no scale given", which is how ReadArguments notices a second --scale.
    int scale = desktopWindowScale;
    std::string problem;
};

// The scale a --scale value names: one digit from 1 to largestWindowScale, nothing around it;
// desktopWindowScale for anything else.
static int ScaleNamed(std::string_view value) {
    // Comparing one character works only while largestWindowScale is a single digit. "2" gives 2;
    // "02", "+2" and an empty value give desktopWindowScale.
    if (value.size() != 1 || value[0] < '1' || value[0] > '0' + largestWindowScale)
        return desktopWindowScale;
    return value[0] - '0';
}

// Reads the arguments: --help or --version alone, or --studio and --scale N (also --scale=N),
// each once, in either order.
static ProgramRequest ReadArguments(int argc, const char* const* argv) {
    ProgramRequest request;
    const std::string scaleRange = "a whole number from 1 to " + std::to_string(largestWindowScale);
    for (int i = 1; i < argc && request.problem.empty(); i++) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "--version") {
            // argc counts the program name too, so more than 2 means another argument on either
            // side: "--studio --help" is refused once --help is reached.
            if (argc > 2) {
                request.problem = std::string(argument) + " takes no other argument";
            } else {
                request.help = argument == "--help";
                request.version = argument == "--version";
            }
        } else if (argument == "--studio") {
            if (request.studio) request.problem = "--studio is given twice";
            request.studio = true;
        } else if (argument == "--scale" || argument.starts_with("--scale=")) {
            const bool joined = argument != "--scale";
            // Checked before the value is fetched, since the separate form reads the argument
            // after this one.
            if (!joined && i + 1 == argc) {
                request.problem = "--scale needs " + scaleRange;
                break;
            }
            // "--scale=" is 8 characters long, so "--scale=2" leaves "2". In the separate form ++i
            // also steps over the value, or the loop would read it again as an argument.
            const std::string_view value = joined ? argument.substr(8) : argv[++i];
            const int scale = ScaleNamed(value);
            // request.scale still holds the earlier value here, so "--scale 2 --scale 3" is
            // reported as given twice.
            if (request.scale != desktopWindowScale) {
                request.problem = "--scale is given twice";
            } else if (scale == desktopWindowScale) {
                request.problem =
                    "--scale takes " + scaleRange + ", not '" + std::string(value) + "'";
            }
            request.scale = scale;
        } else {
            request.problem = "unknown argument '" + std::string(argument) + "'";
        }
    }
    return request;
}

int RunWithArguments(int argc, const char* const* argv) {
    const ProgramRequest request = ReadArguments(argc, argv);
    // Tested before the other fields, which may be only partly filled when reading stopped at a
    // problem.
    if (!request.problem.empty()) {
        TellUser("vorniska: " + request.problem + "\n" + usageLine, true);
        return 2;
    }
    if (request.help) {
        TellUser(std::string(usageLine) + "\n" + helpText, false);
        return 0;
    }
    if (request.version) {
        TellUser("vorniska " VORNISKA_VERSION "\n", false);
        return 0;
    }
    if (request.studio) {
        // Start-up replaces this text if a figure file fails to load.
        statusMessage = EnterStudioFolder();
    } else {
        const std::string moved = EnterFolderWithFigures(ExecutableFolder());
        // An empty answer means the program stays where it is, and the starting status message is
        // kept.
        if (!moved.empty()) statusMessage = moved;
    }
    return RunProgram(request.scale);
}
