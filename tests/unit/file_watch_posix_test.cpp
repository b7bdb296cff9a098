// Hearing of file changes: a watched figure file, whatever happens to it, its folder or a file
// its link leads to, moves the change count on, so a held figure button never keeps a set whose
// file changed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "platform/file_stamp.h"
#include "tests/fixtures/temporary_folder.h"

namespace {

// Writes the bytes as the whole file.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct ChangeCase {
    const char* name;
    // What happens, in the folder `dir`, to the watched "fig/head.png" (or to what it leads to).
    std::function<void(const std::string& dir)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class FileWatch : public ::testing::TestWithParam<ChangeCase> {
protected:
    void SetUp() override {
        dir = MakeTemporaryFolder("vorniska-watch");
        std::filesystem::create_directory(dir + "/fig");
        std::filesystem::create_directory(dir + "/elsewhere");
        WriteFile(dir + "/elsewhere/art.png", "art");
        WriteFile(dir + "/fig/head.png", "head");
        WriteFile(dir + "/fig/neck.png", "neck");
    }
    void TearDown() override { RemoveTemporaryFolder(dir); }

    std::string dir;
};

// Every kind of change that gives the file other content or takes it away is heard, read back
// at once as the figure buttons read it.
TEST_P(FileWatch, HearsTheChange) {
    if (GetParam().name == std::string("linkTargetWritten")) {
        std::filesystem::remove(dir + "/fig/head.png");
        std::filesystem::create_symlink(dir + "/elsewhere/art.png", dir + "/fig/head.png");
    }
    const std::string watched = dir + "/fig/head.png";
    ASSERT_TRUE(WatchForChanges(watched)) << "inotify is there on Linux";
    ASSERT_TRUE(WatchForChanges(dir + "/fig/missing.png")) << "a missing file is watched too";
    const unsigned long long before = FileChangeCount();
    GetParam().change(dir);
    EXPECT_NE(FileChangeCount(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FileWatch,
    ::testing::Values(
        ChangeCase{"writtenInPlaceSameSize",
                   [](const std::string& d) { WriteFile(d + "/fig/head.png", "HEAD"); }},
        ChangeCase{"replacedByRename",
                   [](const std::string& d) {
                       WriteFile(d + "/fig/new.tmp", "new head");
                       std::filesystem::rename(d + "/fig/new.tmp", d + "/fig/head.png");
                   }},
        ChangeCase{"removed",
                   [](const std::string& d) { std::filesystem::remove(d + "/fig/head.png"); }},
        ChangeCase{"madeWhereThereWasNone",
                   [](const std::string& d) { WriteFile(d + "/fig/missing.png", "now here"); }},
        ChangeCase{"madeUnreadable",
                   [](const std::string& d) { chmod((d + "/fig/head.png").c_str(), 0); }},
        ChangeCase{
            "folderRenamedAway",
            [](const std::string& d) { std::filesystem::rename(d + "/fig", d + "/fig-old"); }},
        ChangeCase{"linkTargetWritten",
                   [](const std::string& d) { WriteFile(d + "/elsewhere/art.png", "ART"); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
