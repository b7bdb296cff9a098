// The shipped figure art in studio/fig1 .. fig5: every folder holds twelve sound images of the
// sizes the figure drawing expects, each dummy's parts lie under the editor's click areas, and
// the committed files are exactly what make_figure_art draws.
#include "tools/figure_art/figure_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/image_file.h"
#include "render/draw_figure.h"
#include "render/figure_set.h"

namespace {

// The editor's click areas on the screen; the dummy is drawn with its top-left at (20, 250).
struct ScreenArea {
    const char* part;
    int left;
    int right;
    int top;
    int bottom;
};

constexpr std::array<ScreenArea, 10> clickAreas = {{
    {"neck", 83, 103, 272, 295},
    {"body", 89, 108, 297, 340},
    {"upper right leg", 100, 120, 342, 374},
    {"upper left leg", 75, 99, 342, 374},
    {"lower right leg", 114, 136, 377, 417},
    {"lower left leg", 61, 82, 377, 417},
    {"lower right arm", 138, 155, 313, 349},
    {"lower left arm", 42, 58, 313, 349},
    {"upper right arm", 109, 138, 300, 313},
    {"upper left arm", 57, 89, 300, 313},
}};
constexpr int dummyX = 20;
constexpr int dummyY = 250;

constexpr std::array<const char*, 12> fileNames = {
    "arm1.png",  "arm2.png",  "leg1.png",  "leg2.png", "arm1r.png", "arm2r.png",
    "leg1r.png", "leg2r.png", "body1.png", "head.png", "neck.png",  "nu.png"};

// The eight limb images and the body: each spans one limb length of 40 from its joint.
constexpr std::array<const char*, 9> segmentFiles = {"arm1.png",  "arm2.png",  "leg1.png",
                                                     "leg2.png",  "arm1r.png", "arm2r.png",
                                                     "leg1r.png", "leg2r.png", "body1.png"};

struct SizeRule {
    const char* file;
    int minWidth;
    int maxWidth;
    int minHeight;
    int maxHeight;
};

// Narrow parts keep the image's offset to the right of its joint small; 40 long plus a few
// pixels of overlap at the joint. The neck spans neck lengths of 7 to 20 from the head point.
// The dummy reaches the right and lower edges of its click areas and stays above the hint line.
constexpr std::array<SizeRule, 12> sizeRules = {{
    {"arm1.png", 6, 12, 36, 48},
    {"arm2.png", 6, 12, 36, 48},
    {"leg1.png", 6, 12, 36, 48},
    {"leg2.png", 6, 12, 36, 48},
    {"arm1r.png", 6, 12, 36, 48},
    {"arm2r.png", 6, 12, 36, 48},
    {"leg1r.png", 6, 12, 36, 48},
    {"leg2r.png", 6, 12, 36, 48},
    {"body1.png", 6, 12, 36, 48},
    {"head.png", 16, 16, 16, 16},
    {"neck.png", 3, 10, 16, 24},
    {"nu.png", 136, 170, 167, 200},
}};

// Whether pixel (x, y) is drawn under the mask.
bool Opaque(const Image& image, int x, int y) {
    return image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] >= 128;
}

// The opaque rows of an image: first and last, or (-1, -1) when there are none.
std::pair<int, int> OpaqueRows(const Image& image) {
    int first = -1, last = -1;
    for (int y = 0; y < image.height; y++) {
        for (int x = 0; x < image.width; x++) {
            if (!Opaque(image, x, y)) continue;
            if (first < 0) first = y;
            last = y;
        }
    }
    return {first, last};
}

// One pose as DrawFigure takes it, after the head point.
struct FigurePose {
    const char* name;
    int neck, body, upperRightLeg, upperLeftLeg, lowerRightLeg, lowerLeftLeg;
    int upperRightArm, upperLeftArm, lowerRightArm, lowerLeftArm;
    int neckLength;
};

// The standing pose of start-up with the shortest, a middle and the longest neck, and poses
// that bend or spread every joint.
constexpr std::array<FigurePose, 8> figurePoses = {{
    {"start, neck 13", 32, 30, 35, 25, 33, 28, 25, 35, 26, 32, 13},
    {"start, neck 7", 32, 30, 35, 25, 33, 28, 25, 35, 26, 32, 7},
    {"start, neck 20", 32, 30, 35, 25, 33, 28, 25, 35, 26, 32, 20},
    {"straight down", 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 10},
    {"legs apart, arms out", 30, 30, 40, 20, 40, 20, 15, 45, 15, 45, 13},
    {"arms raised", 30, 30, 35, 25, 33, 28, 5, 55, 0, 0, 13},
    {"kick and punch", 30, 31, 36, 12, 32, 16, 15, 38, 15, 22, 16},
    {"knees and elbows bent", 30, 30, 35, 25, 50, 10, 20, 40, 5, 55, 13},
}};

// The number of separate 8-connected groups of non-black pixels in a picture.
int PixelGroups(const Image& picture) {
    const int w = picture.width, h = picture.height;
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(w) * h, 0);
    auto lit = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        return picture.pixels[i] != 0 || picture.pixels[i + 1] != 0 || picture.pixels[i + 2] != 0;
    };
    int groups = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            if (seen[static_cast<std::size_t>(y) * w + x] || !lit(x, y)) continue;
            groups++;
            stack.push_back({x, y});
            seen[static_cast<std::size_t>(y) * w + x] = 1;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; dy++) {
                    for (int dx = -1; dx <= 1; dx++) {
                        const int nx = px + dx, ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        std::uint8_t& mark = seen[static_cast<std::size_t>(ny) * w + nx];
                        if (mark || !lit(nx, ny)) continue;
                        mark = 1;
                        stack.push_back({nx, ny});
                    }
                }
            }
        }
    }
    return groups;
}

// The twelve files of one studio folder, decoded as the program loads them.
class ShippedFigureSet : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        folder = std::string(STUDIO_DIR) + "/fig" + std::to_string(GetParam());
        for (const char* name : fileNames) {
            std::optional<Image> image = LoadImage(folder + "/" + name, imageMasked);
            if (image) files.emplace(name, std::move(*image));
        }
        shownSet = figureSet;
    }

    // DrawFigure draws the program-wide set; put back whatever was there.
    void TearDown() override { figureSet = shownSet; }

    // Makes the folder's images the set that DrawFigure draws.
    void ShowThisSet() {
        for (int slot = 0; slot < figureSlotCount; slot++) {
            auto found = files.find(fileNames[slot]);
            if (found == files.end()) {
                figureSet.slots[slot].reset();
            } else {
                figureSet.slots[slot] = std::make_shared<const Image>(found->second);
            }
        }
    }

    FigureSet shownSet;

    // The decoded file; the test fails where a file is missing.
    const Image& File(const std::string& name) {
        static const Image none;
        auto found = files.find(name);
        if (found == files.end()) {
            ADD_FAILURE() << folder << "/" << name << " is missing or does not decode";
            return none;
        }
        return found->second;
    }

    std::string folder;
    std::map<std::string, Image> files;
};

TEST_P(ShippedFigureSet, HoldsTwelveDecodableFiles) {
    for (const char* name : fileNames) {
        EXPECT_TRUE(files.count(name)) << folder << "/" << name;
    }
}

TEST_P(ShippedFigureSet, PartsHaveTheSizesTheFigureExpects) {
    for (const SizeRule& rule : sizeRules) {
        const Image& image = File(rule.file);
        EXPECT_GE(image.width, rule.minWidth) << rule.file;
        EXPECT_LE(image.width, rule.maxWidth) << rule.file;
        EXPECT_GE(image.height, rule.minHeight) << rule.file;
        EXPECT_LE(image.height, rule.maxHeight) << rule.file;
    }
}

TEST_P(ShippedFigureSet, AlphaIsAHardMask) {
    for (const char* name : fileNames) {
        const Image& image = File(name);
        int soft = 0;
        for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
            if (image.pixels[i] != 0 && image.pixels[i] != 255) soft++;
        }
        EXPECT_EQ(soft, 0) << name << " has pixels that are neither transparent nor opaque";
    }
}

// A part hangs down from its joint, the top-left corner: it starts at the top and reaches the
// next joint 40 pixels down, so neighbouring parts meet rather than float apart.
TEST_P(ShippedFigureSet, SegmentsReachFromJointToJoint) {
    for (const char* name : segmentFiles) {
        const auto [first, last] = OpaqueRows(File(name));
        EXPECT_GE(first, 0) << name << " is empty";
        EXPECT_LE(first, 2) << name;
        EXPECT_GE(last, 40) << name;
    }
    // The neck is drawn from the head point: it has to fill the space between the head's lower
    // edge (8 below) and the shoulder of the longest neck (20 below).
    const auto [neckFirst, neckLast] = OpaqueRows(File("neck.png"));
    EXPECT_GE(neckFirst, 0);
    EXPECT_LE(neckFirst, 8);
    EXPECT_GE(neckLast, 19);
    const Image& head = File("head.png");
    if (head.width == 16 && head.height == 16) {
        EXPECT_TRUE(Opaque(head, 8, 8));
    }
}

// A part's joint is its top-left corner, and its child hangs from the point 40 below it on the
// left edge. The pixels at those corners are opaque, so a part always touches its joint and
// stays joined to its neighbour however far the joint bends.
TEST_P(ShippedFigureSet, PartsCoverTheirJointCorners) {
    for (const char* name : segmentFiles) {
        const Image& image = File(name);
        if (image.width == 0) continue;
        EXPECT_TRUE(Opaque(image, 0, 0)) << name << ": its joint corner is transparent";
    }
    for (const char* name : {"arm1.png", "arm1r.png", "leg1.png", "leg1r.png", "body1.png"}) {
        const Image& image = File(name);
        if (image.height <= 39) continue;
        EXPECT_TRUE(Opaque(image, 0, 39)) << name << ": the joint 40 below is not covered";
    }
    // The shoulder lies 7 to 20 below the head point, wherever the run's neck length puts it.
    const Image& neck = File("neck.png");
    for (int row = 6; row < std::min(neck.height, 20); row++) {
        EXPECT_TRUE(Opaque(neck, 0, row)) << "neck.png row " << row;
    }
}

// Upper and lower part of one limb share a width, so the limb's axis keeps its distance from
// the joint line through the knee or elbow; left and right limbs match each other.
TEST_P(ShippedFigureSet, LimbPartsShareTheirWidth) {
    const std::array<std::array<const char*, 4>, 2> limbs = {{
        {"arm1.png", "arm2.png", "arm1r.png", "arm2r.png"},
        {"leg1.png", "leg2.png", "leg1r.png", "leg2r.png"},
    }};
    for (const auto& limb : limbs) {
        const int width = File(limb[0]).width;
        for (const char* name : limb) EXPECT_EQ(File(name).width, width) << name;
    }
}

// Drawn by the program in the start pose and in poses that spread and bend every joint, the
// figure is one piece on the black background: the joints meet and nothing floats apart.
TEST_P(ShippedFigureSet, FigureHoldsTogetherInEveryPose) {
    ShowThisSet();
    const int headX = 200, headY = 150;
    for (const FigurePose& p : figurePoses) {
        ClearCanvas();
        SetColour(255, 255, 255);
        DrawFigure(headX, headY, p.neck, p.body, p.upperRightLeg, p.upperLeftLeg, p.lowerRightLeg,
                   p.lowerLeftLeg, p.upperRightArm, p.upperLeftArm, p.lowerRightArm, p.lowerLeftArm,
                   p.neckLength, 40);
        const Image picture = ReadBack(0, 0, 400, 360);
        EXPECT_EQ(PixelGroups(picture), 1) << p.name;
    }
    ClearCanvas();
}

// The user clicks the part they see: every click area lies over an opaque part of the dummy.
TEST_P(ShippedFigureSet, DummyPartsFillTheirClickAreas) {
    const Image& dummy = File("nu.png");
    if (dummy.width == 0) return;
    for (const ScreenArea& area : clickAreas) {
        int inside = 0, opaque = 0;
        // The mouse acts strictly inside the bounds.
        for (int y = area.top + 1; y < area.bottom; y++) {
            for (int x = area.left + 1; x < area.right; x++) {
                inside++;
                const int dx = x - dummyX, dy = y - dummyY;
                if (dx < dummy.width && dy < dummy.height && Opaque(dummy, dx, dy)) opaque++;
            }
        }
        EXPECT_GE(opaque * 3, inside) << area.part << ": " << opaque << " of " << inside;
    }
}

// What the user sees on the dummy is nearly all clickable: apart from the head (above the neck
// area) and small joints, the dummy's pixels lie inside the areas.
TEST_P(ShippedFigureSet, DummyShowsLittleThatCannotBeClicked) {
    const Image& dummy = File("nu.png");
    const int neckTop = clickAreas[0].top - dummyY;
    int head = 0, clickable = 0, elsewhere = 0;
    for (int y = 0; y < dummy.height; y++) {
        for (int x = 0; x < dummy.width; x++) {
            if (!Opaque(dummy, x, y)) continue;
            bool inArea = false;
            for (const ScreenArea& area : clickAreas) {
                const int sx = x + dummyX, sy = y + dummyY;
                if (sx > area.left && sx < area.right && sy > area.top && sy < area.bottom) {
                    inArea = true;
                }
            }
            if (inArea) {
                clickable++;
            } else if (y <= neckTop) {
                head++;
            } else {
                elsewhere++;
            }
        }
    }
    EXPECT_GE(head, 100) << "the dummy has no head above the neck area";
    EXPECT_LE(elsewhere * 10, clickable) << elsewhere << " pixels outside the click areas";
}

// The committed files are the generator's output, pixel for pixel (decoded, since another zlib
// may compress the same pixels to other bytes).
TEST_P(ShippedFigureSet, MatchesTheGenerator) {
    const std::vector<FigureArtFile> made = MakeFigureSet(GetParam());
    ASSERT_EQ(made.size(), fileNames.size());
    for (std::size_t i = 0; i < made.size(); i++) {
        EXPECT_EQ(made[i].name, fileNames[i]);
        const Image& committed = File(made[i].name);
        EXPECT_EQ(committed.width, made[i].image.width) << made[i].name;
        EXPECT_EQ(committed.height, made[i].image.height) << made[i].name;
        EXPECT_TRUE(committed.pixels == made[i].image.pixels)
            << made[i].name << " differs from make_figure_art's output; run make_figure_art";
    }
}

INSTANTIATE_TEST_SUITE_P(Studio, ShippedFigureSet, ::testing::Range(1, figureArtSetCount + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "fig" + std::to_string(info.param);
                         });

// The five characters are five different sets, each with a name.
TEST(FigureArtGenerator, MakesFiveDistinctSets) {
    std::vector<std::vector<FigureArtFile>> sets;
    for (int n = 1; n <= figureArtSetCount; n++) {
        sets.push_back(MakeFigureSet(n));
        EXPECT_STRNE(FigureSetName(n), "") << n;
    }
    for (int a = 0; a < figureArtSetCount; a++) {
        for (int b = a + 1; b < figureArtSetCount; b++) {
            for (const char* name : {"head.png", "body1.png", "nu.png"}) {
                const auto& first = sets[a];
                const auto& second = sets[b];
                auto pixelsOf = [name](const std::vector<FigureArtFile>& set) {
                    for (const FigureArtFile& file : set) {
                        if (file.name == name) return file.image.pixels;
                    }
                    return std::vector<std::uint8_t>{};
                };
                EXPECT_NE(pixelsOf(first), pixelsOf(second))
                    << name << " of sets " << a + 1 << " and " << b + 1;
            }
        }
    }
}

TEST(FigureArtGenerator, KnowsOnlyFiveSets) {
    for (int n : {-1, 0, 6, 100}) {
        EXPECT_TRUE(MakeFigureSet(n).empty()) << n;
        EXPECT_STREQ(FigureSetName(n), "") << n;
    }
}

// The dummy is the character's own: its head is the set's head image, pixel for pixel, and the
// body's main colour is on the dummy's body.
TEST(FigureArtGenerator, DummyWearsTheSetsColours) {
    for (int n = 1; n <= figureArtSetCount; n++) {
        const std::vector<FigureArtFile> set = MakeFigureSet(n);
        ASSERT_EQ(set.size(), 12u);
        const Image& body = set[8].image;
        const Image& head = set[9].image;
        const Image& dummy = set[11].image;

        std::map<std::tuple<int, int, int>, int> bodyColours;
        for (std::size_t i = 0; i < body.pixels.size(); i += 4) {
            if (body.pixels[i + 3] == 255) {
                bodyColours[{body.pixels[i], body.pixels[i + 1], body.pixels[i + 2]}]++;
            }
        }
        ASSERT_FALSE(bodyColours.empty());
        auto mainColour = bodyColours.begin();
        for (auto it = bodyColours.begin(); it != bodyColours.end(); ++it) {
            if (it->second > mainColour->second) mainColour = it;
        }
        const ScreenArea& bodyArea = clickAreas[1];
        int onDummyBody = 0;
        for (int y = bodyArea.top + 1 - dummyY; y < bodyArea.bottom - dummyY; y++) {
            for (int x = bodyArea.left + 1 - dummyX; x < bodyArea.right - dummyX; x++) {
                const std::size_t i = (static_cast<std::size_t>(y) * dummy.width + x) * 4;
                if (dummy.pixels[i + 3] == 255 &&
                    std::tuple<int, int, int>{dummy.pixels[i], dummy.pixels[i + 1],
                                              dummy.pixels[i + 2]} == mainColour->first) {
                    onDummyBody++;
                }
            }
        }
        EXPECT_GE(onDummyBody, 20) << "set " << n;

        bool headFound = false;
        for (int oy = 0; oy + 16 <= dummy.height && !headFound; oy++) {
            for (int ox = 0; ox + 16 <= dummy.width && !headFound; ox++) {
                bool same = true;
                for (int y = 0; y < 16 && same; y++) {
                    for (int x = 0; x < 16 && same; x++) {
                        const std::size_t h = (static_cast<std::size_t>(y) * 16 + x) * 4;
                        const std::size_t d =
                            (static_cast<std::size_t>(oy + y) * dummy.width + ox + x) * 4;
                        if (head.pixels[h + 3] != 255) continue;
                        for (int c = 0; c < 4; c++)
                            same = same && head.pixels[h + c] == dummy.pixels[d + c];
                    }
                }
                headFound = same;
            }
        }
        EXPECT_TRUE(headFound) << "set " << n << ": the dummy's head is not the set's head";
    }
}

}  // namespace

// The committed icons are the generator's, every size a whole multiple of the 16 x 16 head: each
// block of size / 16 pixels is one colour and every pixel is fully opaque or fully clear.
TEST(ProgramIcon, CommittedIconsAreCrispCopiesOfTheHead) {
    const std::vector<FigureArtFile> set = MakeFigureSet(1);
    const Image& head = set[9].image;
    for (int size : iconSizes) {
        const std::string path = std::string(STUDIO_DIR) + "/../packaging/icons/vorniska-" +
                                 std::to_string(size) + ".png";
        const std::optional<Image> committed = LoadImage(path, 0);
        ASSERT_TRUE(committed) << path;
        ASSERT_EQ(committed->width, size);
        ASSERT_EQ(committed->height, size);
        EXPECT_TRUE(committed->pixels == MakeIcon(size).pixels)
            << path << " differs from make_figure_art's output; run make_figure_art --icons";
        const int block = size / head.width;
        for (int y = 0; y < size; y++) {
            for (int x = 0; x < size; x++) {
                const std::size_t at = (static_cast<std::size_t>(y) * size + x) * 4;
                const std::size_t from =
                    (static_cast<std::size_t>(y / block) * head.width + x / block) * 4;
                for (int k = 0; k < 4; k++) {
                    ASSERT_EQ(committed->pixels[at + k], head.pixels[from + k])
                        << size << ": " << x << "," << y;
                }
                ASSERT_TRUE(committed->pixels[at + 3] == 0 || committed->pixels[at + 3] == 255);
            }
        }
    }
    for (int size : {0, -16, 40, 50}) EXPECT_EQ(MakeIcon(size).width, 0) << size;
}
