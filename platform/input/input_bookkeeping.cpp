// Key hits, button states, quick taps, the mouse position and the close request, once for every
// back end, and the wait for a button's release on whichever back end is linked.
#include "platform/input/input_bookkeeping.h"

#include <algorithm>
#include <array>

#include "platform/input.h"
#include "platform/window.h"

// A press counts from the first batch of a frame, which comes before every control the frame
// asks about, and a quick tap, pressed and released between two frames, stays down until that
// frame ends, however long a busy machine makes it or the frames around it: every control sees
// it in that frame, once. A press taken during a frame's pass, after some controls were asked,
// is held back to the next frame's first batch, its release with it if that came meanwhile.
// On a machine under heavy load a frame's pass can take a third of a second, and the controls
// it asks about late still see the tap. Only a frame held up for longer than this lets the
// release through before the frame ends, so a loop that read input without ever showing a frame
// would not keep a tap down for ever.
static constexpr std::int64_t longestTapMicros = 1000000;
static constexpr int keyCodeLimit = 512;  // key codes used by the program are all ASCII

static std::array<bool, 3> buttonDown{};  // indexed by mouseLeft, mouseRight
static std::array<std::int64_t, 3> pressedInFrame{};  // the framesShown of the press
static std::array<bool, 3> releaseWaiting{};
static std::array<bool, 3> pressedInBatch{};
// A press taken during a frame's pass, and whether its release came too, until the next frame.
static std::array<bool, 3> pressHeldBack{};
static std::array<bool, 3> releaseHeldBack{};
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
// that took it has ended (or gone on far too long).
static bool ReleaseMustWait(int button) {
    return !waitingForRelease && pressedInFrame[button] == framesShown &&
           batchMicros - frameStartMicros < longestTapMicros;
}

static void ShowPress(int button) {
    buttonDown[button] = true;
    pressedInFrame[button] = framesShown;
    releaseWaiting[button] = false;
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
    if (ReleaseWaiting()) {
        for (int button : {mouseLeft, mouseRight}) {
            if (releaseWaiting[button] && !ReleaseMustWait(button)) {
                buttonDown[button] = false;
                releaseWaiting[button] = false;
            }
        }
    }
    if (!batchStartsFrame) return;
    for (int button : {mouseLeft, mouseRight}) {
        if (!pressHeldBack[button]) continue;
        ShowPress(button);
        releaseWaiting[button] = releaseHeldBack[button];
        pressHeldBack[button] = false;
        releaseHeldBack[button] = false;
    }
}

void TakeButtonChange(int button, bool down) {
    if (!IsButton(button)) return;
    if (down) {
        pressedInBatch[button] = true;
        if (batchStartsFrame) {
            ShowPress(button);
        } else {
            pressHeldBack[button] = true;
            releaseHeldBack[button] = false;
        }
    } else if (pressedInBatch[button] && batchAfterBusyStep) {
        // The whole click happened while nothing read input.
        buttonDown[button] = false;
        releaseWaiting[button] = false;
        pressHeldBack[button] = false;
    } else if (pressHeldBack[button]) {
        releaseHeldBack[button] = true;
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
    pressHeldBack = {};
    releaseHeldBack = {};
}

void TakeFocusChange() {
    FlushKeys();
    ForgetButtons();
}

bool AnyButtonDown() {
    for (int button : {mouseLeft, mouseRight}) {
        if (buttonDown[button] || (pressHeldBack[button] && !releaseHeldBack[button])) return true;
    }
    return false;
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
    pressedInFrame = {};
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

// The wait shows no frame, so a quick tap's release is let through at once rather than at the end
// of a frame.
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
