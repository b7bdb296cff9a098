// Key hits, button states, quick taps, the mouse position and the close request, once for every
// back end, and the wait for a button's release on whichever back end is linked.
#include "platform/input/input_bookkeeping.h"

#include <algorithm>
#include <array>

#include "platform/input.h"
#include "platform/window.h"

// A button counts as down until the end of the frame whose queries took the press. A frame's
// first batch comes before every control it asks about, so a quick tap taken there, pressed and
// released between two frames, is seen by all of them, in that frame only, however long a busy
// machine makes it or the frames around it. A press taken later in a frame is seen only by the
// controls asked after it, so it counts as down for at least this long too: a frame that starts
// within this time of the press sees it as well.
static constexpr std::int64_t shortestLatePressMicros = 10000;
// A loop that shows no frame while it reads input sees a tap's release this long after the
// frame began at the latest; a wait for the release sees it after a late press's shortest time.
static constexpr std::int64_t longestTapMicros = 50000;
static constexpr int keyCodeLimit = 512;  // key codes used by the program are all ASCII

static std::array<bool, 3> buttonDown{};  // indexed by mouseLeft, mouseRight
static std::array<std::int64_t, 3> pressedAt{};
static std::array<std::int64_t, 3> pressedInFrame{};  // the framesShown of the press
static std::array<bool, 3> releaseWaiting{};
static std::array<bool, 3> pressedLateInFrame{};  // taken after its frame's first batch
static std::array<bool, 3> pressedInBatch{};
// Whether a busy step ran since the last batch was taken, and whether the open batch follows one.
static bool busyStepSinceBatch = false;
static bool batchAfterBusyStep = false;
// When the open batch of events was taken, on the back end's clock: every button change in it
// counts as made then.
static std::int64_t batchMicros = 0;
// Frames shown so far, and when the first batch after the last one was taken (the back end's
// clock): where the frame the program is drawing began.
static std::int64_t framesShown = 0;
static bool frameShownSinceBatch = true;
static bool batchStartsFrame = true;
static std::int64_t frameStartMicros = 0;
static bool waitingForRelease = false;  // inside WaitForRelease, which shows no frame
static int mouseX = 0;
static int mouseY = 0;
static int windowScale = 1;
static std::array<int, keyCodeLimit> keyHits{};
static bool closeRequested = false;

static bool IsButton(int button) {
    return button == mouseLeft || button == mouseRight;
}

// Whether a quick tap's release must wait, so the press is still seen as down: until the frame
// that took it has ended (or gone on far too long), and a late press's shortest time is over.
static bool ReleaseMustWait(int button) {
    if (pressedLateInFrame[button] && batchMicros < pressedAt[button] + shortestLatePressMicros)
        return true;
    return !waitingForRelease && pressedInFrame[button] == framesShown &&
           batchMicros - frameStartMicros < longestTapMicros;
}

void StartTakingEvents(std::int64_t nowMicros) {
    batchMicros = nowMicros;
    batchStartsFrame = frameShownSinceBatch;
    if (frameShownSinceBatch) {
        frameStartMicros = nowMicros;
        frameShownSinceBatch = false;
    }
    batchAfterBusyStep = busyStepSinceBatch;
    busyStepSinceBatch = false;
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
        pressedLateInFrame[button] = !batchStartsFrame;
        releaseWaiting[button] = false;
        pressedInBatch[button] = true;
    } else if (pressedInBatch[button] && batchAfterBusyStep) {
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

void NoteBusyStep() {
    busyStepSinceBatch = true;
}

void NoteFrameShown() {
    framesShown++;
    frameShownSinceBatch = true;
}

void ResetInputState() {
    ForgetButtons();
    pressedAt = {};
    pressedInFrame = {};
    pressedLateInFrame = {};
    pressedInBatch = {};
    busyStepSinceBatch = false;
    batchAfterBusyStep = false;
    batchMicros = 0;
    framesShown = 0;
    frameShownSinceBatch = true;
    batchStartsFrame = true;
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

// The wait shows no frame, so a quick tap's release is let through at once (after a late press's
// shortest time) rather than at the end of a frame.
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
