// A long run of random input through the whole program on the headless back end, for the
// sanitizer build: moves, presses and holds anywhere (the dummy, the figure and preset buttons,
// the frame strip with playback and the exports), snapshot keys and focus changes. Nothing may
// go wrong under ASan and UBSan, and the heap must stay as it was after warming up.
// VORNISKA_SOAK_FRAMES (20000) and VORNISKA_SOAK_SEED (1) choose the length and the input.
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "editor/control_places.h"
#include "platform/input.h"
#include "tests/scenario/scenario.h"

// The sanitizer runtime's count of the bytes the program holds on the heap (GCC ships no header
// for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

namespace {

int EnvironmentNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

long long PeakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long long value = 0;
        if (key == "VmHWM:" && status >> value) return value;
    }
    return 0;
}

// A click where no control is: ends REPEAT ANIM, changes nothing else.
void ClickOnNothing(InputScript& script, int frame) {
    script.Hold(frame, 3, emptyPlace);
}

TEST_F(Scenario, RandomInputLeavesNoFindingAndAFlatHeap) {
    const int frames = EnvironmentNumber("VORNISKA_SOAK_FRAMES", 20000);
    const int seed = EnvironmentNumber("VORNISKA_SOAK_SEED", 1);
    std::mt19937 random(static_cast<unsigned>(seed));
    auto chance = [&](double p) { return std::uniform_real_distribution<>(0, 1)(random) < p; };
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<>(lo, hi)(random); };

    const int warmUp = 1000;
    std::size_t heapAfterWarmUp = 0, heapAtEnd = 0;
    InputScript script = FromEditor();
    int heldUntil = 0, heldButton = 0;
    for (int frame = 2; frame < frames - 200; frame++) {
        // Before the heap is measured, a click ends any REPEAT ANIM and quiet frames follow.
        if (frame == warmUp - 200) {
            if (heldButton != 0) script.AtFrame(frame).Release(heldButton);
            heldButton = 0;
            ClickOnNothing(script, frame + 1);
            frame += 200;
            script.AtFrame(frame).Call(
                [&] { heapAfterWarmUp = __sanitizer_get_current_allocated_bytes(); });
            continue;
        }
        script.AtFrame(frame);
        if (heldButton != 0 && frame >= heldUntil) {
            script.Release(heldButton);
            heldButton = 0;
        }
        // Now and then one of the commands that play or export, held a few frames.
        if (frame % 2500 == 1250) {
            const CommandButton commands[] = {playFrames, repeatAnim, exportPictures, rpgExport};
            if (heldButton != 0) script.Release(heldButton).AfterMillis(1);
            script.Move(CommandPlace(commands[(frame / 2500) % 4])).Press(mouseLeft);
            heldButton = mouseLeft;
            heldUntil = frame + between(1, 4);
            continue;
        }
        if (chance(0.3)) script.Move(between(-20, 1040), between(-20, 740));
        if (heldButton == 0 && chance(0.08)) {
            heldButton = chance(0.7) ? mouseLeft : mouseRight;
            script.Press(heldButton);
            heldUntil = frame + between(1, 40);
        }
        if (chance(0.01)) script.Key(chance(0.5) ? keySpace : keyDigit1 + between(0, 8));
        if (chance(0.003)) script.Key(keyEnter);
        if (chance(0.003)) script.FocusChange();
    }
    if (heldButton != 0) script.AtFrame(frames - 200).Release(heldButton);
    ClickOnNothing(script, frames - 199);
    script.AtFrame(frames).Call([&] { heapAtEnd = __sanitizer_get_current_allocated_bytes(); });
    script.AtFrame(frames).Key(keyEscape);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(script), 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "soak: %d frames (seed %d), %d flips in %.1f s; heap %zu bytes after warming up, "
        "%zu at the end; peak resident %lld kB\n",
        frames, seed, FlipCount(), seconds, heapAfterWarmUp, heapAtEnd, PeakResidentKilobytes());
    if (frames >= 10000) {
        // Every command that plays or exports has had its turn.
        EXPECT_TRUE(std::filesystem::exists("animout9.png"));
        EXPECT_TRUE(std::filesystem::exists("bigspritesheet.png"));
        EXPECT_TRUE(std::filesystem::exists("artout.png"));
    }
    ASSERT_GT(heapAfterWarmUp, 0u);
    ASSERT_GT(heapAtEnd, 0u);
    EXPECT_LT(heapAtEnd, heapAfterWarmUp + (std::size_t{1} << 20)) << "the heap grew";
}

}  // namespace
