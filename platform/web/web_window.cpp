// The page in a browser: the canvas element shows the back buffer through putImageData, only the
// region that changed; input comes from the DOM events the page queues (site/page_input.js),
// taken after every turn of the browser and kept by the shared input bookkeeping; a flip sleeps
// to the frame's time through ASYNCIFY, which hands the browser its turn, so the page stays alive
// between frames; the status line is mirrored into the page.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/canvas/canvas_present.h"
#include "platform/input.h"
#include "platform/input/frame_pacing.h"
#include "platform/input/input_bookkeeping.h"
#include "platform/window.h"

// The page's side: site/page_input.js keeps the queue, site/page_program.js the canvas.
EM_JS(void, PagePresent, (const unsigned char* pixels, int x, int y, int width, int height),
      { Module.page.present(pixels, x, y, width, height); });
// Puts the program's status line into the page's live region.
EM_JS(void, PageMirrorStatus, (const char* text, int length),
      { Module.page.mirrorStatus(UTF8ToString(text, length)); });
// Takes the oldest queued event into fields (key code or DOM button, x, y) and returns its kind,
// 0 when the queue is empty.
EM_JS(int, PageTakeEvent, (int* fields), { return Module.page.takeEvent(fields); });

// The kinds of queued event, numbered as page_input.js numbers them.
enum PageEvent { pageKeyDown = 1, pageMouseMove, pageButtonDown, pageButtonUp, pageFocusChange };

static bool presentWholeWindow = true;
// The status line the page shows; it hears only of changes.
static std::string mirroredStatus;
// When the program last gave the browser its turn. Events only arrive during a turn, so an
// input query long after it (a busy wait for a release) gives another one first.
static double lastYieldMillis = 0;
static constexpr double longestRunWithoutYieldMillis = 1000.0 / framesPerSecond;
// Whether the browser had a turn since the queue was last taken: only then can it hold events.
static bool turnSinceLastTake = true;
// Reading the page's clock is a call out of wasm, and the editor asks for input a hundred times
// a frame. Between two turns the clock is read at every 16th query: a stretch that lasts
// microseconds in a busy wait for a release and well under a millisecond in the editor's pass.
static constexpr int queriesPerClockReading = 16;
static int queriesSinceClockReading = 0;
// When the events were last taken. Within a millisecond of it, with no turn between, the batch
// taken then stands, as on the desktop.
static double lastTakeMillis = 0;
static constexpr double batchMillis = 1;

// The page shows the canvas at the device's pixel ratio itself, each pixel an exact block; the
// command line's scale never reaches a page.
bool OpenWindow(int) {
    // The page's file system starts with a umask of 0777 that it never applies to new files;
    // written files take their permissions from it, so give it the usual one.
    umask(022);
    StartFrameSchedule(emscripten_get_now());
    lastYieldMillis = emscripten_get_now();
    return true;
}

// Gives the browser its turn: it delivers events, paints and runs the page's own handlers.
static void Yield(unsigned millis) {
    emscripten_sleep(millis);
    lastYieldMillis = emscripten_get_now();
    turnSinceLastTake = true;
}

void Flip() {
    PixelRect changed = TakeChangedRect();
    if (presentWholeWindow) {
        changed = {0, 0, windowWidth, windowHeight};
        presentWholeWindow = false;
    }
    // Called at every flip, also with nothing changed: the page counts the frames shown.
    PagePresent(CanvasPixels(), changed.x, changed.y, changed.width, changed.height);

    // Sleep until this frame's time, but yield at least once, also after a late frame.
    Yield(FrameSleepMillis(emscripten_get_now()));
    NoteFrameShown();
}

// The DOM's button numbers (0 left, 2 right) to the program's.
static int ProgramButton(int domButton) {
    if (domButton == 0) return mouseLeft;
    if (domButton == 2) return mouseRight;
    return 0;
}

// Takes every queued event of the page. Events only arrive while the browser has its turn, so
// a query long after the last one (a busy wait for a release) gives it another turn first.
void TakePendingEvents() {
    if (!turnSinceLastTake && ++queriesSinceClockReading < queriesPerClockReading) return;
    queriesSinceClockReading = 0;
    double now = emscripten_get_now();
    if (now - lastYieldMillis > longestRunWithoutYieldMillis) {
        Yield(0);
        now = lastYieldMillis;
    }
    if (!turnSinceLastTake && now - lastTakeMillis < batchMillis) return;
    lastTakeMillis = now;
    const bool eventsMayWait = turnSinceLastTake;
    turnSinceLastTake = false;
    const std::int64_t nowMicros = static_cast<std::int64_t>(now * 1000.0);
    StartTakingEvents(nowMicros);
    if (!eventsMayWait) return;
    int fields[3];
    while (const int kind = PageTakeEvent(fields)) {
        switch (kind) {
            case pageKeyDown:
                CountKeyHit(fields[0]);
                break;
            case pageMouseMove:
                SetMousePosition(fields[1], fields[2]);
                break;
            case pageButtonDown:
            case pageButtonUp:
                if (const int button = ProgramButton(fields[0])) {
                    TakeButtonChange(button, kind == pageButtonDown);
                    SetMousePosition(fields[1], fields[2]);
                }
                break;
            case pageFocusChange:
                TakeFocusChange();
                break;
            default:
                break;
        }
    }
}

// The page is told only when the line changes: a live region announces every change.
void MirrorStatusLine(std::string_view text) {
    if (text == mirroredStatus) return;
    mirroredStatus = text;
    PageMirrorStatus(mirroredStatus.data(), static_cast<int>(mirroredStatus.size()));
}
