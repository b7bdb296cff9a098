// The files a folder holds, as the corpus replay lists them on every build: regular files only,
// in the order of their names' UTF-8 bytes, and nothing for a folder that is not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "tests/fixtures/temporary_folder.h"

namespace {

class FolderFilesTest : public ::testing::Test {
protected:
    void SetUp() override { dir = MakeTemporaryFolder("vorniska-folder"); }
    void TearDown() override { RemoveTemporaryFolder(dir); }
    // Makes an empty file; the name is UTF-8, which Windows takes as UTF-16.
    void Touch(const std::u8string& name) const {
        std::ofstream(std::filesystem::path(dir) / std::filesystem::path(name)).put('x');
    }
    std::string dir;
};

std::string Utf8(const std::u8string& name) {
    return std::string(name.begin(), name.end());
}

TEST_F(FolderFilesTest, ListsTheRegularFilesInByteOrder) {
    for (const std::u8string name :
         {u8"b.png", u8"a.png", u8"Z.png", u8"\u00e9t\u00e9.png", u8"a"}) {
        Touch(name);
    }
    std::filesystem::create_directory(std::filesystem::path(dir) / "sub");
    Touch(u8"sub/inside.png");
    const std::vector<std::string> expected = {"Z.png", "a", "a.png", "b.png",
                                               Utf8(u8"\u00e9t\u00e9.png")};
    EXPECT_EQ(FolderFiles(dir), expected);
}

TEST_F(FolderFilesTest, GivesNothingForAnEmptyMissingOrNoFolder) {
    EXPECT_TRUE(FolderFiles(dir).empty());
    EXPECT_TRUE(FolderFiles(dir + "/missing").empty());
    Touch(u8"file");
    EXPECT_TRUE(FolderFiles(dir + "/file").empty());
}

}  // namespace
