// Title texts, the VORNISKA banner and the title loop.
#include "app/title_screen.h"

#include <array>

#include "platform/canvas/canvas.h"
#include "platform/input.h"
#include "platform/window.h"

std::int32_t titleCounter = 0;

// Six lines of '#' block letters spelling VORNISKA, each led by 38 spaces.
// clang-format off
static constexpr std::array<const char*, 6> bannerLines = {
    "                                      #     #   #####   ######   #     #  ###   ######  #    #     ###",
    "                                      #     #  #     #  #     #  ##    #   #   #        #   #     #   #",
    "                                      #     #  #     #  #     #  # #   #   #    #####   ####     #     #",
    "                                       #   #   #     #  ######   #  #  #   #         #  #   #    #######",
    "                                        # #    #     #  #    #   #   # #   #         #  #    #   #     #",
    "                                         #      #####   #     #  #    ##  ###  ######   #     #  #     #",
};
// clang-format on

// Draws the texts of one title frame, top to bottom, in the colour the window starts with.
static void DrawTitleTexts() {
    DrawText("", 20, 20);
    DrawText(
        "                   Add your own body parts in the Figs folders but they have to be "
        "transparent PNGs",
        20, 210);
    for (int line = 0; line < 6; line++) DrawText(bannerLines[line], 20, 290 + 20 * line);
    DrawText("                                           !PRESS ENTER OR CLICK MOUSE!", 20, 670);
}

void ResetTitleScreen() {
    titleCounter = 0;
}

void RunTitleScreen() {
    for (;;) {
        ClearCanvas();
        DrawTitleTexts();
        // The frame on which the title is left is not flipped.
        if (MouseButtonDown(mouseLeft)) return;
        if (MouseButtonDown(mouseRight)) return;
        titleCounter++;
        if (titleCounter > 100000) titleCounter = 1;
        if (KeyHits(keyEnter) > 0) return;
        Flip();
    }
}
