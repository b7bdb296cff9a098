// Damaged figure files, one kind per scenario: a part of the start-up set and the same part of
// another set spoiled alike. The program runs on, the status line and stderr name the file and
// the reason, memory stays small, and the set shown stays when the switch fails; damage that
// leaves the image whole costs nothing, and both sets load.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/control_places.h"
#include "editor/status_message.h"
#include "platform/input.h"
#include "render/figure_set.h"
#include "tests/fixtures/damaged_paths.h"
#include "tests/fixtures/fixture_figures.h"
#include "tests/fixtures/png_samples.h"
#include "tests/fixtures/posix_process.h"
#include "tests/scenario/scenario.h"

namespace {

constexpr int bodyIndex = 8;

// One kind of damage, by bytes or on the file system.
struct DamageKind {
    std::string name;
    std::function<void(const std::string& path)> damage;
    ImageFault fault;
};

void PrintTo(const DamageKind& kind, std::ostream* os) {
    *os << kind.name;
}

// Every damaged file and path of the fixtures that gives no image.
std::vector<DamageKind> DamageKinds() {
    std::vector<DamageKind> kinds;
    for (const PathDamageCase& c : DamagedPaths()) kinds.push_back({c.name, c.damage, c.fault});
    for (const DamageCase& c : DamagedPngFiles()) {
        if (c.fault == ImageFault::none) continue;
        auto damage = c.damage;
        kinds.push_back(
            {c.name, [damage](const std::string& path) { WriteBytes(path, damage(SoundFile())); },
             c.fault});
    }
    return kinds;
}

// The reason as the status line words it.
std::string Reason(ImageFault fault) {
    switch (fault) {
        case ImageFault::missing:
            return " is missing";
        case ImageFault::unreadable:
            return " cannot be read";
        case ImageFault::tooLarge:
            return " is too large";
        case ImageFault::notPng:
            return " is not a PNG file";
        default:
            return " is damaged";
    }
}

class DamagedFigureFile : public Scenario, public ::testing::WithParamInterface<DamageKind> {};

TEST_P(DamagedFigureFile, IsNamedWithItsReasonAndTheShownSetStays) {
    const std::string kind = GetParam().name;
    if (kind == "fifo" || kind == "noReadPermission")
        SKIP_UNLESS_POSIX_PROCESS("pipes and permissions");
    GetParam().damage(studio + "/fig1/neck.png");
    GetParam().damage(studio + "/fig2/head.png");
    const std::string startReason = "fig1/neck.png" + Reason(GetParam().fault);
    const Rgb setOneBody = FixtureColour(1, bodyIndex);
    const Rgb noImage = {-1, -1, -1};

    InputScript script = FromEditor();
    script.AtFrame(2).Call([&] {
        EXPECT_EQ(statusMessage, startReason);
        EXPECT_EQ(SlotColour(FigureSlot::body1), setOneBody);
        EXPECT_EQ(SlotColour(FigureSlot::neck), noImage);
    });
    script.AtFrame(3).Move(FigurePlace(2)).Press(mouseLeft);
    script.AtFrame(6).Release(mouseLeft);
    script.AtFrame(8).Call([&] {
        EXPECT_EQ(statusMessage, "Figure 2 not loaded: fig2/head.png" + Reason(GetParam().fault));
        EXPECT_EQ(SlotColour(FigureSlot::body1), setOneBody) << "set 1 is still shown";
        EXPECT_EQ(SlotColour(FigureSlot::neck), noImage);
    });
    script.AtFrame(9).Key(keyEscape);

    testing::internal::CaptureStderr();
    ResetPeakMemory();
    int exitCode = -1;
    {
        // No permission means no permission, for root too.
        const WithoutReadOverride asAnyUser;
        exitCode = Run(script);
    }
    const long long grew = PeakMemoryGrowth();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 0);
    if (runsInPosixProcess) {
        EXPECT_NE(said.find(startReason), std::string::npos) << said;
    }
    EXPECT_LT(grew, 64ll << 20);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFigureFile, ::testing::ValuesIn(DamageKinds()),
                         [](const auto& info) { return info.param.name; });

// The damage a part survives (a bad checksum in a chunk the program never reads, transparency
// libpng drops), one kind per scenario, in a part of the start-up set and of another set: both
// sets load, nothing is named as damaged, and the parts hold the sound file's picture.
std::vector<DamageCase> SurvivableDamage() {
    std::vector<DamageCase> cases;
    for (const DamageCase& c : DamagedPngFiles()) {
        if (c.fault == ImageFault::none) cases.push_back(c);
    }
    return cases;
}

class SurvivableFigureDamage : public Scenario, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SurvivableFigureDamage, LeavesThePartsAsTheSoundFileGivesThem) {
    WriteBytes(studio + "/fig1/neck.png", GetParam().damage(SoundFile()));
    WriteBytes(studio + "/fig2/head.png", GetParam().damage(SoundFile()));
    const Bytes sound = SoundFile();
    const std::optional<Image> soundPart =
        LoadImageFromMemory(sound.data(), sound.size(), imageMasked);
    ASSERT_TRUE(soundPart.has_value());
    const auto holdsTheSoundPart = [&](FigureSlot slot) {
        const Image* part = figureSet.Get(slot).get();
        return part != nullptr && part->pixels == soundPart->pixels;
    };

    InputScript script = FromEditor();
    script.AtFrame(2).Call([&] {
        EXPECT_EQ(statusMessage, "Ready To Begin");
        EXPECT_TRUE(holdsTheSoundPart(FigureSlot::neck));
    });
    script.Hold(3, 3, FigurePlace(2));
    script.AtFrame(8).Call([&] {
        EXPECT_EQ(statusMessage, "Figure 2");
        EXPECT_EQ(SlotColour(FigureSlot::body1), FixtureColour(2, bodyIndex));
        EXPECT_TRUE(holdsTheSoundPart(FigureSlot::head));
    });
    script.AtFrame(9).Key(keyEscape);

    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, SurvivableFigureDamage, ::testing::ValuesIn(SurvivableDamage()),
                         [](const auto& info) { return std::string(info.param.name); });

// A held figure button over a failed set costs no decoding after the first pass while the files
// stay as they are: here a large part cut short near its end, which takes a while to decode.
// Every later pass of the hold is far quicker than the first; once mended, the set is taken.
TEST_F(Scenario, AFailedSetIsNotDecodedAgainWhileItsFilesStayTheSame) {
    PngPicture big;
    big.width = 4096;
    big.height = 4096;
    big.colourType = 0;
    Noise noise(3);
    big.samples.resize(std::size_t{4096} * 4096);
    for (std::uint16_t& sample : big.samples) sample = noise.Next() & 0xFF;
    Bytes file = EncodePng(big);
    file.resize(file.size() - 100);
    WriteBytes(studio + "/fig4/head.png", file);

    std::vector<std::chrono::steady_clock::duration> passes;
    auto last = std::chrono::steady_clock::now();
    SetFlipObserver([&](int) {
        const auto now = std::chrono::steady_clock::now();
        passes.push_back(now - last);
        last = now;
    });
    const int holdFrom = 3, holdPasses = 30;
    InputScript script = FromEditor();
    script.AtFrame(holdFrom).Move(FigurePlace(4)).Press(mouseLeft);
    script.AtFrame(holdFrom + holdPasses).Release(mouseLeft);
    script.AtFrame(holdFrom + holdPasses + 1).Call([&] {
        EXPECT_EQ(statusMessage, "Figure 4 not loaded: fig4/head.png is damaged");
        WriteBytes(studio + "/fig4/head.png", SoundFile());
    });
    script.AtFrame(holdFrom + holdPasses + 2).Move(FigurePlace(4));
    script.Press(mouseLeft).AtFrame(holdFrom + holdPasses + 3).Release(mouseLeft);
    script.AtFrame(holdFrom + holdPasses + 5).Call([&] {
        EXPECT_EQ(statusMessage, "Figure 4");
        EXPECT_EQ(SlotColour(FigureSlot::body1), FixtureColour(4, bodyIndex));
    });
    script.AtFrame(holdFrom + holdPasses + 6).Key(keyEscape);
    EXPECT_EQ(Run(script), 0);
    SetFlipObserver(nullptr);

    // The flip that ends editor pass n is flip n + 1 (the title screen's is the first). A busy
    // machine can hold up any one pass as long as a decode takes, so a few slow passes are let
    // through; a hold that decoded again would make them all slow, or every few of them.
    ASSERT_GT(passes.size(), static_cast<std::size_t>(holdFrom + holdPasses));
    const auto first = passes[holdFrom];
    std::vector<int> slowPasses;
    for (int pass = holdFrom + 1; pass < holdFrom + holdPasses; pass++) {
        if (passes[pass] * 4 >= first) slowPasses.push_back(pass);
    }
    EXPECT_LE(slowPasses.size(), 3u) << "passes as slow as a quarter of the first: "
                                     << testing::PrintToString(slowPasses);
}

}  // namespace
