// The five shipped characters: Pip the friendly kid, Sir Bram the knight, Bolt the robot, Rattles
// the skeleton and Kage the ninja. Each is a palette, six part looks and a head map; band ends are
// pixels along a 44 pixel part (20 for the neck) from its joint.
#include <array>

#include "tools/figure_art/character_look.h"

// Lighting whose outline is a darker tone of the colour it borders.
static Lighting DarkOutline(double gloss, double shadow, double outlineShade) {
    // The false flag and the empty colour belong together: no rim colour is used, and the outline
    // is governed by outlineShade alone. The initialiser is positional, so the order must keep
    // matching the members of Lighting; gloss, shadow and outlineShade are all doubles, and
    // swapping two of them would still compile.
    return {gloss, shadow, outlineShade, false, {}};
}

// Lighting with a rim of one light colour, for a dark character on the black background.
static Lighting RimOutline(double gloss, double shadow, Colour rim) {
    // The flag is true here, so rim supplies the outline and the shade factor is just filled with
    // 0.0. Kage is the one look built this way; the other four go through DarkOutline.
    return {gloss, shadow, 0.0, true, rim};
}

// A band of one colour, optionally widening or narrowing from its start to its end.
static Band Plain(double end, Colour colour, double widthTop = 1.0, double widthBottom = 1.0) {
    // Only the end is stored, so a band starts where the one before it in the list ended, which
    // means a part's bands must be listed with rising ends. Plain(14, ...) followed by Plain(17,
    // ...) makes the second band 3 pixels long. The empty accent and the period of 3 just fill the
    // remaining members for a solid band.
    return {end, colour, widthTop, widthBottom, Pattern::solid, {}, 3};
}

// A band with a pattern in a second colour.
static Band Patterned(double end, Colour colour, Pattern pattern, Colour accent,
                      double widthTop = 1.0, double widthBottom = 1.0, int period = 3) {
    // The period comes after both widths, so a caller that wants its own period has to write the
    // widths too, even when they are 1.0, as Bolt's neck does with 1.0, 1.0, 2. The accent has no
    // default; the twinBones bands pass {} for it.
    return {end, colour, widthTop, widthBottom, pattern, accent, period};
}

//----------------------------------------------------------------------------------
// Pip: the friendly kid shown at start-up. Yellow shirt, jeans, red sneakers.
//----------------------------------------------------------------------------------

namespace pip {
// Used for the neck, the arms below the sleeves and key 's' of the head map, so one change here
// recolours face, neck and hands together.
constexpr Colour skin = Hex(0xf5c59c);
// Covers the body down to pixel 27, apart from the stripe, and the first 15 pixels of the upper
// arm as a sleeve.
constexpr Colour shirt = Hex(0xf7c948);
constexpr Colour stripe = Hex(0xe8702a);
// The same value as bram::leather, but a separate constant: changing one leaves the other
// character as it was.
constexpr Colour belt = Hex(0x7a4a2a);
// Runs from the body's pixel 30 through the upper leg to pixel 33 of the lower leg, so the hip and
// the knee show no seam in colour.
constexpr Colour jeans = Hex(0x4a6fc9);
constexpr Colour shoe = Hex(0xe04848);
// The last 4 pixels of the lower leg, 40 to 44, below the shoe.
constexpr Colour sole = Hex(0xf2f2f2);
}  // namespace pip

static const CharacterLook pipLook = {
    "Pip",
    DarkOutline(0.3, 0.75, 0.5),
    {.width = 6, .length = 20, .roundTop = 0, .roundBottom = 0, .bands = {Plain(20, pip::skin)}},
    {.width = 12,
     .roundTop = 0.5,
     .roundBottom = 0.3,
     .bands = {Plain(14, pip::shirt), Plain(17, pip::stripe), Plain(27, pip::shirt, 1.0, 0.9),
               Plain(30, pip::belt, 0.9, 0.9), Plain(36, pip::jeans, 0.92, 1.0),
               Plain(44, pip::jeans)}},
    {.width = 10,
     .bands = {Plain(15, pip::shirt, 1.0, 0.95), Plain(36, pip::skin, 0.8, 0.8),
               Plain(39, pip::skin, 0.8, 1.0), Plain(41, pip::skin),
               Plain(44, pip::skin, 1.0, 0.8)}},
    {.width = 10,
     .bands = {Plain(1, pip::skin), Plain(4, pip::skin, 1.0, 0.8), Plain(35, pip::skin, 0.8, 0.72),
               Plain(44, pip::skin, 1.0, 0.95)}},
    {.width = 12,
     .bands = {Plain(3, pip::jeans), Plain(36, pip::jeans, 0.88, 0.82),
               Plain(40, pip::jeans, 0.82, 1.0), Plain(44, pip::jeans)}},
    {.width = 12,
     .roundBottom = 0.5,
     .bands = {Plain(1, pip::jeans), Plain(4, pip::jeans, 1.0, 0.82),
               Plain(33, pip::jeans, 0.82, 0.8), Plain(40, pip::shoe, 0.95, 1.0),
               Plain(44, pip::sole)}},
    {
        "....hhhhhhhh....",
        "..hhhhhHHHhhhh..",
        ".hhhhHHHhhhhhhh.",
        ".hhhHHhhhhhhhhh.",
        "hhhHhhhhhhhhhhhh",
        "hhhhhhhhhhhhhhhh",
        "hhhsshhhssssshhh",
        "hhsssssssssssshh",
        "hhsswesssswesshh",
        "hhsseesssseesshh",
        "hhsccssssssccshh",
        ".hsssmssssmsssh.",
        ".sssssmmmmsssss.",
        "..ssssssssssss..",
        "...ssssssssss...",
        ".....SSSSSS.....",
    },
    {{'h', Hex(0x8a4b26)},
     {'H', Hex(0xb86a3a)},
     {'s', pip::skin},
     {'S', Hex(0xd99b72)},
     {'e', Hex(0x2b1a33)},
     {'w', Hex(0xffffff)},
     {'c', Hex(0xf29a8a)},
     {'m', Hex(0xa13a3a)}},
};

//----------------------------------------------------------------------------------
// Sir Bram: a knight in plate with a blue tabard and a red plume.
//----------------------------------------------------------------------------------

namespace bram {
// The base metal of the limbs and the helmet, where it is key 'a'; steelDark and steelLight are
// its shadow and highlight there, so the three need to be changed together.
constexpr Colour steel = Hex(0xb8c4cf);
constexpr Colour steelDark = Hex(0x7d8a96);
constexpr Colour steelLight = Hex(0xe4ebf2);
// Paired with chainDark in a checker pattern on the neck and the thighs; the pattern shows only
// while the two tones differ.
constexpr Colour chain = Hex(0x9aa4ae);
constexpr Colour chainDark = Hex(0x6e7883);
constexpr Colour tabard = Hex(0x3559b8);
// The cross on the tabard, the panel on the belt, the tabard's hem from 42 to 44 and the collar in
// the last row of the head map all take this colour.
constexpr Colour gold = Hex(0xf2c23a);
constexpr Colour leather = Hex(0x7a4a2a);
}  // namespace bram

// Elbows and knees are plates of steelLight made from two parts. The upper arm is light from 36 to
// 44 and the lower arm from 0 to 5; as the lower arm begins at the upper one's pixel 40, the plate
// runs from 36 to 45 along the straight arm. Moving one of these band ends without looking at the
// other part changes the plate's size on one side only. The stripes on the upper arm use a period
// of 4 instead of the default 3.
static const CharacterLook bramLook = {
    "Sir Bram",
    DarkOutline(0.55, 0.68, 0.45),
    {.width = 6,
     .length = 20,
     .roundTop = 0,
     .roundBottom = 0,
     .bands = {Patterned(20, bram::chain, Pattern::checker, bram::chainDark)}},
    {.width = 12,
     .roundTop = 0.5,
     .roundBottom = 0.2,
     .bands = {Plain(4, bram::steel),
               Patterned(30, bram::tabard, Pattern::cross, bram::gold, 1.0, 0.92),
               Patterned(34, bram::leather, Pattern::panel, bram::gold, 0.92, 0.92),
               Plain(42, bram::tabard, 0.95, 1.0), Plain(44, bram::gold)}},
    {.width = 10,
     .bands = {Patterned(12, bram::steel, Pattern::stripes, bram::steelDark, 1.0, 0.95, 4),
               Plain(36, bram::steel, 0.7, 0.7), Plain(44, bram::steelLight, 1.0, 1.0)}},
    {.width = 10,
     .bands = {Plain(5, bram::steelLight, 1.0, 0.8), Plain(33, bram::steel, 0.7, 0.7),
               Plain(44, bram::steelDark, 0.9, 0.85)}},
    {.width = 12,
     .bands = {Plain(4, bram::steel),
               Patterned(32, bram::chain, Pattern::checker, bram::chainDark, 0.8, 0.75),
               Plain(36, bram::steel, 0.75, 0.75), Plain(44, bram::steelLight, 1.0, 1.0)}},
    {.width = 12,
     .roundBottom = 0.4,
     .bands = {Plain(4, bram::steelLight, 1.0, 0.8), Plain(34, bram::steel, 0.78, 0.75),
               Patterned(44, bram::steelDark, Pattern::stripes, bram::steel, 0.85, 1.0)}},
    {
        ".......pp.......",
        "......pPPp......",
        "....aapPPpaa....",
        "...aAAaaaaaad...",
        "..aAaaaaaaaaad..",
        ".aAaaaaAAaaaaad.",
        ".aAaaaaAAaaaaad.",
        ".vvvvvvAAvvvvvv.",
        ".aAaaaaAAaaaaad.",
        ".aAaaaaAAaaaaad.",
        ".aAavavAAvavaad.",
        ".aAaaaaAAaaaaad.",
        ".aAavavAAvavaad.",
        ".aaaaaaAAaaaadd.",
        ".dddddddddddddd.",
        "..gggggggggggg..",
    },
    {{'a', bram::steel},
     {'A', bram::steelLight},
     {'d', bram::steelDark},
     {'v', Hex(0x1c2028)},
     {'p', Hex(0xd83a3a)},
     {'P', Hex(0xf06a5a)},
     {'g', bram::gold}},
};

//----------------------------------------------------------------------------------
// Bolt: a mint-green robot with dark joints, a screen face and pincer hands.
//----------------------------------------------------------------------------------

namespace bolt {
// The shell of the body and limbs and key 'a' of the head; plateLight is both the accent of its
// rivets and the head's highlight 'A'.
constexpr Colour plate = Hex(0x5cc8b0);
constexpr Colour plateLight = Hex(0x9ee8d6);
constexpr Colour plateDark = Hex(0x3a8f7e);
// Marks each place where the limbs bend, besides the neck, the waist and key 'j' of the head. Both
// parts that meet at an elbow or knee end in it, so the overlap there stays one colour.
constexpr Colour joint = Hex(0x5a626c);
constexpr Colour jointLight = Hex(0x7d8691);
// Thin warning bands of 2 or 3 pixels on the body, forearms and shins, and the 'y' pixels of the
// head map.
constexpr Colour hazard = Hex(0xffd23f);
constexpr Colour screen = Hex(0x1e2a33);
// Appears on the head alone, as key 'e': the eyes and the mouth drawn on the screen.
constexpr Colour glow = Hex(0x5cf2ff);
}  // namespace bolt

// The dark joints come from steps in width, not tapers: the upper arm is full width to pixel 6,
// 0.75 to 37, then full width again. The pincer is the lower arm's last band, 36 to 44, where
// twinBones takes the place of a solid hand. Rivets have periods of 6 on the body and 7 on the
// forearm, so they sit further apart than the stripes, which use 2.
static const CharacterLook boltLook = {
    "Bolt",
    DarkOutline(0.45, 0.7, 0.42),
    {.width = 6,
     .length = 20,
     .roundTop = 0,
     .roundBottom = 0,
     .bands = {Patterned(20, bolt::joint, Pattern::stripes, bolt::jointLight, 1.0, 1.0, 2)}},
    {.width = 12,
     .roundTop = 0.4,
     .roundBottom = 0.3,
     .bands = {Patterned(24, bolt::plate, Pattern::panel, bolt::plateDark), Plain(26, bolt::hazard),
               Patterned(32, bolt::joint, Pattern::stripes, bolt::jointLight, 0.8, 0.8, 2),
               Patterned(44, bolt::plate, Pattern::rivets, bolt::plateLight, 0.95, 1.0, 6)}},
    {.width = 10,
     .bands = {Plain(6, bolt::joint), Plain(37, bolt::plate, 0.75, 0.75), Plain(44, bolt::joint)}},
    {.width = 10,
     .bands = {Plain(5, bolt::joint),
               Patterned(33, bolt::plate, Pattern::rivets, bolt::plateLight, 0.75, 0.75, 7),
               Plain(36, bolt::hazard, 0.75, 0.75),
               Patterned(44, bolt::jointLight, Pattern::twinBones, {})}},
    {.width = 12,
     .bands = {Plain(5, bolt::joint), Plain(37, bolt::plate, 0.8, 0.8), Plain(44, bolt::joint)}},
    {.width = 12,
     .roundBottom = 0.3,
     .bands = {Plain(4, bolt::joint), Plain(32, bolt::plate, 0.8, 0.8),
               Plain(35, bolt::hazard, 0.8, 0.8), Plain(44, bolt::jointLight, 0.9, 1.0)}},
    {
        ".......rr.......",
        ".......jj.......",
        ".aaaaaaaaaaaaaa.",
        ".aAAAAAAAAAAAAa.",
        ".aAssssssssssaa.",
        "jaAseesssseesaaj",
        "jaAseesssseesaaj",
        "jaAssssssssssaaj",
        "jaAssessssessaaj",
        "jaAssseeeesssaaj",
        ".aAssssssssssaa.",
        ".aaaaaaaaaaaaaa.",
        ".ajyjyjyjyjyjya.",
        ".aaaaaaaaaaaaaa.",
        "..jjjjjjjjjjjj..",
        "................",
    },
    {{'a', bolt::plate},
     {'A', bolt::plateLight},
     {'j', bolt::joint},
     {'s', bolt::screen},
     {'e', bolt::glow},
     {'y', bolt::hazard},
     {'r', Hex(0xff5a4e)}},
};

//----------------------------------------------------------------------------------
// Rattles: a skeleton with knobbly bones, an open ribcage and glowing eyes.
//----------------------------------------------------------------------------------

namespace rattles {
// Nearly the whole figure is this one colour, so its shape has to come from the widths and
// patterns of the bands and from boneShade.
constexpr Colour bone = Hex(0xebe5d0);
constexpr Colour boneShade = Hex(0xbdb394);
// Key 'o' of the head map: eye sockets, nose and the gaps between the teeth. The glow inside the
// eyes is a separate palette entry, 'g'.
constexpr Colour socket = Hex(0x2a1e22);
}  // namespace rattles

static const CharacterLook rattlesLook = {
    "Rattles",
    DarkOutline(0.35, 0.8, 0.62),
    {.width = 4,
     .length = 20,
     .roundTop = 0,
     .roundBottom = 0,
     .bands = {Patterned(20, rattles::bone, Pattern::stripes, rattles::boneShade)}},
    {.width = 12,
     .roundTop = 0.5,
     .roundBottom = 0.5,
     .bands = {Plain(3, rattles::bone, 1.0, 1.0),
               Patterned(25, rattles::bone, Pattern::ribs, rattles::bone, 1.0, 0.8),
               Patterned(34, rattles::bone, Pattern::stripes, rattles::boneShade, 0.34, 0.34, 2),
               Patterned(44, rattles::bone, Pattern::centreLine, rattles::boneShade, 1.0, 1.0)}},
    {.width = 8,
     .bands = {Plain(2, rattles::bone), Plain(6, rattles::bone, 1.0, 0.5),
               Plain(36, rattles::bone, 0.5, 0.5), Plain(40, rattles::bone, 0.5, 1.0),
               Plain(44, rattles::bone)}},
    {.width = 8,
     .bands = {Plain(2, rattles::bone), Plain(5, rattles::bone, 1.0, 0.9),
               Patterned(36, rattles::bone, Pattern::twinBones, {}, 0.9, 0.9),
               Patterned(44, rattles::bone, Pattern::stripes, rattles::boneShade, 0.9, 1.0)}},
    {.width = 10,
     .bands = {Plain(2, rattles::bone), Plain(6, rattles::bone, 1.0, 0.45),
               Plain(35, rattles::bone, 0.45, 0.45), Plain(40, rattles::bone, 0.45, 1.0),
               Plain(44, rattles::bone)}},
    {.width = 10,
     .roundBottom = 0.5,
     .bands = {Plain(2, rattles::bone), Plain(5, rattles::bone, 1.0, 0.9),
               Patterned(35, rattles::bone, Pattern::twinBones, {}, 0.9, 0.9),
               Plain(44, rattles::bone, 0.8, 1.0)}},
    {
        ".....bbbbbb.....",
        "...bbbbbbbbbb...",
        "..bbbbbbbbbbbb..",
        ".bbbbbbbbbbbbbb.",
        ".bbbbbbbbbbbbbb.",
        "bbbbbbbbbbbbbbbB",
        "bbboooobboooobbB",
        "bbbogoobbogoobbB",
        "bbboooobboooobbB",
        ".bbbbbboobbbbbB.",
        "..bbbbbbbbbbbB..",
        "..bbbbbbbbbbbb..",
        "...bobobbobob...",
        "...bbbbbbbbbb...",
        "....bbobbobb....",
        ".....bbbbbB.....",
    },
    {{'b', rattles::bone}, {'B', rattles::boneShade}, {'o', rattles::socket}, {'g', Hex(0xff6a3c)}},
    0.75,  // bones stay fairly thin in the dummy too
};

//----------------------------------------------------------------------------------
// Kage: a ninja in indigo with a red sash and headband, wrapped forearms and shins.
//----------------------------------------------------------------------------------

namespace kage {
// So dark that it needs the light rim of RimOutline to stand out on black. It is also key 'n',
// which keeps the hood and the clothes alike.
constexpr Colour suit = Hex(0x343c66);
constexpr Colour suitLight = Hex(0x4c5690);
// Shared by the waist sash, pixels 26 to 31 of the body, and key 'r', the headband with its knot
// at the right edge of the map.
constexpr Colour sash = Hex(0xd2333b);
constexpr Colour wrap = Hex(0x9aa0b4);
constexpr Colour wrapDark = Hex(0x6c7288);
}  // namespace kage

// The wraps run from 14 to 34 on the forearm and from 16 to 34 on the shin, and start a little
// narrower than the cloth above them, 0.75 after 0.8 on the arm, so the sleeve seems to end over
// them. With one suit colour on both sides of every elbow and knee, only the change in width, up
// to 1.0 near pixel 39 and down again by pixel 4 of the next part, shows the joint.
static const CharacterLook kageLook = {
    "Kage",
    RimOutline(0.3, 0.72, Hex(0x6b76bd)),
    {.width = 6, .length = 20, .roundTop = 0, .roundBottom = 0, .bands = {Plain(20, kage::suit)}},
    {.width = 12,
     .roundTop = 0.5,
     .roundBottom = 0.3,
     .bands = {Plain(2, kage::suit),
               Patterned(26, kage::suit, Pattern::centreLine, kage::suitLight, 0.95, 0.9),
               Plain(31, kage::sash), Plain(44, kage::suit, 0.95, 1.0)}},
    {.width = 10,
     .bands = {Plain(36, kage::suit, 1.0, 0.85), Plain(39, kage::suit, 0.85, 1.0),
               Plain(44, kage::suit, 1.0, 0.9)}},
    {.width = 10,
     .bands = {Plain(1, kage::suit), Plain(4, kage::suit, 1.0, 0.85),
               Plain(14, kage::suit, 0.85, 0.8),
               Patterned(34, kage::wrap, Pattern::stripes, kage::wrapDark, 0.75, 0.72),
               Plain(44, kage::suit, 0.9, 0.85)}},
    {.width = 12,
     .bands = {Plain(36, kage::suit, 1.0, 0.8), Plain(39, kage::suit, 0.8, 1.0),
               Plain(44, kage::suit, 1.0, 0.9)}},
    {.width = 12,
     .roundBottom = 0.5,
     .bands = {Plain(1, kage::suit), Plain(4, kage::suit, 1.0, 0.85),
               Plain(16, kage::suit, 0.85, 0.75),
               Patterned(34, kage::wrap, Pattern::stripes, kage::wrapDark, 0.72, 0.7),
               Plain(44, kage::suit, 0.85, 1.0)}},
    {
        "....nnnnnnnn....",
        "..nnnnnnnnnnnn..",
        ".nnNNnnnnnnnnnn.",
        ".nNnnnnnnnnnnnn.",
        "rrrrrrrrrrrrrrrr",
        "nnnnnnnnnnnnnnrr",
        "nnnssssssssssnnr",
        "nnnseesssseesnnr",
        "nnnssssssssssnn.",
        "nnnnnnnnnnnnnnn.",
        "nnNnnnnnnnnnnnn.",
        ".nnnnnnnnnnnnnn.",
        ".nnnnnnnnnnnnnn.",
        "..nnnnnnnnnnnn..",
        "...nnnnnnnnnn...",
        ".....nnnnnn.....",
    },
    {{'n', kage::suit},
     {'N', kage::suitLight},
     {'r', kage::sash},
     {'s', Hex(0xf0c29a)},
     {'e', Hex(0x1a1a22)}},
};

// The pointer refers to a static object of this file: it stays valid for the rest of the program
// and must not be deleted. The looks hold vectors that are filled during static initialisation, so
// another file's static initialiser should not read through it.
const CharacterLook* FindCharacterLook(int n) {
    // The order here is the numbering of the sets: 1 is Pip and 5 is Kage, so moving an entry
    // gives its number to another character. A new look goes at the end, with the array's size
    // raised to match; a size larger than the list would leave null entries.
    static const std::array<const CharacterLook*, 5> looks = {&pipLook, &bramLook, &boltLook,
                                                              &rattlesLook, &kageLook};
    // The cast keeps the comparison between signed numbers. With 5 looks, 0, negative numbers and
    // 6 are turned away here, which the next line relies on, since operator[] of std::array does
    // not check its index.
    if (n < 1 || n > static_cast<int>(looks.size())) return nullptr;
    return looks[n - 1];
}
