// The headless back end: no window, input from a script of timed events, a virtual clock that
// moves on at each flip and by a microsecond at each input query. The input state itself is the
// shared bookkeeping's, as on the real window.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/canvas/canvas_present.h"
#include "platform/headless/headless_script.h"
#include "platform/input.h"
#include "platform/input/input_bookkeeping.h"
#include "platform/window.h"

static constexpr double frameMicros = 1000000.0 / framesPerSecond;
// How long after the last scripted event the script lets go of everything and closes.
static constexpr std::int64_t endOfScriptMicros = 2000000;

static std::vector<ScriptEvent> script;
static std::size_t nextEvent = 0;
static bool endOfScriptDone = false;
static std::int64_t clockMicros = 0;
static double nextFrameMicros = frameMicros;
static int flips = 0;
static std::function<void(int)> flipObserver;
static bool windowAvailable = true;
static bool flippedSinceBatch = true;  // no batch was opened since the last flip
static int queriesSinceBatch = 0;
static std::int64_t nextDueMicros = 0;  // the clock time of the script's next event or its end
static bool releaseWaiting = false;     // a quick tap's release waits in the input state

// When the script has something for a query next: its next event, else the end of the script.
static void NoteNextDue() {
    if (nextEvent < script.size()) {
        nextDueMicros = script[nextEvent].timeMicros;
    } else if (!endOfScriptDone) {
        nextDueMicros = (script.empty() ? 0 : script.back().timeMicros) + endOfScriptMicros + 1;
    } else {
        nextDueMicros = std::numeric_limits<std::int64_t>::max();
    }
}
static int openedScale = desktopWindowScale;

InputScript& InputScript::AtFrame(int frame) {
    time = static_cast<std::int64_t>(std::floor(frame * frameMicros));
    return *this;
}

InputScript& InputScript::AfterMillis(double millis) {
    time += static_cast<std::int64_t>(std::llround(millis * 1000.0));
    return *this;
}

InputScript& InputScript::Move(int x, int y) {
    events.push_back({ScriptEvent::Kind::mouseMove, time, x, y, 0, {}});
    return *this;
}

InputScript& InputScript::Move(ScreenPoint at) {
    return Move(at.x, at.y);
}

InputScript& InputScript::Press(int button) {
    events.push_back({ScriptEvent::Kind::buttonDown, time, 0, 0, button, {}});
    return *this;
}

InputScript& InputScript::Release(int button) {
    events.push_back({ScriptEvent::Kind::buttonUp, time, 0, 0, button, {}});
    return *this;
}

InputScript& InputScript::Key(int keyCode) {
    events.push_back({ScriptEvent::Kind::keyHit, time, 0, 0, keyCode, {}});
    return *this;
}

InputScript& InputScript::Close() {
    events.push_back({ScriptEvent::Kind::closeRequest, time, 0, 0, 0, {}});
    return *this;
}

InputScript& InputScript::FocusChange() {
    events.push_back({ScriptEvent::Kind::focusChange, time, 0, 0, 0, {}});
    return *this;
}

InputScript& InputScript::Call(std::function<void()> call) {
    events.push_back({ScriptEvent::Kind::call, time, 0, 0, 0, std::move(call)});
    return *this;
}

InputScript& InputScript::Hold(int frame, int frames, ScreenPoint at, int button) {
    return AtFrame(frame).Move(at).Press(button).AtFrame(frame + frames).Release(button);
}

InputScript& InputScript::Click(int frame, ScreenPoint at, int button) {
    return Hold(frame, 1, at, button);
}

InputScript& InputScript::Tap(int frame, ScreenPoint at, double heldMillis, int button) {
    return AtFrame(frame).Move(at).Press(button).AfterMillis(heldMillis).Release(button);
}

InputScript& InputScript::Stall(double millis) {
    const int micros = static_cast<int>(std::lround(millis * 1000.0));
    events.push_back({ScriptEvent::Kind::stall, time, 0, 0, micros, {}});
    return *this;
}

void SetInputScript(const InputScript& input) {
    script = input.events;
    std::stable_sort(script.begin(), script.end(), [](const ScriptEvent& a, const ScriptEvent& b) {
        return a.timeMicros < b.timeMicros;
    });
    nextEvent = 0;
    endOfScriptDone = false;
    clockMicros = 0;
    nextFrameMicros = frameMicros;
    flips = 0;
    flippedSinceBatch = true;
    queriesSinceBatch = 0;
    NoteNextDue();
    ResetInputState();
    releaseWaiting = ReleaseWaiting();
}

void SetFlipObserver(std::function<void(int flips)> observer) {
    flipObserver = std::move(observer);
}

int FlipCount() {
    return flips;
}

void SetWindowAvailable(bool available) {
    windowAvailable = available;
}

bool OpenWindow(int scale) {
    openedScale = scale;
    return windowAvailable;
}

int OpenedWindowScale() {
    return openedScale;
}

void Flip() {
    TakeChangedRect();  // keeps the canvas's change tracking as the real window sees it
    if (clockMicros < nextFrameMicros)
        clockMicros = static_cast<std::int64_t>(std::ceil(nextFrameMicros));
    nextFrameMicros = clockMicros + frameMicros;
    flips++;
    NoteFrameShown();
    flippedSinceBatch = true;
    if (flipObserver) flipObserver(flips);
}

// Applies one scripted event to the input state.
static void Apply(const ScriptEvent& event) {
    switch (event.kind) {
        case ScriptEvent::Kind::mouseMove:
            SetMousePosition(event.x, event.y);
            break;
        case ScriptEvent::Kind::buttonDown:
        case ScriptEvent::Kind::buttonUp:
            TakeButtonChange(event.code, event.kind == ScriptEvent::Kind::buttonDown);
            break;
        case ScriptEvent::Kind::keyHit:
            CountKeyHit(event.code);
            break;
        case ScriptEvent::Kind::closeRequest:
            RequestClose();
            break;
        case ScriptEvent::Kind::focusChange:
            TakeFocusChange();
            break;
        case ScriptEvent::Kind::call:
            if (event.call) event.call();
            break;
        case ScriptEvent::Kind::stall:
            clockMicros += event.code;
            break;
    }
}

static void TakeDueEvents();

// An input query: time moves on by a microsecond and every event that is due is applied, as
// one batch.
void TakePendingEvents() {
    clockMicros++;
    // Most queries come before the next event is due. Between events a batch is opened at the
    // first query after a flip, at every query while a quick tap's release waits (so it comes at
    // the query the input rules say), and at every 16th query, as the real window opens one at
    // most once a millisecond.
    const bool eventDue = clockMicros >= nextDueMicros;
    if (!eventDue && !flippedSinceBatch && !releaseWaiting && ++queriesSinceBatch < 16) return;
    queriesSinceBatch = 0;
    flippedSinceBatch = false;
    StartTakingEvents(clockMicros);
    if (eventDue) TakeDueEvents();
    // A release only starts to wait in a batch; one that the program flushes in between only
    // makes batches come until the next.
    releaseWaiting = ReleaseWaiting();
}

// Applies the script's events that are due, and the end of the script once it is due.
static void TakeDueEvents() {
    while (nextEvent < script.size() && script[nextEvent].timeMicros <= clockMicros) {
        Apply(script[nextEvent++]);
    }
    const std::int64_t lastTime = script.empty() ? 0 : script.back().timeMicros;
    if (!endOfScriptDone && nextEvent == script.size() &&
        clockMicros > lastTime + endOfScriptMicros) {
        endOfScriptDone = true;
        ForgetButtons();
        CountKeyHit(keyEnter);
        CountKeyHit(keyEscape);
        RequestClose();
    }
    NoteNextDue();
}

// Nothing outside the canvas to show the line in.
void MirrorStatusLine(std::string_view) {}
