// File stamps: every way a part can be replaced gives it a new stamp, even when the new file has
// the old one's size and write time (a copy from a freshly unpacked set keeps its write time),
// and a file left alone keeps its stamp.
#include "platform/file_stamp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "tests/fixtures/system_differences.h"
#include "tests/fixtures/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The system's file times move in ticks of its clock (a few milliseconds on Linux): a pause of
// a few ticks stands for the time a user takes between two saves.
void LetTheFileClockMove() {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

class FileStampTest : public ::testing::Test {
protected:
    void SetUp() override { dir = MakeTemporaryFolder("vorniska-stamp"); }
    void TearDown() override { RemoveTemporaryFolder(dir); }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
};

// A replacement of `target` by a file of the same size whose write time is put back to the
// old file's.
struct Replacement {
    const char* name;
    void (*replace)(const std::string& target, const std::string& spare);
};

void PrintTo(const Replacement& replacement, std::ostream* out) {
    *out << replacement.name;
}

class ReplacedFile : public FileStampTest, public ::testing::WithParamInterface<Replacement> {};

TEST_P(ReplacedFile, GetsANewStamp) {
    const std::string target = Path("arm1.png");
    WriteText(target, "the old part");
    const std::optional<long long> written = WriteTimeOf(target);
    ASSERT_TRUE(written.has_value());
    const FileStamp before = StampOf(target);
    ASSERT_TRUE(before.exists);
    LetTheFileClockMove();

    GetParam().replace(target, Path("spare.png"));
    if (!SetWriteTime(target, *written)) {
        GTEST_SKIP() << "this file system does not keep a write time put back";
    }
    ASSERT_EQ(fs::file_size(target), std::string("the old part").size());
    const FileStamp after = StampOf(target);
    EXPECT_TRUE(after.exists);
    EXPECT_NE(after, before);
}

INSTANTIATE_TEST_SUITE_P(Ways, ReplacedFile,
                         ::testing::Values(
                             // A copy over it (cp, copy /y): the same file, new content.
                             Replacement{"overwrittenInPlace",
                                         [](const std::string& target, const std::string&) {
                                             WriteText(target, "the new part");
                                         }},
                             // A save through a temporary file, or a move from another folder.
                             Replacement{"renamedOver",
                                         [](const std::string& target, const std::string& spare) {
                                             WriteText(spare, "the new part");
                                             fs::rename(spare, target);
                                         }},
                             // Deleted, then made again under the same name.
                             Replacement{"deletedAndMadeAgain",
                                         [](const std::string& target, const std::string&) {
                                             fs::remove(target);
                                             WriteText(target, "the new part");
                                         }}),
                         [](const ::testing::TestParamInfo<Replacement>& info) {
                             return info.param.name;
                         });

// Stamps taken apart in time of a file nobody touches are the same, so a set is not loaded
// again for nothing.
TEST_F(FileStampTest, StaysWhileTheFileIsLeftAlone) {
    WriteText(Path("head.png"), "a head");
    const FileStamp first = StampOf(Path("head.png"));
    LetTheFileClockMove();
    EXPECT_EQ(StampOf(Path("head.png")), first);
}

// Nothing there, a file, and a folder in its place are three different stamps.
TEST_F(FileStampTest, TellsNothingAFileAndAFolderApart) {
    const FileStamp nothing = StampOf(Path("nu.png"));
    EXPECT_FALSE(nothing.exists);
    WriteText(Path("nu.png"), "a dummy");
    const FileStamp file = StampOf(Path("nu.png"));
    EXPECT_TRUE(file.exists);
    fs::remove(Path("nu.png"));
    fs::create_directory(Path("nu.png"));
    const FileStamp folder = StampOf(Path("nu.png"));
    EXPECT_TRUE(folder.exists);
    EXPECT_NE(folder.type, file.type);
}

}  // namespace
