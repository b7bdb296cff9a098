// How each shipped character looks: a palette, the shape and bands of its six kinds of body part
// and a 16 x 16 pixel map of its head. The large figure's images and the dummy are both drawn
// from this one description, so the two always match.
#pragma once

#include <string_view>
#include <vector>

#include "tools/figure_art/pixel_art.h"

struct CharacterLook {
    const char* name;
    Lighting light;
    PartLook neck;      // 20 long: drawn from the head point, mostly under the head and body
    PartLook body;      // 44 long: 4 pixels past the hip hide the tops of the legs
    PartLook upperArm;  // limbs are 44 long, so each joint overlaps by 4 pixels
    PartLook lowerArm;  // ends in the hand
    PartLook upperLeg;
    PartLook lowerLeg;                   // ends in the foot
    std::vector<std::string_view> head;  // 16 rows of 16 palette keys
    std::vector<PaletteKey> palette;
    double dummyTaper = 0.5;  // share of each part's changes in width that the dummy keeps
};

// The look of set n (1..5), or nullptr.
const CharacterLook* FindCharacterLook(int n);
