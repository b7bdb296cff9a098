// Turns a character's look into the twelve files of its figure folder: eleven body parts that
// hang down from their top-left corner (the joint) and the dummy, whose parts lie under the ten
// click areas of body-part editing.
#include <algorithm>
#include <cmath>

#include "editor/editor_sections.h"
#include "tools/figure_art/character_look.h"
#include "tools/figure_art/figure_art.h"

// The editor's click areas less the dummy's place on the screen, with a name for the legend.
static std::array<DummyArea, 10> DummyAreasFromEditor() {
    static constexpr std::array<const char*, 10> names = {"neck",
                                                          "body",
                                                          "upper right leg",
                                                          "upper left leg",
                                                          "lower right leg",
                                                          "lower left leg",
                                                          "lower right arm",
                                                          "lower left arm",
                                                          "upper right arm",
                                                          "upper left arm"};
    std::array<DummyArea, 10> areas;
    for (std::size_t i = 0; i < areas.size(); i++) {
        const ControlArea& screen = bodyPartAreas[i].area;
        areas[i] = {names[i], screen.left - dummyX, screen.right - dummyX, screen.top - dummyY,
                    screen.bottom - dummyY};
    }
    return areas;
}

const std::array<DummyArea, 10> dummyAreas = DummyAreasFromEditor();

static constexpr int dummyWidth = 152;
static constexpr int dummyHeight = 176;
// The dummy's head sits above the neck area, centred over the body.
static constexpr int dummyHeadX = 70;
static constexpr int dummyHeadY = 6;

enum class PartKind { neck, body, upperArm, lowerArm, upperLeg, lowerLeg };

// Where the dummy lays each part inside its click area (same order as dummyAreas): the arms
// stretch out sideways with the forearms hanging, the legs stand apart.
struct DummyPart {
    PartKind kind;
    StripPlacement where;
};

static const std::array<DummyPart, 10> dummyParts = {{
    {PartKind::neck, {{76.5, 19}, {76.5, 45}, 12}},
    {PartKind::body, {{79, 48}, {79, 90}, 18}},
    {PartKind::upperLeg, {{87.5, 93}, {92.5, 124}, 15}},
    {PartKind::upperLeg, {{71, 93}, {63, 124}, 15}},
    {PartKind::lowerLeg, {{101.5, 128}, {108.5, 167}, 16}},
    {PartKind::lowerLeg, {{55.5, 128}, {49, 167}, 16}},
    {PartKind::lowerArm, {{126.5, 64}, {126.5, 99}, 15}},
    {PartKind::lowerArm, {{30, 64}, {30, 99}, 15}},
    {PartKind::upperArm, {{90, 57}, {118, 57}, 12}},
    {PartKind::upperArm, {{69, 57}, {38, 57}, 12}},
}};

// The character's look for one kind of part.
static const PartLook& LookOf(const CharacterLook& look, PartKind kind) {
    switch (kind) {
        case PartKind::neck:
            return look.neck;
        case PartKind::body:
            return look.body;
        case PartKind::upperArm:
            return look.upperArm;
        case PartKind::lowerArm:
            return look.lowerArm;
        case PartKind::upperLeg:
            return look.upperLeg;
        case PartKind::lowerLeg:
            return look.lowerLeg;
    }
    return look.body;
}

// The widest a part gets, in pixels on the large figure.
static double WidestOf(const PartLook& part) {
    double widest = 0;
    for (const Band& band : part.bands) {
        widest = std::max({widest, band.widthTop, band.widthBottom});
    }
    return part.width * widest;
}

// The image width shared by the parts of one chain (upper and lower arm, say), rounded up to an
// even number so the part's axis falls between two pixel columns and both halves match. Sharing
// it keeps the axis at the same distance from the joint along the whole limb.
static int ChainWidth(const PartLook& a, const PartLook& b) {
    const int widest = static_cast<int>(std::ceil(std::max(WidestOf(a), WidestOf(b)) - 1e-9));
    return std::max(2, widest + widest % 2);
}

// A large-figure part: the part hangs straight down from the image's top-left corner, which is
// its joint. Its left edge runs down the joint line, with square corners at each joint it meets,
// so the joint's corner pixel is always covered and bent limbs never come apart.
static Image PartImage(const PartLook& part, int width, bool jointAtBottom, const Lighting& light) {
    Image image = MakeImage(width, static_cast<int>(part.length));
    const double axis = width / 2.0;
    const StripPlacement where = {{axis, 0}, {axis, part.length}, part.width, true, jointAtBottom};
    DrawStrip(image, where, part, light);
    OutlineEdges(image, light);
    return image;
}

// The 16 x 16 head from the character's pixel map, outlined like every other part.
static Image HeadImage(const CharacterLook& look) {
    Image image = MakeImage(16, 16);
    DrawPixelMap(image, 0, 0, look.head, look.palette);
    OutlineEdges(image, look.light);
    return image;
}

// The dummy keeps only a share of a part's changes in width, so that thin stretches (a bare arm
// below a sleeve) still fill their click areas.
static PartLook Chunkier(PartLook part, double taper) {
    for (Band& band : part.bands) {
        band.widthTop = 1.0 - (1.0 - band.widthTop) * taper;
        band.widthBottom = 1.0 - (1.0 - band.widthBottom) * taper;
    }
    return part;
}

// The dummy's neck area is long, so its neck ends in a collar of the body's top colour that
// reads as the shoulders.
static PartLook DummyNeck(const CharacterLook& look) {
    PartLook neck = look.neck;
    const double collarStart = neck.length * 0.65;
    std::vector<Band> bands;
    for (Band band : neck.bands) {
        const double start = bands.empty() ? 0.0 : bands.back().end;
        if (start >= collarStart) break;
        band.end = std::min(band.end, collarStart);
        band.widthTop = band.widthBottom = 0.7;
        bands.push_back(band);
    }
    Band collar = look.body.bands.front();
    collar.end = neck.length;
    collar.widthTop = collar.widthBottom = 1.0;
    collar.pattern = Pattern::solid;
    bands.push_back(collar);
    neck.bands = bands;
    neck.roundBottom = 0.5;
    return neck;
}

// True when (x, y) lies strictly inside one of the click areas.
static bool InAnyArea(int x, int y) {
    for (const DummyArea& area : dummyAreas) {
        if (x > area.left && x < area.right && y > area.top && y < area.bottom) return true;
    }
    return false;
}

// Round elbows in the free corners between upper arm and forearm areas, so the forearms hang
// from the upper arms; they cover no clickable pixel.
static void DrawDummyElbows(Image& dummy, const CharacterLook& look) {
    const std::array<Point, 2> elbows = {{{31, 57.5}, {126.5, 57.5}}};
    const double radius = 5.5;
    const Colour colour = look.upperArm.bands.back().colour;
    Image layer = MakeImage(dummy.width, dummy.height);
    for (const Point& elbow : elbows) {
        for (int y = 0; y < layer.height; y++) {
            for (int x = 0; x < layer.width; x++) {
                const double dx = x + 0.5 - elbow.x, dy = y + 0.5 - elbow.y;
                if (dx * dx + dy * dy <= radius * radius && !InAnyArea(x, y)) {
                    PutPixel(layer, x, y, colour);
                }
            }
        }
    }
    OutlineEdges(layer, look.light);
    CopyOpaque(dummy, layer, 0, 0);
}

// The dummy: each part drawn on a layer of its own, kept inside its click area and outlined
// there, so neighbouring parts stay visibly apart; the head goes on last.
static Image DummyImage(const CharacterLook& look) {
    Image dummy = MakeImage(dummyWidth, dummyHeight);
    DrawDummyElbows(dummy, look);
    for (std::size_t i = 0; i < dummyParts.size(); i++) {
        const DummyArea& area = dummyAreas[i];
        const PartKind kind = dummyParts[i].kind;
        const PartLook part = kind == PartKind::neck
                                  ? DummyNeck(look)
                                  : Chunkier(LookOf(look, kind), look.dummyTaper);
        Image layer = MakeImage(dummyWidth, dummyHeight);
        DrawStrip(layer, dummyParts[i].where, part, look.light);
        KeepInside(layer, area.left + 1, area.top + 1, area.right, area.bottom);
        OutlineEdges(layer, look.light);
        CopyOpaque(dummy, layer, 0, 0);
    }
    CopyOpaque(dummy, HeadImage(look), dummyHeadX, dummyHeadY);
    return dummy;
}

const char* FigureSetName(int n) {
    const CharacterLook* look = FindCharacterLook(n);
    return look ? look->name : "";
}

std::vector<FigureArtFile> MakeFigureSet(int n) {
    const CharacterLook* look = FindCharacterLook(n);
    if (!look) return {};
    const Lighting& light = look->light;
    const int armWidth = ChainWidth(look->upperArm, look->lowerArm);
    const int legWidth = ChainWidth(look->upperLeg, look->lowerLeg);
    const int bodyWidth = ChainWidth(look->body, look->body);
    const int neckWidth = ChainWidth(look->neck, look->neck);

    const Image upperArm = PartImage(look->upperArm, armWidth, true, light);
    const Image lowerArm = PartImage(look->lowerArm, armWidth, false, light);
    const Image upperLeg = PartImage(look->upperLeg, legWidth, true, light);
    const Image lowerLeg = PartImage(look->lowerLeg, legWidth, false, light);
    return {
        {"arm1.png", upperArm},
        {"arm2.png", lowerArm},
        {"leg1.png", upperLeg},
        {"leg2.png", lowerLeg},
        {"arm1r.png", upperArm},
        {"arm2r.png", lowerArm},
        {"leg1r.png", upperLeg},
        {"leg2r.png", lowerLeg},
        {"body1.png", PartImage(look->body, bodyWidth, true, light)},
        {"head.png", HeadImage(*look)},
        {"neck.png", PartImage(look->neck, neckWidth, true, light)},
        {"nu.png", DummyImage(*look)},
    };
}
