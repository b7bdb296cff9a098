// The command line: where the program works with no argument (the start folder, or the
// executable's when only that has figures) and with --studio (a new studio folder, one the user
// already has, one that cannot be made), the scale --scale asks the window for, and --help,
// --version, arguments it does not know and scales out of range, which open no window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "app/program_arguments.h"
#include "app/studio_folder.h"
#include "editor/status_message.h"
#include "platform/image_file.h"
#include "platform/input.h"
#include "platform/window.h"
#include "tests/fixtures/fixture_figures.h"
#include "tests/fixtures/posix_process.h"
#include "tests/fixtures/system_differences.h"
#include "tests/fixtures/temporary_folder.h"
#include "tests/scenario/scenario.h"

namespace {

namespace fs = std::filesystem;

// Head colours that tell the three sources of fig1 apart in a snapshot.
const Rgb startFolderHead = FixtureColour(1, 9);
const Rgb shippedHead = {250, 40, 200};
const Rgb userHead = {20, 90, 250};

// What is in the home folder before the run.
enum class HomeHas {
    nothing,
    nothingAndHomeEndsInASlash,  // $HOME is written "/tmp/.../"
    studioWithUserFiles,         // ~/vorniska with the user's own fig1/head.png and no fig2 yet
    fileNamedVorniska,           // a file where the studio folder should be
    noHomeFolder,                // $HOME names a folder that does not exist
};

// Where the program ends up working.
enum class WorksIn { startFolder, studioFolder, nowhere };

struct ArgumentCase {
    const char* name;
    std::vector<const char*> arguments;
    HomeHas home;
    int exitCode;
    WorksIn worksIn;
    Rgb head;               // the head colour in artout.png, for a run that opens the window
    const char* status;     // how the status line starts in the first editor frame
    const char* stdoutHas;  // "" for nothing on stdout
    const char* stderrHas;  // "" for nothing on stderr
    int windowScale = desktopWindowScale;  // what the window is asked for
};

// A run with the window asked for at `scale`, in the start folder or in a studio folder made on
// first use.
ArgumentCase Scaled(const char* name, std::vector<const char*> arguments, WorksIn worksIn,
                    int scale) {
    const bool studio = worksIn == WorksIn::studioFolder;
    return {name,
            std::move(arguments),
            HomeHas::nothing,
            0,
            worksIn,
            studio ? shippedHead : startFolderHead,
            studio ? "Working in " : "Ready To Begin",
            "",
            "",
            scale};
}

// A usage error: exit code 2, no window, and `stderrHas` on stderr.
ArgumentCase UsageError(const char* name, std::vector<const char*> arguments,
                        const char* stderrHas) {
    return {name,     std::move(arguments), HomeHas::nothing, 2, WorksIn::nowhere, {}, "", "",
            stderrHas};
}

const ArgumentCase argumentCases[] = {
    {"NoArgument",
     {},
     HomeHas::nothing,
     0,
     WorksIn::startFolder,
     startFolderHead,
     "Ready To Begin",
     "",
     ""},
    {"StudioMadeOnFirstUse",
     {"--studio"},
     HomeHas::nothing,
     0,
     WorksIn::studioFolder,
     shippedHead,
     "Working in ",
     "",
     ""},
    {"StudioUnderAHomeThatEndsInASlash",
     {"--studio"},
     HomeHas::nothingAndHomeEndsInASlash,
     0,
     WorksIn::studioFolder,
     shippedHead,
     "Working in ",
     "",
     ""},
    {"StudioKeepsTheUsersFiles",
     {"--studio"},
     HomeHas::studioWithUserFiles,
     0,
     WorksIn::studioFolder,
     userHead,
     "Working in ",
     "",
     ""},
    {"StudioBlockedByAFile",
     {"--studio"},
     HomeHas::fileNamedVorniska,
     0,
     WorksIn::startFolder,
     startFolderHead,
     "Cannot make ",
     "",
     "a file of that name is in the way"},
    {"StudioWithoutAHomeFolder",
     {"--studio"},
     HomeHas::noHomeFolder,
     0,
     WorksIn::startFolder,
     startFolderHead,
     "Cannot make ",
     "",
     "No such file or directory"},
    Scaled("Scale", {"--scale", "3"}, WorksIn::startFolder, 3),
    Scaled("ScaleJoinedToItsNumber", {"--scale=4"}, WorksIn::startFolder, 4),
    Scaled("ScaleOneOnADenseDesktop", {"--scale", "1"}, WorksIn::startFolder, 1),
    Scaled("ScaleAfterStudio", {"--studio", "--scale", "2"}, WorksIn::studioFolder, 2),
    Scaled("ScaleBeforeStudio", {"--scale", "2", "--studio"}, WorksIn::studioFolder, 2),
    UsageError("ScaleZero", {"--scale", "0"},
               "--scale takes a whole number from 1 to 4, not '0'\nusage: vorniska"),
    UsageError("ScaleFive", {"--scale", "5"}, "not '5'"),
    UsageError("ScaleNotWhole", {"--scale", "1.5"}, "not '1.5'"),
    UsageError("ScaleInWords", {"--scale", "two"}, "not 'two'"),
    UsageError("ScaleEmpty", {"--scale="}, "not ''"),
    UsageError("ScaleWithoutANumber", {"--scale"}, "--scale needs a whole number from 1 to 4"),
    UsageError("ScaleTakesTheNextArgument", {"--scale", "--studio"}, "not '--studio'"),
    UsageError("ScaleTwice", {"--scale", "2", "--scale", "2"}, "--scale is given twice"),
    UsageError("StudioTwice", {"--studio", "--studio"}, "--studio is given twice"),
    UsageError("HelpWithAScale", {"--scale", "2", "--help"}, "--help takes no other argument"),
    {"Help", {"--help"}, HomeHas::nothing, 0, WorksIn::nowhere, {}, "", "N from 1 to 4", ""},
    {"Version", {"--version"}, HomeHas::nothing, 0, WorksIn::nowhere, {}, "", "vorniska 1.", ""},
    {"UnknownArgument",
     {"--stduio"},
     HomeHas::nothing,
     2,
     WorksIn::nowhere,
     {},
     "",
     "",
     "unknown argument '--stduio'\nusage: vorniska"},
    {"AFileName", {"fig1"}, HomeHas::nothing, 2, WorksIn::nowhere, {}, "", "", "usage: vorniska"},
    {"TwoArguments",
     {"--studio", "--help"},
     HomeHas::nothing,
     2,
     WorksIn::nowhere,
     {},
     "",
     "",
     "usage: vorniska"},
};

// gtest names a case by its name rather than by its bytes.
void PrintTo(const ArgumentCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramArguments : public Scenario, public ::testing::WithParamInterface<ArgumentCase> {
protected:
    void SetUp() override {
        Scenario::SetUp();  // the start folder, with fixture figures, is the working directory
        home = MakeTemporaryFolder("vorniska-home");
        shipped = home + "-shipped";
        for (int n = 1; n <= 5; n++) {
            fs::create_directories(shipped + "/fig" + std::to_string(n));
            for (const auto& [name, image] : FixtureFigureFiles(n)) {
                ASSERT_TRUE(WritePng(image, shipped + "/fig" + std::to_string(n) + "/" + name, 5));
            }
        }
        ASSERT_TRUE(WritePng(SolidImage(16, 16, shippedHead), shipped + "/fig1/head.png", 5));
        shippedSetsFolder = shipped;
        const char* oldHome = std::getenv(HomeVariable());
        savedHome = oldHome ? oldHome : "";
        SetEnvironment(HomeVariable(), home);
    }

    void TearDown() override {
        SetEnvironment(HomeVariable(), savedHome);
        shippedSetsFolder.clear();
        std::error_code ignored;
        fs::remove_all(home, ignored);
        fs::remove_all(shipped, ignored);
        Scenario::TearDown();
    }

    // Prepares the home folder as the case says.
    void PrepareHome(HomeHas has) {
        const std::string studioFolder = home + "/vorniska";
        switch (has) {
            case HomeHas::nothing:
                break;
            case HomeHas::nothingAndHomeEndsInASlash:
                SetEnvironment(HomeVariable(), home + "/");
                break;
            case HomeHas::studioWithUserFiles:
                fs::create_directories(studioFolder + "/fig1");
                ASSERT_TRUE(
                    WritePng(SolidImage(16, 16, userHead), studioFolder + "/fig1/head.png", 5));
                std::ofstream(studioFolder + "/notes.txt") << "my notes";
                break;
            case HomeHas::fileNamedVorniska:
                std::ofstream(studioFolder) << "not a folder";
                break;
            case HomeHas::noHomeFolder:
                fs::remove_all(home);
                break;
        }
    }

    std::string home;
    std::string shipped;
    std::string savedHome;
};

// The bytes of a file, "" when it cannot be read.
std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST_P(ProgramArguments, WorkWhereTheArgumentsSay) {
    const ArgumentCase& c = GetParam();
    if (*c.stdoutHas || *c.stderrHas) SKIP_UNLESS_POSIX_PROCESS("the capture of stdout and stderr");
    PrepareHome(c.home);
    std::vector<const char*> argv = {"vorniska"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());

    std::string firstStatus;
    InputScript script = FromEditor();
    script.AtFrame(2).Call([&] { firstStatus = statusMessage; });
    script.AtFrame(3).Key(keySpace).AtFrame(5).Key(keyEscape);
    SetInputScript(script);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int exitCode = RunWithArguments(static_cast<int>(argv.size()), argv.data());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(exitCode, c.exitCode);
    EXPECT_TRUE(*c.stdoutHas ? out.find(c.stdoutHas) != std::string::npos : out.empty()) << out;
    EXPECT_TRUE(*c.stderrHas ? err.find(c.stderrHas) != std::string::npos : err.empty()) << err;

    const std::string studioFolder = home + "/vorniska";
    if (c.worksIn == WorksIn::nowhere) {
        EXPECT_EQ(FlipCount(), 0) << "no window for --help, --version or a usage error";
        EXPECT_FALSE(fs::exists(studioFolder));
        return;
    }
    EXPECT_EQ(OpenedWindowScale(), c.windowScale);
    const std::string worksIn = c.worksIn == WorksIn::studioFolder ? studioFolder : studio;
    EXPECT_EQ(fs::current_path(), fs::path(worksIn));
    EXPECT_EQ(firstStatus.rfind(c.status, 0), 0u) << firstStatus;
    if (c.worksIn == WorksIn::studioFolder) {
        EXPECT_EQ(firstStatus, "Working in " + studioFolder);
    } else if (c.home == HomeHas::fileNamedVorniska || c.home == HomeHas::noHomeFolder) {
        EXPECT_NE(firstStatus.find("working in " + studio), std::string::npos) << firstStatus;
    }
    const Image snapshot = LoadImage(worksIn + "/artout.png", 0).value_or(Image{});
    ASSERT_EQ(snapshot.width, 400) << "artout.png is written where the program works";
    EXPECT_GT(ColourBounds(snapshot, c.head).width, 0) << "fig1 is read where it works";
    if (c.worksIn == WorksIn::studioFolder) {
        EXPECT_FALSE(fs::exists(studio + "/artout.png"));
        // Every shipped file is there, and a file the user had is theirs still.
        for (int n = 1; n <= 5; n++) {
            for (const char* name : figureFileNames) {
                const std::string file = "/fig" + std::to_string(n) + "/" + name;
                const bool usersOwn =
                    c.home == HomeHas::studioWithUserFiles && file == "/fig1/head.png";
                EXPECT_EQ(FileBytes(studioFolder + file) == FileBytes(shipped + file), !usersOwn)
                    << file;
            }
        }
        if (c.home == HomeHas::studioWithUserFiles) {
            EXPECT_EQ(FileBytes(studioFolder + "/notes.txt"), "my notes");
        }
        // Nothing half-copied is left behind under a temporary name.
        for (const auto& entry : fs::recursive_directory_iterator(studioFolder)) {
            EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLine, ProgramArguments, ::testing::ValuesIn(argumentCases),
                         [](const ::testing::TestParamInfo<ArgumentCase>& info) {
                             return info.param.name;
                         });

// Without arguments, started in a folder without figure folders, the program works in the
// executable's folder when that one has them (the unpacked zip started from elsewhere), and the
// status line says where; a start folder with any figure folder of its own is kept.
struct StartFolderCase {
    const char* name;
    std::vector<int> startFolderSets;  // the figure folders the start folder keeps
    bool executableFolderHasSets;
    bool movesToExecutableFolder;
};

void PrintTo(const StartFolderCase& c, std::ostream* out) {
    *out << c.name;
}

class StartFolder : public Scenario, public ::testing::WithParamInterface<StartFolderCase> {
protected:
    void SetUp() override {
        Scenario::SetUp();
        executableFolder = MakeTemporaryFolder("vorniska-exe");
    }
    void TearDown() override {
        RemoveTemporaryFolder(executableFolder);
        Scenario::TearDown();
    }
    std::string executableFolder;
};

TEST_P(StartFolder, IsLeftForTheExecutablesOnlyWhenThatAloneHasFigures) {
    const StartFolderCase& c = GetParam();
    for (int n = 1; n <= 5; n++) {
        const std::string folder = "fig" + std::to_string(n);
        if (std::count(c.startFolderSets.begin(), c.startFolderSets.end(), n) == 0) {
            fs::remove_all(studio + "/" + folder);
        }
        if (c.executableFolderHasSets) fs::create_directory(executableFolder + "/" + folder);
    }
    const std::string status = EnterFolderWithFigures(executableFolder);
    if (c.movesToExecutableFolder) {
        EXPECT_EQ(fs::current_path(), fs::path(executableFolder));
        EXPECT_EQ(status, "Working in " + executableFolder);
    } else {
        EXPECT_EQ(fs::current_path(), fs::path(studio));
        EXPECT_EQ(status, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    NoArgument, StartFolder,
    ::testing::Values(StartFolderCase{"WithTheFigures", {1, 2, 3, 4, 5}, true, false},
                      StartFolderCase{"WithOneFigureFolder", {3}, true, false},
                      StartFolderCase{"WithoutFiguresBesideAnExecutableWithThem", {}, true, true},
                      StartFolderCase{"WithoutFiguresAnywhere", {}, false, false}),
    [](const ::testing::TestParamInfo<StartFolderCase>& info) { return info.param.name; });

}  // namespace
