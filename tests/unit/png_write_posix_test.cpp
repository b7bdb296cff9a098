// PNG writing as only POSIX systems can test it: a file-size limit, symbolic links, folders
// that take no new file, and the temporary files of killed writers. Each write runs in a child
// process where the test needs its own signal state, limits or user.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/image_file.h"
#include "tests/unit/png_test_folder.h"

namespace {

// The unprivileged user and group that the folder-permission cases run as under root.
constexpr uid_t nobodyId = 65534;

// Runs the write in a child process and gives back its result, so that the child's signal
// state, limits and user cannot touch the test process. With root rights the child first becomes
// the unprivileged user "nobody", for whom folder permissions hold. A child that dies (from
// SIGXFSZ, say) counts as a test failure, not as a false return.
enum class ChildUser { same, unprivileged };
bool WriteInChild(const std::function<bool()>& write, ChildUser user,
                  rlim_t fileSizeLimit = RLIM_INFINITY) {
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_DFL);
        if (user == ChildUser::unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(nobodyId) != 0 || setuid(nobodyId) != 0)) {
            _exit(3);
        }
        struct rlimit limit = {fileSizeLimit, fileSizeLimit};
        if (fileSizeLimit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
        _exit(write() ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the writer died from signal " << WTERMSIG(status);
    EXPECT_NE(WEXITSTATUS(status), 3) << "the child could not set itself up";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Hands a path to the unprivileged user when the tests run as root, so that the child of
// WriteInChild may reach it.
void GiveToChildUser(const std::string& path) {
    if (geteuid() == 0) {
        EXPECT_EQ(lchown(path.c_str(), nobodyId, nobodyId), 0) << path;
    }
}

// A write that fails halfway (here the file size limit is hit while the data goes out) is a
// failed write, not the end of the program: false, the old file byte for byte, no temporary file.
// The same holds for a file encoded beforehand and only written under the limit.
TEST_F(PngFileTest, FileSizeLimitIsAFailedWrite) {
    const Image picture = NoisyPicture(128, 128, 9);
    const std::optional<Bytes> encoded = EncodePngFile(picture, 5);
    ASSERT_TRUE(encoded.has_value());
    const std::string path = Path("out.png");
    const struct {
        const char* what;
        std::function<bool()> write;
    } cases[] = {
        {"picture", [&] { return WritePng(picture, path, 5); }},
        {"encoded file", [&] { return WriteEncodedPng(*encoded, path); }},
    };
    for (const auto& c : cases) {
        const Bytes old = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};
        WriteBytes(path, old);
        EXPECT_FALSE(WriteInChild(c.write, ChildUser::same, 4096)) << c.what;
        EXPECT_EQ(ReadBytes(path), old) << c.what;
        EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"out.png"}) << c.what;
    }
}

//----------------------------------------------------------------------------------
// Symbolic links
//----------------------------------------------------------------------------------

struct LinkCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;  // link name -> what it points at
    const char* written;                                     // the name written to
    const char* target;                                      // where the picture must land
    bool targetExists;
};

// Printed as its name, which keeps test lists readable.
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

class WriteThroughLink : public PngFileTest, public ::testing::WithParamInterface<LinkCase> {};

// A link is written through: its target gets the picture (keeping its permissions), the links
// stay links, and neither folder keeps a temporary file.
TEST_P(WriteThroughLink, ReplacesTheTargetAndKeepsTheLink) {
    const LinkCase& c = GetParam();
    std::filesystem::create_directory(Path("game"));
    std::filesystem::create_directory(Path("studio"));
    if (c.targetExists) {
        WriteBytes(Path(c.target), {'o', 'l', 'd'});
        chmod(Path(c.target).c_str(), 0604);
    }
    for (const auto& [link, pointsAt] : c.links) {
        const std::string to = pointsAt[0] == '/' ? Path(pointsAt + 1) : pointsAt;
        ASSERT_EQ(symlink(to.c_str(), Path(link).c_str()), 0) << link;
    }
    const std::vector<std::string> gameBefore = FolderNames(Path("game"));
    const std::vector<std::string> studioBefore = FolderNames(Path("studio"));

    const Image picture = NoisyPicture(5, 4, 6);
    ASSERT_TRUE(WritePng(picture, Path(c.written), 5));
    const std::optional<Image> back = LoadImage(Path(c.target), 0);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->pixels, picture.pixels);
    for (const auto& link : c.links) {
        EXPECT_TRUE(std::filesystem::is_symlink(Path(link.first))) << link.first;
    }
    struct stat st;
    ASSERT_EQ(stat(Path(c.target).c_str(), &st), 0);
    if (c.targetExists) {
        EXPECT_EQ(st.st_mode & 0777, 0604u);
    }
    std::vector<std::string> gameAfter = gameBefore;
    if (!c.targetExists) gameAfter.push_back(std::filesystem::path(c.target).filename());
    EXPECT_EQ(FolderNames(Path("game")), gameAfter);
    EXPECT_EQ(FolderNames(Path("studio")), studioBefore);
}

INSTANTIATE_TEST_SUITE_P(Links, WriteThroughLink,
                         ::testing::Values(LinkCase{"relativeLink",
                                                    {{"studio/sheet.png", "../game/sheet.png"}},
                                                    "studio/sheet.png",
                                                    "game/sheet.png",
                                                    true},
                                           LinkCase{"absoluteLink",
                                                    {{"studio/sheet.png", "/game/sheet.png"}},
                                                    "studio/sheet.png",
                                                    "game/sheet.png",
                                                    true},
                                           LinkCase{"chainOfLinks",
                                                    {{"studio/sheet.png", "../game/link.png"},
                                                     {"game/link.png", "sheet.png"}},
                                                    "studio/sheet.png",
                                                    "game/sheet.png",
                                                    true},
                                           LinkCase{"danglingLinkCreatesItsTarget",
                                                    {{"studio/sheet.png", "../game/new.png"}},
                                                    "studio/sheet.png",
                                                    "game/new.png",
                                                    false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A link to something that is not a regular file, or links in a loop: false, and nothing in the
// folder changes (a write never replaces a device, a pipe or a folder a link points at).
TEST_F(PngFileTest, LinksToNoRegularFileFail) {
    std::filesystem::create_directory(Path("folder"));
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink("folder", Path("toFolder.png").c_str()), 0);
    ASSERT_EQ(symlink("pipe", Path("toPipe.png").c_str()), 0);
    ASSERT_EQ(symlink("loopB.png", Path("loopA.png").c_str()), 0);
    ASSERT_EQ(symlink("loopA.png", Path("loopB.png").c_str()), 0);
    const std::vector<std::string> before = FolderNames(dir);
    for (const char* name : {"toFolder.png", "toPipe.png", "loopA.png"}) {
        EXPECT_FALSE(WritePng(NoisyPicture(2, 2, 1), Path(name), 5)) << name;
    }
    EXPECT_EQ(FolderNames(dir), before);
    EXPECT_TRUE(std::filesystem::is_empty(Path("folder")));
    EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe")));
}

//----------------------------------------------------------------------------------
// Folders that take no new file
//----------------------------------------------------------------------------------

struct LockedFolderCase {
    const char* name;
    bool fileExists;
    mode_t fileMode;
    bool written;  // whether the write succeeds (in place)
};

// Printed as its name, which keeps test lists readable.
void PrintTo(const LockedFolderCase& c, std::ostream* os) {
    *os << c.name;
}

class LockedFolder : public PngFileTest, public ::testing::WithParamInterface<LockedFolderCase> {};

// In a folder the user may not create files in, an existing writable file is overwritten in
// place and the write reports success; otherwise it reports failure and nothing changes. Either
// way no temporary file appears and the file keeps its permissions.
TEST_P(LockedFolder, OverwritesInPlaceOnlyAWritableFile) {
    const LockedFolderCase& c = GetParam();
    const std::string locked = Path("locked");
    std::filesystem::create_directory(locked);
    const Bytes old = {'k', 'e', 'e', 'p'};
    if (c.fileExists) {
        WriteBytes(locked + "/out.png", old);
        chmod((locked + "/out.png").c_str(), c.fileMode);
        GiveToChildUser(locked + "/out.png");
    }
    GiveToChildUser(dir);
    GiveToChildUser(locked);
    chmod(dir.c_str(), 0755);
    chmod(locked.c_str(), 0555);

    const Image picture = NoisyPicture(6, 5, 4);
    const std::string path = locked + "/out.png";
    EXPECT_EQ(WriteInChild([&] { return WritePng(picture, path, 5); }, ChildUser::unprivileged),
              c.written);
    chmod(locked.c_str(), 0755);
    if (c.written) {
        const std::optional<Image> back = LoadImage(locked + "/out.png", 0);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->pixels, picture.pixels);
    } else if (c.fileExists) {
        EXPECT_EQ(ReadBytes(locked + "/out.png"), old);
    }
    struct stat st;
    if (c.fileExists) {
        ASSERT_EQ(stat((locked + "/out.png").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.fileMode);
    }
    EXPECT_EQ(FolderNames(locked),
              c.fileExists ? std::vector<std::string>{"out.png"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Files, LockedFolder,
                         ::testing::Values(LockedFolderCase{"writableFile", true, 0644, true},
                                           LockedFolderCase{"readOnlyFile", true, 0444, false},
                                           LockedFolderCase{"noFile", false, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

//----------------------------------------------------------------------------------
// Temporary files left by killed writers
//----------------------------------------------------------------------------------

// The id of a process that has ended and been reaped, so no process has it for now.
pid_t EndedProcessId() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// What removes a killed writer's temporary files from a folder: the next write there, and the
// removal the program runs at start-up.
struct LeftoverRemoval {
    const char* name;
    void (*remove)(const std::string& dir);
};

class LeftoverFiles : public PngFileTest, public ::testing::WithParamInterface<LeftoverRemoval> {};

// Only the files of writers that are gone go: a live process's file, files of other shapes and
// a folder of that shape stay.
TEST_P(LeftoverFiles, OnlyThoseOfEndedWritersAreRemoved) {
    const std::string ended = std::to_string(EndedProcessId());
    const std::string live = std::to_string(getpid());
    const std::vector<std::string> stale = {".animout4.png.tmp-" + ended + "-a1B2c3",
                                            ".spritesheet.png.tmp-" + ended + "-zzzzzz"};
    const std::vector<std::string> kept = {
        ".animout5.png.tmp-" + live + "-a1B2c3", ".notes.tmp-" + ended + "-short",
        "animout6.png.tmp-" + ended + "-a1B2c3", ".notes.tmp-" + ended + "-a1B2c3x", "out.png"};
    for (const std::string& name : stale) WriteBytes(Path(name), {'x'});
    for (const std::string& name : kept) WriteBytes(Path(name), {'x'});
    const std::string folderOfThatShape = ".out.png.tmp-" + ended + "-folder";
    std::filesystem::create_directory(Path(folderOfThatShape));

    GetParam().remove(dir);
    std::vector<std::string> expected = kept;
    expected.push_back(folderOfThatShape);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(dir), expected);
}

INSTANTIATE_TEST_SUITE_P(Removals, LeftoverFiles,
                         ::testing::Values(LeftoverRemoval{"TheNextWrite",
                                                           [](const std::string& dir) {
                                                               ASSERT_TRUE(
                                                                   WritePng(NoisyPicture(2, 2, 1),
                                                                            dir + "/out.png", 5));
                                                           }},
                                           LeftoverRemoval{"TheRemovalAtStartUp",
                                                           [](const std::string& dir) {
                                                               RemoveLeftoverTemporaryFiles(dir);
                                                           }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
