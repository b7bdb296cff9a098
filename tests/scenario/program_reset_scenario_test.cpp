// Two sessions in one process: after another session and ResetProgramState, the fixed session
// (tests/sessions) does exactly what it does as its process's first: every frame it shows, every
// file it writes, and the poses, status line, seed and random numbers it leaves.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/title_screen.h"
#include "editor/control_places.h"
#include "editor/status_message.h"
#include "export/playback_pause.h"
#include "platform/canvas/canvas.h"
#include "platform/input.h"
#include "platform/random.h"
#include "pose/pose_table.h"
#include "tests/fixtures/fixture_figures.h"
#include "tests/fixtures/temporary_folder.h"
#include "tests/scenario/scenario.h"
#include "tests/sessions/sessions.h"

namespace fs = std::filesystem;

namespace {

// A session that leaves everything otherwise: a later seed, the last frame chosen, another
// figure shown and figure 1 again, REPEAT ANIM stopped, a key hit never read, a button still
// down and a close request.
InputScript OtherSession() {
    InputScript script;
    script.AtFrame(40).Key(keyEnter);
    script.Click(42, FramePlace(9));
    script.Click(44, CommandPlace(copyFrame));
    script.Hold(46, 8, PresetPlace(arms));
    script.Click(56, FigurePlace(4));
    script.Hold(58, 4, PresetPlace(funny));
    script.Click(64, CommandPlace(repeatAnim));
    script.Click(70, emptyPlace);  // stops it
    script.Click(90, FigurePlace(1));
    script.AtFrame(94).Move(DummyPlace(Column::bodyAngle)).Press(mouseRight);  // held to the end
    script.AtFrame(98).Key(keyDigit1 + 4).Close();
    return script;
}

std::string FileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A digest of a picture's pixels: FNV-1a over its words, two pixels at a time.
std::uint64_t Digest(const Image& picture) {
    std::uint64_t hash = 14695981039346656037u;
    for (std::size_t at = 0; at + 8 <= picture.pixels.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, picture.pixels.data() + at, 8);
        hash = (hash ^ word) * 1099511628211u;
    }
    return hash;
}

// What a session showed, wrote and left.
struct SessionRecord {
    int exitCode = -1;
    std::vector<std::uint64_t> frames;
    std::map<std::string, std::string> files;
    PoseGrid poses{};
    PoseGrid clipboard{};
    int row = 0;
    std::string status;
    int titleCount = 0;
    int pauseCount = 0;
    std::vector<int> nextDraws;
};

// Runs the session in the working directory, every file but the figure folders removed first.
SessionRecord RunSession(const InputScript& script) {
    for (const auto& entry : fs::directory_iterator(".")) {
        if (!entry.is_directory()) fs::remove(entry.path());
    }
    SessionRecord record;
    SetFlipObserver(
        [&](int) { record.frames.push_back(Digest(ReadBack(0, 0, windowWidth, windowHeight))); });
    SetInputScript(script);
    record.exitCode = RunProgram();
    SetFlipObserver(nullptr);
    for (const auto& entry : fs::directory_iterator(".")) {
        if (!entry.is_directory()) {
            record.files[entry.path().filename().string()] = FileBytes(entry.path());
        }
    }
    record.poses = PoseTable;
    record.clipboard = ClipTable;
    record.row = currentRow;
    record.status = statusMessage;
    record.titleCount = titleCounter;
    record.pauseCount = pauseCounter;
    for (int i = 0; i < 4; i++) record.nextDraws.push_back(RandomInt(0, 1000000));
    return record;
}

TEST_F(Scenario, ASecondSessionAfterTheResetRepeatsTheFirstExactly) {
    if (ScenariosSetUp() != 1) {
        GTEST_SKIP() << "compares with its process's first session: run it in a process of its "
                        "own, as ctest does";
    }
    const SessionRecord first = RunSession(FixedSession());
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(first.files.size(), 14u) << "three snapshots, nine frame pictures, two sheets";

    // The other session and the session again, in a studio of their own, the same figures.
    const std::string secondStudio = MakeFixtureStudio();
    ResetProgramState();
    EXPECT_EQ(RunSession(OtherSession()).exitCode, 0);
    ResetProgramState();
    const SessionRecord again = RunSession(FixedSession());
    fs::current_path(studio);
    RemoveTemporaryFolder(secondStudio);

    EXPECT_EQ(again.exitCode, first.exitCode);
    EXPECT_EQ(again.frames.size(), first.frames.size());
    for (std::size_t i = 0; i < std::min(again.frames.size(), first.frames.size()); i++) {
        ASSERT_EQ(again.frames[i], first.frames[i]) << "frame " << i + 1 << " differs";
    }
    for (const auto& [name, bytes] : first.files) {
        EXPECT_TRUE(again.files.count(name) && again.files.at(name) == bytes) << name;
    }
    EXPECT_EQ(again.files.size(), first.files.size());
    EXPECT_EQ(again.poses, first.poses);
    EXPECT_EQ(again.clipboard, first.clipboard);
    EXPECT_EQ(again.row, first.row);
    EXPECT_EQ(again.status, first.status);
    EXPECT_EQ(again.titleCount, first.titleCount);
    EXPECT_EQ(again.pauseCount, first.pauseCount);
    EXPECT_EQ(again.nextDraws, first.nextDraws);
}

}  // namespace
