// Key hits, button states, quick taps, the mouse position and the close request, once for every
// back end.
#include "platform/input/input_bookkeeping.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <limits>

#include "platform/input.h"
#include "platform/window.h"

// A button counts as down for at least this long after its press, so a quick tap, pressed and
// released between two frames' queries, is still seen by the frame that follows.
static constexpr std::int64_t shortestPressMicros = 10000;
// A stretch without reading input longer than this is the program being busy (a playback, an
// export, a pause), not the editor's wait between two frames.
static constexpr std::int64_t busyStretchMicros = 1000000 / framesPerSecond;
static constexpr int keyCodeLimit = 512;  // key codes used by the program are all ASCII

static std::array<bool, 3> buttonDown{};  // indexed by mouseLeft, mouseRight
static std::array<std::int64_t, 3> pressedAt{};
static std::array<std::int64_t, 3> releaseDueAt{};  // 0: no release waiting
static std::array<bool, 3> pressedInBatch{};
static bool batchAfterBusyStretch = false;
// The last input read or shown frame, on CheapClockMicros.
static std::int64_t lastAttendedMicros = 0;
static bool attendedYet = false;
static int mouseX = 0;
static int mouseY = 0;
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

void StartTakingEvents(std::int64_t nowMicros) {
    const std::int64_t now = CheapClockMicros();
    batchAfterBusyStretch = attendedYet && now - lastAttendedMicros > busyStretchMicros;
    lastAttendedMicros = now;
    attendedYet = true;
    pressedInBatch = {};
    // Most batches come with no quick tap waiting for its release.
    if ((releaseDueAt[mouseLeft] | releaseDueAt[mouseRight]) == 0) return;
    for (int button : {mouseLeft, mouseRight}) {
        if (releaseDueAt[button] != 0 && nowMicros >= releaseDueAt[button]) {
            buttonDown[button] = false;
            releaseDueAt[button] = 0;
        }
    }
}

void TakeButtonChange(int button, bool down, std::int64_t nowMicros) {
    if (!IsButton(button)) return;
    if (down) {
        buttonDown[button] = true;
        pressedAt[button] = nowMicros;
        releaseDueAt[button] = 0;
        pressedInBatch[button] = true;
    } else if (pressedInBatch[button] && batchAfterBusyStretch) {
        buttonDown[button] = false;  // the whole click happened while nothing read input
        releaseDueAt[button] = 0;
    } else if (nowMicros < pressedAt[button] + shortestPressMicros) {
        releaseDueAt[button] = pressedAt[button] + shortestPressMicros;
    } else {
        buttonDown[button] = false;
    }
}

std::int64_t ReleaseDueMicros() {
    // Most queries come with no release waiting.
    if ((releaseDueAt[mouseLeft] | releaseDueAt[mouseRight]) == 0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    std::int64_t due = std::numeric_limits<std::int64_t>::max();
    for (int button : {mouseLeft, mouseRight}) {
        if (releaseDueAt[button] != 0) due = std::min(due, releaseDueAt[button]);
    }
    return due;
}

void CountKeyHit(int keyCode) {
    if (keyCode >= 0 && keyCode < keyCodeLimit) keyHits[keyCode]++;
}

void SetMousePosition(int x, int y) {
    mouseX = x;
    mouseY = y;
}

void RequestClose() {
    closeRequested = true;
}

void ForgetButtons() {
    buttonDown = {};
    releaseDueAt = {};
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
}

void ResetInputState() {
    ForgetButtons();
    pressedInBatch = {};
    batchAfterBusyStretch = false;
    attendedYet = false;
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
