// Replays the browser test's session on the native build (headless back end) and compares the
// files the page offered for download with the native ones, byte for byte: both builds encode
// with the same libpng and zlib, at the same level and filters. The session: Enter
// after the given number of title frames (so the same seed and neck length), the given number
// of single-frame taps on the dummy's neck, Space, EXPORT 9 PNGs, RPG EXPORT, the figure button
// of the given set (the page shows that set from a folder uploaded into slot 1), key 2, Escape.
// Usage: replay_session WORK_DIR TITLE_FRAMES NECK_TAPS FIGURE_SET DOWNLOADS_DIR
// WORK_DIR must hold the five shipped sets; the native files are written there.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/headless/headless_script.h"
#include "platform/input.h"

namespace fs = std::filesystem;

// Every file the session writes.
static const char* const sessionFiles[] = {
    "artout.png",   "artout2.png",        "animout1.png",   "animout2.png", "animout3.png",
    "animout4.png", "animout5.png",       "animout6.png",   "animout7.png", "animout8.png",
    "animout9.png", "bigspritesheet.png", "spritesheet.png"};

// A press at the start of `frame`, released at the next.
static void Click(InputScript& script, int frame, int x, int y) {
    script.AtFrame(frame).Move(x, y).Press(mouseLeft);
    script.AtFrame(frame + 1).Release(mouseLeft);
}

static InputScript Session(int titleFrames, int neckTaps, int figureSet) {
    InputScript script;
    script.AtFrame(titleFrames).Key(keyEnter);
    int frame = titleFrames + 3;
    for (int tap = 0; tap < neckTaps; tap++, frame += 2) Click(script, frame, 93, 283);
    script.AtFrame(frame + 2).Key(keySpace);
    // The exports run for many frames each; the next click waits until they are done.
    Click(script, frame + 4, 830, 610);
    Click(script, frame + 64, 960, 610);
    Click(script, frame + 124, 30 + 30 * (figureSet - 1), 500);
    script.AtFrame(frame + 128).Key(keyDigit1 + 1);
    script.AtFrame(frame + 132).Key(keyEscape);
    return script;
}

// The bytes of a file; nothing when it cannot be read.
static std::optional<std::vector<char>> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How the two files differ, or "" when they hold the same bytes.
static std::string Difference(const fs::path& native, const fs::path& page) {
    const std::optional<std::vector<char>> a = FileBytes(native);
    const std::optional<std::vector<char>> b = FileBytes(page);
    if (!a) return "the native build wrote no file";
    if (!b) return "the page's download is missing";
    if (*a == *b) return "";
    std::size_t at = 0;
    while (at < a->size() && at < b->size() && (*a)[at] == (*b)[at]) at++;
    return std::to_string(a->size()) + " bytes natively, " + std::to_string(b->size()) +
           " from the page, the first difference at byte " + std::to_string(at);
}

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr,
                     "usage: replay_session WORK_DIR TITLE_FRAMES NECK_TAPS FIGURE_SET "
                     "DOWNLOADS_DIR\n");
        return 2;
    }
    const fs::path downloads = fs::absolute(argv[5]);
    fs::current_path(argv[1]);
    SetInputScript(Session(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])));
    if (RunProgram() != 0) {
        std::fprintf(stderr, "replay_session: the native program failed\n");
        return 1;
    }
    int failures = 0;
    for (const char* name : sessionFiles) {
        const std::string difference = Difference(name, downloads / name);
        std::printf("%-20s %s\n", name, difference.empty() ? "same bytes" : difference.c_str());
        if (!difference.empty()) failures++;
    }
    return failures == 0 ? 0 : 1;
}
