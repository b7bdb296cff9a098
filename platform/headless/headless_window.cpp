// The headless back end: no window, input from a script of timed events, a virtual clock that
// moves on at each flip and by a microsecond at each input query.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "platform/canvas.h"
#include "platform/headless/headless_script.h"
#include "platform/input.h"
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

static std::array<bool, 3> buttonDown{};
// As on the real window, a button counts as down for at least this long after its press.
static constexpr std::int64_t shortestPressMicros = 10000;
static std::array<std::int64_t, 3> pressedAt{};
static std::array<std::int64_t, 3> releaseDueAt{};  // 0: no release waiting
static int mouseX = 0;
static int mouseY = 0;
static std::map<int, int> keyHits;
static bool closeRequested = false;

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
    buttonDown = {};
    releaseDueAt = {};
    mouseX = 0;
    mouseY = 0;
    keyHits.clear();
    closeRequested = false;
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

bool OpenWindow() {
    return windowAvailable;
}

void Flip() {
    TakeChangedRect();  // keeps the canvas's change tracking as the real window sees it
    if (clockMicros < nextFrameMicros)
        clockMicros = static_cast<std::int64_t>(std::ceil(nextFrameMicros));
    nextFrameMicros = clockMicros + frameMicros;
    flips++;
    if (flipObserver) flipObserver(flips);
}

static void ForgetButtons() {
    buttonDown = {};
    releaseDueAt = {};
}

void FlushKeys() {
    keyHits.clear();
}

// Applies one scripted event to the input state.
static void Apply(const ScriptEvent& event) {
    switch (event.kind) {
        case ScriptEvent::Kind::mouseMove:
            mouseX = event.x;
            mouseY = event.y;
            break;
        case ScriptEvent::Kind::buttonDown:
        case ScriptEvent::Kind::buttonUp:
            if (event.code != mouseLeft && event.code != mouseRight) break;
            if (event.kind == ScriptEvent::Kind::buttonDown) {
                buttonDown[event.code] = true;
                pressedAt[event.code] = clockMicros;
                releaseDueAt[event.code] = 0;
            } else if (clockMicros < pressedAt[event.code] + shortestPressMicros) {
                releaseDueAt[event.code] = pressedAt[event.code] + shortestPressMicros;
            } else {
                buttonDown[event.code] = false;
            }
            break;
        case ScriptEvent::Kind::keyHit:
            keyHits[event.code]++;
            break;
        case ScriptEvent::Kind::closeRequest:
            closeRequested = true;
            break;
        case ScriptEvent::Kind::focusChange:
            FlushKeys();
            ForgetButtons();
            break;
        case ScriptEvent::Kind::call:
            if (event.call) event.call();
            break;
    }
}

// An input query: time moves on by a microsecond and every event that is due is applied.
static void PumpEvents() {
    clockMicros++;
    for (int button : {mouseLeft, mouseRight}) {
        if (releaseDueAt[button] != 0 && clockMicros >= releaseDueAt[button]) {
            buttonDown[button] = false;
            releaseDueAt[button] = 0;
        }
    }
    while (nextEvent < script.size() && script[nextEvent].timeMicros <= clockMicros) {
        Apply(script[nextEvent++]);
    }
    const std::int64_t lastTime = script.empty() ? 0 : script.back().timeMicros;
    if (!endOfScriptDone && nextEvent == script.size() &&
        clockMicros > lastTime + endOfScriptMicros) {
        endOfScriptDone = true;
        ForgetButtons();
        keyHits[keyEnter]++;
        keyHits[keyEscape]++;
        closeRequested = true;
    }
}

void FlushMouse() {
    PumpEvents();
    ForgetButtons();
}

bool MouseButtonDown(int button) {
    PumpEvents();
    return (button == mouseLeft || button == mouseRight) && buttonDown[button];
}

int MouseX() {
    PumpEvents();
    return mouseX;
}

int MouseY() {
    PumpEvents();
    return mouseY;
}

int KeyHits(int keyCode) {
    PumpEvents();
    auto it = keyHits.find(keyCode);
    if (it == keyHits.end()) return 0;
    const int hits = it->second;
    keyHits.erase(it);
    return hits;
}

bool CloseRequested() {
    PumpEvents();
    const bool requested = closeRequested;
    closeRequested = false;
    return requested;
}
