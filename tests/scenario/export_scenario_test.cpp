// The two exports as the user runs them from the frame strip: the nine frame pictures and the
// two sprite sheets, their pixels, how the buttons repeat, what drawing the frames does to the
// current frame, and what a failed write leaves behind.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/control_places.h"
#include "editor/status_message.h"
#include "platform/canvas/canvas.h"
#include "platform/image_file.h"
#include "platform/input.h"
#include "pose/pose_table.h"
#include "tests/fixtures/fixture_figures.h"
#include "tests/fixtures/posix_process.h"
#include "tests/fixtures/system_differences.h"
#include "tests/scenario/scenario.h"

namespace {

const Rgb headColour = FixtureColour(1, 9);
const Rgb black = {0, 0, 0};

const ScreenPoint exportPicturesButton = CommandPlace(exportPictures);
const ScreenPoint rpgExportButton = CommandPlace(rpgExport);

// Where the sheet puts each frame's head point.
// clang-format off
constexpr std::array<ScreenPoint, 9> sheetPositions = {{
    {80, 50}, {230, 50}, {380, 50}, {530, 50},
    {80, 250}, {230, 250}, {380, 250}, {530, 250},
    {80, 450},
}};
// clang-format on

// RPG EXPORT's message, spelling and all, as users have always seen it.
const char* const sheetMessage = "spritesheet.png and bigspriyesheet.png has been created";

std::string PictureName(int frame) {
    return "animout" + std::to_string(frame) + ".png";
}

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Whatever an export might leave behind beside its outputs (temporary files).
std::vector<std::string> StrayFiles(const std::string& dir) {
    std::vector<std::string> stray;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp") != std::string::npos) stray.push_back(name);
    }
    return stray;
}

// A rectangle of a picture, for looking at one cell of the sheet.
Image Crop(const Image& picture, PixelRect area) {
    Image out = MakeImage(area.width, area.height);
    for (int y = 0; y < area.height; y++) {
        std::copy_n(picture.pixels.begin() + ((area.y + y) * picture.width + area.x) * 4,
                    area.width * 4, out.pixels.begin() + y * area.width * 4);
    }
    return out;
}

// The head's square in a picture, as (x, y, width, height).
PixelRect HeadIn(const Image& picture) {
    return ColourBounds(picture, headColour);
}

void ExpectHeadAt(const Image& picture, int x, int y, const std::string& what) {
    const PixelRect head = HeadIn(picture);
    EXPECT_EQ(head.x, x) << what;
    EXPECT_EQ(head.y, y) << what;
    EXPECT_EQ(head.width, 16) << what;
    EXPECT_EQ(head.height, 16) << what;
}

void ExpectOpaque(const Image& picture, const std::string& what) {
    for (std::size_t i = 3; i < picture.pixels.size(); i += 4) {
        ASSERT_EQ(picture.pixels[i], 255) << what << ": pixel " << i / 4;
    }
}

// Bilinear scaling written out plainly: each destination pixel centre mapped into the source,
// the four neighbours around it clamped at the edges and mixed by distance.
Image BilinearScale(const Image& source, int width, int height) {
    Image out = MakeImage(width, height);
    auto at = [&](int x, int y, int channel) {
        x = std::clamp(x, 0, source.width - 1);
        y = std::clamp(y, 0, source.height - 1);
        return static_cast<double>(source.pixels[(y * source.width + x) * 4 + channel]);
    };
    for (int y = 0; y < height; y++) {
        const double sy = (y + 0.5) * source.height / height - 0.5;
        const int y0 = static_cast<int>(std::floor(sy));
        const double fy = sy - y0;
        for (int x = 0; x < width; x++) {
            const double sx = (x + 0.5) * source.width / width - 0.5;
            const int x0 = static_cast<int>(std::floor(sx));
            const double fx = sx - x0;
            for (int c = 0; c < 4; c++) {
                const double value =
                    at(x0, y0, c) * (1 - fx) * (1 - fy) + at(x0 + 1, y0, c) * fx * (1 - fy) +
                    at(x0, y0 + 1, c) * (1 - fx) * fy + at(x0 + 1, y0 + 1, c) * fx * fy;
                out.pixels[(y * width + x) * 4 + c] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
            }
        }
    }
    return out;
}

// Every channel of every pixel within one step of the expected picture.
void ExpectNearlyEqual(const Image& actual, const Image& expected, const std::string& what) {
    ASSERT_EQ(actual.width, expected.width) << what;
    ASSERT_EQ(actual.height, expected.height) << what;
    int worst = 0;
    std::size_t worstAt = 0;
    for (std::size_t i = 0; i < actual.pixels.size(); i++) {
        const int difference = std::abs(actual.pixels[i] - expected.pixels[i]);
        if (difference > worst) worst = difference, worstAt = i;
    }
    EXPECT_LE(worst, 1) << what << ": pixel (" << worstAt / 4 % actual.width << ", "
                        << worstAt / 4 / actual.width << ") channel " << worstAt % 4;
}

// A file size limit makes a write fail even for root. Where the system has none, the test
// skips.
class FileSizeLimit {
public:
    void Set(std::uint64_t bytes) const { SetFileSizeLimit(bytes); }
    void Lift() const { LiftFileSizeLimit(); }
    ~FileSizeLimit() { Lift(); }
};

//----------------------------------------------------------------------------------
// EXPORT 9 PNGs
//----------------------------------------------------------------------------------

TEST_F(Scenario, FramePicturesOfTheStartPosesAreNineEqualPicturesAroundTheHead) {
    InputScript script = FromEditor();
    script.Click(2, exportPicturesButton);
    script.AtFrame(14).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(statusMessage, "animout(1-9).png have been created");
    const Image first = ReadPicture(PictureName(1));
    ASSERT_EQ(first.width, 400);
    ASSERT_EQ(first.height, 400);
    for (int frame = 1; frame <= 9; frame++) {
        const std::string name = PictureName(frame);
        const Image picture = ReadPicture(name);
        EXPECT_EQ(PngDepthAndColourType(studio + "/" + name), (std::pair<int, int>{8, 6})) << name;
        EXPECT_EQ(picture.pixels, first.pixels) << name;
    }
    ExpectOpaque(first, "animout1.png");
    // The head point (402, 150) is the centre, so the window reaches 50 rows above the screen.
    ExpectHeadAt(first, 192, 192, "animout1.png");
    for (int y = 0; y < 50; y++) {
        for (int x = 0; x < 400; x++) ASSERT_EQ(PixelAt(first, x, y), black) << x << ", " << y;
    }
    EXPECT_EQ(StrayFiles(studio), std::vector<std::string>{});
}

// The window of picture k is centred on the current frame's head point as drawing frame k left
// it: frame 5 lies 100 to the right of the current frame 2, and frame 7's hands pass the floor
// line, which lifts frame 2's head point by 6 and nudges it sideways for pictures 7 to 9.
TEST_F(Scenario, FramePicturesTakeTheirWindowFromTheCurrentFrameAsDrawingLeftIt) {
    PoseRow before{};
    InputScript script = FromEditor();
    script.Click(2, FramePlace(2));
    script.AtFrame(3).Call([&] {
        PoseTable[5][Column::headX] += 100;
        PoseTable[7][Column::headY] = 250;
        before = PoseTable[2];
    });
    script.Click(4, exportPicturesButton);
    script.AtFrame(16).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(currentRow, 2);
    ASSERT_EQ(before[Column::headX], 402);
    ASSERT_EQ(before[Column::headY], 150);
    EXPECT_EQ(PoseTable[2][Column::headY], 144);
    const int dx = PoseTable[2][Column::headX] - 402;
    EXPECT_LE(std::abs(dx), 2);

    struct Expected {
        int frame;
        int x;
        int y;
    };
    // clang-format off
    const Expected expected[] = {
        {1, 192, 192}, {2, 192, 192}, {3, 192, 192},
        {4, 192, 192}, {5, 292, 192}, {6, 192, 192},
        {7, 192 - dx, 298},  // drawn at (402, 250), cut out around (402 + dx, 144)
        {8, 192 - dx, 198}, {9, 192 - dx, 198},
    };
    // clang-format on
    for (const Expected& e : expected) {
        // One 16 x 16 head in each: every frame is drawn alone on a cleared screen.
        ExpectHeadAt(ReadPicture(PictureName(e.frame)), e.x, e.y, PictureName(e.frame));
    }
}

// No wait for the release: every pass with the button down exports again, and the pass after the
// release does not.
TEST_F(Scenario, HeldFramePictureButtonExportsAgainUntilReleased) {
    int exportsSeen = 0;
    auto expectAndRemoveAll = [&] {
        for (int frame = 1; frame <= 9; frame++) {
            const std::string path = studio + "/" + PictureName(frame);
            EXPECT_TRUE(std::filesystem::exists(path)) << path << " after export " << exportsSeen;
            std::filesystem::remove(path);
        }
        EXPECT_EQ(statusMessage, "animout(1-9).png have been created");
        statusMessage.clear();
        exportsSeen++;
    };
    InputScript script = FromEditor();
    // The first export runs in pass 2 and takes nine frames; the second in the pass after it.
    script.AtFrame(2).Move(exportPicturesButton).Press(mouseLeft);
    script.AtFrame(5).Call(expectAndRemoveAll);
    script.AtFrame(16).Release(mouseLeft);
    script.AtFrame(17).Call(expectAndRemoveAll);
    script.AtFrame(30).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(exportsSeen, 2);
    for (int frame = 1; frame <= 9; frame++) {
        EXPECT_FALSE(std::filesystem::exists(studio + "/" + PictureName(frame)))
            << "exported again after the release";
    }
}

// Pictures 3 and 8 cannot be written (the size limit is on from the present before each of them
// to the next present): the first is named and the other counted, both earlier files stay as
// they were, the other seven pictures are written and no temporary file is left.
TEST_F(Scenario, FailedFramePicturesAreReportedAndKeepTheirOldFilesWhileTheRestAreWritten) {
    SKIP_UNLESS_POSIX_PROCESS("a file size limit");
    if (!HasFileSizeLimit()) GTEST_SKIP() << "no file-size limit to make the writes fail";
    const FileSizeLimit limit;
    const std::vector<int> failing = {3, 8};
    auto fails = [&](int frame) {
        return std::find(failing.begin(), failing.end(), frame) != failing.end();
    };
    int flipsBeforeExport = -1;
    SetFlipObserver([&](int flips) {
        if (flipsBeforeExport < 0) return;
        if (fails(flips - flipsBeforeExport)) {
            limit.Set(100);
        } else {
            limit.Lift();
        }
    });
    InputScript script = FromEditor();
    script.AtFrame(1).Call([&] {
        for (int frame : failing) {
            std::ofstream(studio + "/" + PictureName(frame)) << "old picture " << frame;
        }
    });
    script.Click(2, exportPicturesButton);
    script.AtFrame(2).Call([&] { flipsBeforeExport = FlipCount(); });
    script.AtFrame(14).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    SetFlipObserver(nullptr);
    limit.Lift();
    EXPECT_EQ(statusMessage, "animout3.png and 1 more could not be written");
    for (int frame = 1; frame <= 9; frame++) {
        const std::string name = PictureName(frame);
        if (fails(frame)) {
            EXPECT_EQ(FileText(studio + "/" + name), "old picture " + std::to_string(frame));
            continue;
        }
        const Image picture = ReadPicture(name);
        ASSERT_EQ(picture.width, 400) << name;
        ExpectHeadAt(picture, 192, 192, name);
    }
    EXPECT_EQ(StrayFiles(studio), std::vector<std::string>{});
}

//----------------------------------------------------------------------------------
// RPG EXPORT
//----------------------------------------------------------------------------------

TEST_F(Scenario, SpriteSheetsHoldTheNineFramesAndTheirBilinearCopy) {
    // What the screen showed at the export's three presents.
    std::vector<Image> shown;
    bool recording = false;
    SetFlipObserver([&](int) {
        if (recording && shown.size() < 3) shown.push_back(ReadBack(0, 0, 650, 610));
    });
    InputScript script = FromEditor();
    // Each frame hangs its body straight down from the head point at a length of its own, so
    // a frame drawn in another frame's place shows.
    script.AtFrame(1).Call([] {
        for (int frame = 1; frame <= 9; frame++) {
            PoseTable[frame][Column::neckAngle] = 30;
            PoseTable[frame][Column::neckLength] = 8 + 2 * frame;
        }
    });
    script.Click(2, rpgExportButton);
    script.AtFrame(2).Call([&] { recording = true; });
    script.AtFrame(10).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    SetFlipObserver(nullptr);
    EXPECT_EQ(statusMessage, sheetMessage);
    const Image big = ReadPicture("bigspritesheet.png");
    const Image small = ReadPicture("spritesheet.png");
    ASSERT_EQ(big.width, 650);
    ASSERT_EQ(big.height, 610);
    ASSERT_EQ(small.width, 220);
    ASSERT_EQ(small.height, 200);
    for (const char* name : {"bigspritesheet.png", "spritesheet.png"}) {
        EXPECT_EQ(PngDepthAndColourType(studio + "/" + name), (std::pair<int, int>{8, 6})) << name;
    }
    ExpectOpaque(big, "bigspritesheet.png");
    ExpectOpaque(small, "spritesheet.png");

    // Each frame's head in its own cell of 150 x 200 around its sheet position, and its body's
    // unturned top edge neckLength below it.
    const Rgb bodyColour = FixtureColour(1, 8);
    for (int frame = 1; frame <= 9; frame++) {
        const std::string what = "frame " + std::to_string(frame);
        const ScreenPoint at = sheetPositions[frame - 1];
        const Image cell = Crop(big, {at.x - 75, at.y - 50, 150, 200});
        ExpectHeadAt(cell, 75 - 8, 50 - 8, what);
        const PixelRect body = ColourBounds(cell, bodyColour);
        EXPECT_EQ(body.y, 50 + 8 + 2 * frame) << what;
        EXPECT_NEAR(body.x, 75, 1) << what;  // sin(180 degrees) is not exactly 0
    }
    // Frame 9 stands alone in the third row; its limbs end well left of x 150.
    for (int y = 400; y < 610; y++) {
        for (int x = 150; x < 650; x++) ASSERT_EQ(PixelAt(big, x, y), black) << x << ", " << y;
    }
    ExpectNearlyEqual(small, BilinearScale(big, 220, 200), "spritesheet.png");
    EXPECT_EQ(StrayFiles(studio), std::vector<std::string>{});

    // The sheet is shown for two presents, then with its scaled copy over its top-left corner
    // and the rest of the sheet still around it.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].pixels, big.pixels);
    EXPECT_EQ(shown[1].pixels, big.pixels);
    Image expectedThird = big;
    for (int y = 0; y < 200; y++) {
        std::copy_n(small.pixels.begin() + y * 220 * 4, 220 * 4,
                    expectedThird.pixels.begin() + y * 650 * 4);
    }
    EXPECT_EQ(shown[2].pixels, expectedThird.pixels);
}

// RPG EXPORT waits for the release without presenting or writing anything, then runs once. The
// frames of the lower two rows have both hands below the floor line, so drawing the sheet lifts
// the current frame's head point by 10 x 3 and nudges it sideways; nothing else in the table moves.
TEST_F(Scenario, SpriteSheetExportRunsOnceAfterTheReleaseAndOnlyMovesTheCurrentHead) {
    PoseGrid before{};
    PoseGrid clipBefore{};
    int flipsAtPress = -1;
    InputScript script = FromEditor();
    script.Click(2, FramePlace(3));
    // Right of the drawn RPG EXPORT rectangle, still inside its hit area.
    script.AtFrame(4).Move(CommandReachPlace(rpgExport)).Press(mouseLeft).Call([&] {
        before = PoseTable;
        clipBefore = ClipTable;
        flipsAtPress = FlipCount();
    });
    script.AtFrame(6).Call([&] {
        EXPECT_FALSE(std::filesystem::exists(studio + "/bigspritesheet.png"));
        EXPECT_FALSE(std::filesystem::exists(studio + "/spritesheet.png"));
        EXPECT_EQ(FlipCount(), flipsAtPress) << "presented while waiting for the release";
    });
    script.AtFrame(8).Release(mouseLeft);
    script.AtFrame(14).Call([&] {
        EXPECT_EQ(statusMessage, sheetMessage);
        EXPECT_TRUE(std::filesystem::remove(studio + "/bigspritesheet.png"));
        EXPECT_TRUE(std::filesystem::remove(studio + "/spritesheet.png"));
    });
    script.AtFrame(24).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    EXPECT_FALSE(std::filesystem::exists(studio + "/bigspritesheet.png")) << "exported twice";
    EXPECT_FALSE(std::filesystem::exists(studio + "/spritesheet.png")) << "exported twice";

    EXPECT_EQ(currentRow, 3);
    EXPECT_EQ(PoseTable[3][Column::headY], before[3][Column::headY] - 30);
    EXPECT_LE(std::abs(PoseTable[3][Column::headX] - before[3][Column::headX]), 10);
    for (int row = 0; row < poseRows; row++) {
        for (int column = 0; column < poseColumns; column++) {
            if (row == 3 && (column == Column::headX || column == Column::headY)) continue;
            EXPECT_EQ(PoseTable[row][column], before[row][column]) << row << ", " << column;
        }
    }
    EXPECT_EQ(ClipTable, clipBefore);
}

// Four exports of the same frames, so the same sheet every time (only the current frame's head
// point moves, and the sheet does not draw it there): a good one for reference, then the big
// sheet failing over an older, different sheet, then the small sheet, then both. To fail the big
// sheet alone, the size limit is lifted at the present that comes between the two writes.
TEST_F(Scenario, FailedSpriteSheetsAreReportedAndTheSmallSheetIsStillRight) {
    SKIP_UNLESS_POSIX_PROCESS("a file size limit");
    if (!HasFileSizeLimit()) GTEST_SKIP() << "no file-size limit to make the writes fail";
    const FileSizeLimit limit;
    const std::string bigPath = studio + "/bigspritesheet.png";
    const std::string smallPath = studio + "/spritesheet.png";
    const Image staleSheet = SolidImage(650, 610, {255, 0, 0});
    Image reference;
    int liftAtFlip = -1;
    SetFlipObserver([&](int flips) {
        if (flips == liftAtFlip) limit.Lift();
    });
    InputScript script = FromEditor();

    script.Click(2, rpgExportButton);
    script.AtFrame(7).Call([&] {
        ASSERT_EQ(statusMessage, sheetMessage);
        reference = ReadPicture("bigspritesheet.png");
        ASSERT_TRUE(WritePng(staleSheet, bigPath, 5));
        std::filesystem::remove(smallPath);
    });

    // The export presents twice, writes the big sheet, presents the scaled copy, writes the
    // small one.
    script.Click(8, rpgExportButton);
    script.AtFrame(8).Call([&] {
        liftAtFlip = FlipCount() + 3;
        limit.Set(100);
    });
    script.AtFrame(14).Call([&] {
        limit.Lift();
        EXPECT_EQ(statusMessage, "bigspritesheet.png could not be written");
        EXPECT_EQ(ReadPicture("bigspritesheet.png").pixels, staleSheet.pixels) << "old file lost";
        // Scaled from the sheet that was drawn, not from the old file.
        ExpectNearlyEqual(ReadPicture("spritesheet.png"), BilinearScale(reference, 220, 200),
                          "spritesheet.png");
        std::filesystem::remove(bigPath);
        std::filesystem::remove(smallPath);
        std::filesystem::create_directory(smallPath);
    });

    script.Click(15, rpgExportButton);
    script.AtFrame(21).Call([&] {
        EXPECT_EQ(statusMessage, "spritesheet.png could not be written");
        EXPECT_TRUE(std::filesystem::is_directory(smallPath));
        EXPECT_EQ(ReadPicture("bigspritesheet.png").pixels, reference.pixels);
        std::filesystem::remove(smallPath);
        std::ofstream(bigPath) << "old big sheet";
        std::ofstream(smallPath) << "old small sheet";
        limit.Set(100);
    });

    script.Click(22, rpgExportButton);
    script.AtFrame(28).Call([&] {
        limit.Lift();
        EXPECT_EQ(statusMessage, "bigspritesheet.png and 1 more could not be written");
    });
    script.AtFrame(30).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    SetFlipObserver(nullptr);
    ASSERT_EQ(reference.width, 650);
    EXPECT_EQ(FileText(bigPath), "old big sheet");
    EXPECT_EQ(FileText(smallPath), "old small sheet");
    EXPECT_EQ(StrayFiles(studio), std::vector<std::string>{});
}

// The small sheet is scaled from the big sheet's file as it is loaded back. When that file is
// replaced after it was written (here at the present that follows the write), the small sheet
// shows the replacement, not the sheet that was drawn.
TEST_F(Scenario, TheSmallSheetIsScaledFromTheFileAsItIsLoadedBack) {
    const std::string bigPath = studio + "/bigspritesheet.png";
    const Image replacement = SolidImage(650, 610, {0, 200, 0});
    int replaceAtFlip = -1;
    SetFlipObserver([&](int flips) {
        if (flips == replaceAtFlip) {
            ASSERT_TRUE(WritePng(replacement, bigPath, 5));
        }
    });
    InputScript script = FromEditor();
    script.Click(2, rpgExportButton);
    script.AtFrame(2).Call([&] { replaceAtFlip = FlipCount() + 3; });
    script.AtFrame(8).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    SetFlipObserver(nullptr);
    EXPECT_EQ(statusMessage, sheetMessage);
    ExpectNearlyEqual(ReadPicture("spritesheet.png"), BilinearScale(replacement, 220, 200),
                      "spritesheet.png");
    EXPECT_EQ(StrayFiles(studio), std::vector<std::string>{});
}

}  // namespace
