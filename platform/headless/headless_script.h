// The headless back end's script: timed input events on a virtual clock, for scenario tests and
// benchmarks. The clock moves on at each flip (to the next frame's time) and by one microsecond at
// each input query, so a busy wait for a release ends when the script releases the button.
// When the script has run out and a further two seconds of virtual time have passed, every button
// is let go, Enter and Escape are hit and a close request is made, so a scenario that forgets to
// end cannot hang. Whether a click came while the program was busy (a playback, an export) is
// judged on the real clock, as on the real window: the virtual clock does not see the counting
// pauses, which take real time.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/input.h"

struct ScriptEvent {
    enum class Kind {
        mouseMove,
        buttonDown,
        buttonUp,
        keyHit,
        closeRequest,
        focusChange,
        call,
        stall
    };
    Kind kind = Kind::mouseMove;
    std::int64_t timeMicros = 0;  // applied at the first input query at or after this time
    int x = 0;                    // mouseMove
    int y = 0;
    int code = 0;  // buttonDown / buttonUp: the button; keyHit: the key code; stall: microseconds
    std::function<void()> call;  // call: run inside the program, e.g. to inspect or set state
};

// Builds a script with frame-based times: frame n starts at n / 60 s of virtual time.
class InputScript {
public:
    InputScript& AtFrame(int frame);          // later events happen at the start of that frame
    InputScript& AfterMillis(double millis);  // later events happen this much later
    InputScript& Move(int x, int y);
    InputScript& Move(ScreenPoint at);
    InputScript& Press(int button);
    InputScript& Release(int button);
    InputScript& Key(int keyCode);
    InputScript& Close();
    InputScript& FocusChange();
    InputScript& Call(std::function<void()> call);
    // The mouse to the point and the button pressed there at the start of `frame`, let go at the
    // start of frame + frames: held for that many editor passes.
    InputScript& Hold(int frame, int frames, ScreenPoint at, int button = mouseLeft);
    // A click: held for one pass.
    InputScript& Click(int frame, ScreenPoint at, int button = mouseLeft);
    // A quick tap: pressed at the start of `frame` and let go `heldMillis` later, before the
    // next pass.
    InputScript& Tap(int frame, ScreenPoint at, double heldMillis, int button = mouseLeft);
    // The program is held up this long just there, as a busy machine stretches a frame: the
    // virtual clock jumps on.
    InputScript& Stall(double millis);
    std::vector<ScriptEvent> events;

private:
    std::int64_t time = 0;
};

// Replaces the script and resets the virtual clock, the input state and the flip count.
void SetInputScript(const InputScript& script);
// Called after every flip with the number of flips so far (1 for the first).
void SetFlipObserver(std::function<void(int flips)> observer);
int FlipCount();
// The window that a test asked to be unavailable: OpenWindow then fails.
void SetWindowAvailable(bool available);
// The scale the last OpenWindow was asked for (desktopWindowScale when none was): headless,
// nothing is shown at it.
int OpenedWindowScale();
