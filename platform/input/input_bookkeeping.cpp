// Key hits, button states, quick taps, the mouse position and the close request, once for every
// back end, and the wait for a button's release on whichever back end is linked.
#include "platform/input/input_bookkeeping.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>

#include "platform/input.h"
#include "platform/window.h"

// A button counts as down for at least this long after its press, and until the end of the frame
// whose queries took the press, so a quick tap, pressed and released between two queries, is
// seen by every control the rest of that frame asks about, however long a busy machine makes
// the frame; a frame that starts within this time of the press sees it too.
static constexpr std::int64_t shortestPressMicros = 10000;
// A loop that shows no frame while it reads input sees a tap's release this long after the
// frame began at the latest; a wait for the release sees it after the shortest press.
static constexpr std::int64_t longestTapMicros = 50000;
// A stretch without reading input longer than this is the program being busy (a playback, an
// export, a pause), not the editor's wait between two frames.
static constexpr std::int64_t busyStretchMicros = 1000000 / framesPerSecond;
static constexpr int keyCodeLimit = 512;  // key codes used by the program are all ASCII

static std::array<bool, 3> buttonDown{};  // indexed by mouseLeft, mouseRight
static std::array<std::int64_t, 3> pressedAt{};
static std::array<std::int64_t, 3> pressedInFrame{};  // the framesShown of the press
static std::array<bool, 3> releaseWaiting{};
static std::array<bool, 3> pressedInBatch{};
static bool batchAfterBusyStretch = false;
// When the open batch of events was taken, on the back end's clock: every button change in it
// counts as made then.
static std::int64_t batchMicros = 0;
// Frames shown so far, and when the first batch after the last one was taken (the back end's
// clock): where the frame the program is drawing began.
static std::int64_t framesShown = 0;
static bool frameShownSinceBatch = true;
static std::int64_t frameStartMicros = 0;
static bool waitingForRelease = false;  // inside WaitForRelease, which shows no frame
// The last input read or shown frame, on CheapClockMicros.
static std::int64_t lastAttendedMicros = 0;
static bool attendedYet = false;
static int mouseX = 0;
static int mouseY = 0;
static int windowScale = 1;
static std::array<int, keyCodeLimit> keyHits{};
static bool closeRequested = false;

static bool IsButton(int button) {
    return button == mouseLeft || button == mouseRight;
}

std::int64_t CheapClockMicros() {
// The browser's clock_gettime refuses the coarse clock; its precise clock is the one there is.
#if defined(CLOCK_MONOTONIC_COARSE) && !defined(__EMSCRIPTEN__)
    timespec now;
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0)
        return std::int64_t{now.tv_sec} * 1000000 + now.tv_nsec / 1000;
#endif
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Whether a quick tap's release must wait, so the press is still seen as down: until its
// shortest press is over and the frame that took it has ended (or gone on far too long).
static bool ReleaseMustWait(int button) {
    if (batchMicros < pressedAt[button] + shortestPressMicros) return true;
    return !waitingForRelease && pressedInFrame[button] == framesShown &&
           batchMicros - frameStartMicros < longestTapMicros;
}

void StartTakingEvents(std::int64_t nowMicros) {
    batchMicros = nowMicros;
    if (frameShownSinceBatch) {
        frameStartMicros = nowMicros;
        frameShownSinceBatch = false;
    }
    const std::int64_t now = CheapClockMicros();
    batchAfterBusyStretch = attendedYet && now - lastAttendedMicros > busyStretchMicros;
    lastAttendedMicros = now;
    attendedYet = true;
    pressedInBatch = {};
    // Most batches come with no quick tap waiting for its release.
    if (!ReleaseWaiting()) return;
    for (int button : {mouseLeft, mouseRight}) {
        if (releaseWaiting[button] && !ReleaseMustWait(button)) {
            buttonDown[button] = false;
            releaseWaiting[button] = false;
        }
    }
}

void TakeButtonChange(int button, bool down) {
    if (!IsButton(button)) return;
    if (down) {
        buttonDown[button] = true;
        pressedAt[button] = batchMicros;
        pressedInFrame[button] = framesShown;
        releaseWaiting[button] = false;
        pressedInBatch[button] = true;
    } else if (pressedInBatch[button] && batchAfterBusyStretch) {
        buttonDown[button] = false;  // the whole click happened while nothing read input
        releaseWaiting[button] = false;
    } else if (buttonDown[button] && ReleaseMustWait(button)) {
        releaseWaiting[button] = true;
    } else {
        buttonDown[button] = false;
    }
}

bool ReleaseWaiting() {
    return releaseWaiting[mouseLeft] || releaseWaiting[mouseRight];
}

void CountKeyHit(int keyCode) {
    if (keyCode >= 0 && keyCode < keyCodeLimit) keyHits[keyCode]++;
}

// Whole division rounded down, also left of and above the window, where a held button keeps
// the mouse: window pixel -1 is drawing-area pixel -1 at every scale, not 0.
static int DrawingAreaPixel(int windowPixel) {
    const int quotient = windowPixel / windowScale;
    return quotient * windowScale > windowPixel ? quotient - 1 : quotient;
}

void SetMousePosition(int x, int y) {
    mouseX = DrawingAreaPixel(x);
    mouseY = DrawingAreaPixel(y);
}

void SetWindowScale(int scale) {
    windowScale = std::clamp(scale, 1, largestWindowScale);
}

void RequestClose() {
    closeRequested = true;
}

void ForgetButtons() {
    buttonDown = {};
    releaseWaiting = {};
}

void TakeFocusChange() {
    FlushKeys();
    ForgetButtons();
}

bool AnyButtonDown() {
    return buttonDown[mouseLeft] || buttonDown[mouseRight];
}

void NoteFrameShown() {
    lastAttendedMicros = CheapClockMicros();
    framesShown++;
    frameShownSinceBatch = true;
}

void ResetInputState() {
    ForgetButtons();
    pressedAt = {};
    pressedInFrame = {};
    pressedInBatch = {};
    batchAfterBusyStretch = false;
    batchMicros = 0;
    lastAttendedMicros = 0;
    attendedYet = false;
    framesShown = 0;
    frameShownSinceBatch = true;
    frameStartMicros = 0;
    waitingForRelease = false;
    windowScale = 1;
    SetMousePosition(0, 0);
    keyHits = {};
    closeRequested = false;
}

//----------------------------------------------------------------------------------
// The queries of input.h and window.h
//----------------------------------------------------------------------------------

bool MouseButtonDown(int button) {
    TakePendingEvents();
    return IsButton(button) && buttonDown[button];
}

int MouseX() {
    TakePendingEvents();
    return mouseX;
}

int MouseY() {
    TakePendingEvents();
    return mouseY;
}

// The wait shows no frame, so a quick tap's release is let through once its shortest press is
// over rather than at the end of a frame.
void WaitForRelease(int button) {
    waitingForRelease = true;
    while (MouseButtonDown(button)) {
    }
    waitingForRelease = false;
}

void FlushMouse() {
    // Clicks still waiting in the queue are taken first, so none of them comes back later.
    TakePendingEvents();
    ForgetButtons();
}

int KeyHits(int keyCode) {
    TakePendingEvents();
    if (keyCode < 0 || keyCode >= keyCodeLimit) return 0;
    const int hits = keyHits[keyCode];
    keyHits[keyCode] = 0;
    return hits;
}

void FlushKeys() {
    keyHits = {};
}

bool CloseRequested() {
    TakePendingEvents();
    const bool requested = closeRequested;
    closeRequested = false;
    return requested;
}
