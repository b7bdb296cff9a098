// PNG writing: the file's format and compression level, permissions, and safety on failure. The
// written files are read back with the loader, which its own tests check against independently
// made files.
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

//----------------------------------------------------------------------------------
// Writing
//----------------------------------------------------------------------------------

Image NoisyPicture(int width, int height, std::uint32_t seed) {
    Image image = MakeImage(width, height);
    Noise noise(seed);
    for (std::uint8_t& b : image.pixels) b = static_cast<std::uint8_t>(noise.Next());
    return image;
}

// Smooth, so that compression levels make a difference.
Image GradientPicture(int width, int height) {
    Image image = MakeImage(width, height);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>((x + y) / 2);
            p[3] = 255;
        }
    }
    return image;
}

class WriteLevel : public PngFileTest, public ::testing::WithParamInterface<int> {};

// What is written reads back pixel for pixel (alpha included), as an 8-bit RGBA file that is
// not interlaced.
TEST_P(WriteLevel, RoundTripsAsEightBitRgba) {
    const Image picture = NoisyPicture(13, 7, 11);
    ASSERT_TRUE(WritePng(picture, Path("out.png"), GetParam()));
    const std::optional<Image> back = LoadImage(Path("out.png"), imageDefaultFlags);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 13);
    EXPECT_EQ(back->height, 7);
    EXPECT_EQ(back->pixels, picture.pixels);

    const Bytes file = ReadBytes(Path("out.png"));
    ASSERT_GE(file.size(), 33u);
    EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "IHDR");
    EXPECT_EQ(GetBe32(file, 16), 13u);
    EXPECT_EQ(GetBe32(file, 20), 7u);
    EXPECT_EQ(file[24], 8);  // bit depth
    EXPECT_EQ(file[25], 6);  // RGBA
    EXPECT_EQ(file[28], 0);  // not interlaced
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"out.png"});
}

INSTANTIATE_TEST_SUITE_P(Levels, WriteLevel, ::testing::Values(-5, 0, 1, 5, 9, 100));

// The level reaches the encoder, clamped to 0..9: out-of-range levels write exactly what the
// nearest valid level writes, and level 9 packs tighter than level 0.
TEST_F(PngFileTest, CompressionLevelIsClamped) {
    const Image picture = GradientPicture(200, 100);
    Bytes files[4];
    const int levels[4] = {-3, 0, 9, 42};
    for (int i = 0; i < 4; i++) {
        ASSERT_TRUE(WritePng(picture, Path("level.png"), levels[i]));
        files[i] = ReadBytes(Path("level.png"));
    }
    EXPECT_EQ(files[0], files[1]);
    EXPECT_EQ(files[2], files[3]);
    EXPECT_LT(files[2].size(), files[1].size());
}

// An existing file is replaced, and the new file has the old one's permissions; a new file gets
// the usual permissions of a new file, not private ones.
TEST_F(PngFileTest, OverwritesAndKeepsUsualPermissions) {
    ASSERT_TRUE(WritePng(NoisyPicture(3, 3, 1), Path("out.png"), 5));
    const mode_t mask = umask(0);
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(Path("out.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

    chmod(Path("out.png").c_str(), 0640);
    const Image second = NoisyPicture(4, 2, 2);
    ASSERT_TRUE(WritePng(second, Path("out.png"), 5));
    EXPECT_EQ(LoadImage(Path("out.png"), 0)->pixels, second.pixels);
    ASSERT_EQ(stat(Path("out.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"out.png"});
}

// The program's backslash paths work for writing too.
TEST_F(PngFileTest, WritesThroughBackslashPaths) {
    std::filesystem::create_directory(Path("sub"));
    ASSERT_TRUE(WritePng(NoisyPicture(2, 2, 3), dir + "\\sub\\artout.png", 5));
    EXPECT_TRUE(std::filesystem::is_regular_file(Path("sub/artout.png")));
}

struct BadPictureCase {
    const char* name;
    int width;
    int height;
    std::size_t bytes;
};

// Printed as its name, which keeps test lists readable.
void PrintTo(const BadPictureCase& c, std::ostream* os) {
    *os << c.name;
}

class BadPicture : public PngFileTest, public ::testing::WithParamInterface<BadPictureCase> {};

// A picture of no size, or whose pixels do not match its size, is refused without a file.
TEST_P(BadPicture, IsRefused) {
    Image picture;
    picture.width = GetParam().width;
    picture.height = GetParam().height;
    picture.pixels.assign(GetParam().bytes, 7);
    EXPECT_FALSE(WritePng(picture, Path("out.png"), 5));
    EXPECT_TRUE(FolderNames(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(Pictures, BadPicture,
                         ::testing::Values(BadPictureCase{"zeroWidth", 0, 5, 0},
                                           BadPictureCase{"zeroHeight", 5, 0, 0},
                                           BadPictureCase{"negative", -2, -2, 16},
                                           BadPictureCase{"tooFewBytes", 3, 3, 35},
                                           BadPictureCase{"tooManyBytes", 3, 3, 37}),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder that does not exist: false, and nothing is created.
TEST_F(PngFileTest, WriteIntoMissingFolderFails) {
    EXPECT_FALSE(WritePng(NoisyPicture(2, 2, 1), Path("nowhere/out.png"), 5));
    EXPECT_TRUE(FolderNames(dir).empty());
}

// A target that is a folder cannot be replaced: false, the folder stays, no temporary file.
TEST_F(PngFileTest, WriteOverAFolderFails) {
    std::filesystem::create_directory(Path("out.png"));
    EXPECT_FALSE(WritePng(NoisyPicture(2, 2, 1), Path("out.png"), 5));
    EXPECT_TRUE(std::filesystem::is_directory(Path("out.png")));
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"out.png"});
}

// Runs the write in a child process and gives back its result, so that the child's signal
// state, limits and user cannot touch the test process. With root rights the child first becomes
// the unprivileged user "nobody", for whom folder permissions hold. A child that dies (from
// SIGXFSZ, say) counts as a test failure, not as a false return.
enum class ChildUser { same, unprivileged };
bool WriteInChild(const Image& picture, const std::string& path, ChildUser user,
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
        _exit(WritePng(picture, path, 5) ? 0 : 1);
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
TEST_F(PngFileTest, FileSizeLimitIsAFailedWrite) {
    const Bytes old = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};
    WriteBytes(Path("out.png"), old);
    EXPECT_FALSE(WriteInChild(NoisyPicture(128, 128, 9), Path("out.png"), ChildUser::same, 4096));
    EXPECT_EQ(ReadBytes(Path("out.png")), old);
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"out.png"});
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
    EXPECT_EQ(WriteInChild(picture, locked + "/out.png", ChildUser::unprivileged), c.written);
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

// A write removes the temporary files of writers that are gone, and only those: a live
// process's file, files of other shapes and a folder of that shape stay.
TEST_F(PngFileTest, RemovesTemporaryFilesOfEndedWriters) {
    const std::string ended = std::to_string(EndedProcessId());
    const std::string live = std::to_string(getpid());
    const std::vector<std::string> stale = {".animout4.png.tmp-" + ended + "-a1B2c3",
                                            ".spritesheet.png.tmp-" + ended + "-zzzzzz"};
    const std::vector<std::string> kept = {
        ".animout5.png.tmp-" + live + "-a1B2c3", ".notes.tmp-" + ended + "-short",
        "animout6.png.tmp-" + ended + "-a1B2c3", ".notes.tmp-" + ended + "-a1B2c3x"};
    for (const std::string& name : stale) WriteBytes(Path(name), {'x'});
    for (const std::string& name : kept) WriteBytes(Path(name), {'x'});
    const std::string folderOfThatShape = ".out.png.tmp-" + ended + "-folder";
    std::filesystem::create_directory(Path(folderOfThatShape));

    ASSERT_TRUE(WritePng(NoisyPicture(2, 2, 1), Path("out.png"), 5));
    std::vector<std::string> expected = kept;
    expected.push_back(folderOfThatShape);
    expected.push_back("out.png");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(dir), expected);
}

}  // namespace
