// The real window with SDL2: presenting through the window surface (no GPU renderer), copying only
// the region that changed since the last present; a millisecond clock for pacing; input from
// SDL's events, taken at every query.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdio>

#include "platform/canvas.h"
#include "platform/input.h"
#include "platform/window.h"

static SDL_Window* window = nullptr;
static bool presentWholeWindow = true;  // after opening and on every expose
static double nextFrameMillis = 0;

static std::array<bool, 3> buttonDown{};  // indexed by mouseLeft, mouseRight
// A button counts as down for at least this long after its press, so a quick tap, pressed and
// released between two frames' queries, is still seen by the frame that follows.
static constexpr Uint64 shortestPressMillis = 10;
static std::array<Uint64, 3> pressedAt{};
static std::array<Uint64, 3> releaseDueAt{};  // 0: no release waiting
static int mouseX = 0;
static int mouseY = 0;
static constexpr int keyCodeLimit = 512;  // key codes used by the program are all ASCII
static std::array<int, keyCodeLimit> keyHits{};
static bool closeRequested = false;

bool OpenWindow() {
    // The window surface is all we need; keep SDL from creating a GPU renderer behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Ctrl+C and kill end the program as they end any other; SDL would turn them into a close
    // request, which the title screen does not read.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "vorniska: cannot start the display: %s\n", SDL_GetError());
        return false;
    }
    std::atexit(SDL_Quit);
    window = SDL_CreateWindow("vorniska", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              windowWidth, windowHeight, 0);
    if (!window) {
        std::fprintf(stderr, "vorniska: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    nextFrameMillis = static_cast<double>(SDL_GetTicks64()) + 1000.0 / framesPerSecond;
    return true;
}

// Copies a rectangle of the canvas to the window surface and shows it.
static void PresentRect(PixelRect rect) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const int sourcePitch = windowWidth * 4;
    const unsigned char* source = CanvasPixels() + rect.y * sourcePitch + rect.x * 4;
    unsigned char* target = static_cast<unsigned char*>(surface->pixels) + rect.y * surface->pitch +
                            rect.x * surface->format->BytesPerPixel;
    SDL_ConvertPixels(rect.width, rect.height, SDL_PIXELFORMAT_RGBA32, source, sourcePitch,
                      surface->format->format, target, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    const SDL_Rect update = {rect.x, rect.y, rect.width, rect.height};
    SDL_UpdateWindowSurfaceRects(window, &update, 1);
}

void Flip() {
    PixelRect changed = TakeChangedRect();
    if (presentWholeWindow) {
        changed = {0, 0, windowWidth, windowHeight};
        presentWholeWindow = false;
    }
    if (changed.width > 0 && changed.height > 0) PresentRect(changed);

    // Sleep until this frame's time; after a late frame start the schedule afresh.
    const double now = static_cast<double>(SDL_GetTicks64());
    double frameStart = now;
    if (now < nextFrameMillis) {
        SDL_Delay(static_cast<Uint32>(std::ceil(nextFrameMillis - now)));
        frameStart = nextFrameMillis;
    }
    nextFrameMillis = frameStart + 1000.0 / framesPerSecond;
}

// SDL's button numbers to the program's.
static int ProgramButton(Uint8 sdlButton) {
    if (sdlButton == SDL_BUTTON_LEFT) return mouseLeft;
    if (sdlButton == SDL_BUTTON_RIGHT) return mouseRight;
    return 0;
}

// Whether any button is down, to capture the mouse while one is held.
static bool AnyButtonDown() {
    return buttonDown[mouseLeft] || buttonDown[mouseRight];
}

// Every button counts as up until it is pressed again.
static void ForgetButtons() {
    buttonDown = {};
    releaseDueAt = {};
    SDL_CaptureMouse(SDL_FALSE);
}

void FlushKeys() {
    keyHits = {};
}

// Takes every pending event of the window. Asking the display server costs a system call, and
// the editor asks some forty times a frame, so within one millisecond the events already taken
// stand: a wait for a release still sees it within a millisecond.
static void PumpEvents() {
    static Uint64 lastPumpMillis = ~Uint64{0};
    const Uint64 now = SDL_GetTicks64();
    if (now == lastPumpMillis) return;
    lastPumpMillis = now;
    for (int button : {mouseLeft, mouseRight}) {
        if (releaseDueAt[button] != 0 && now >= releaseDueAt[button]) {
            buttonDown[button] = false;
            releaseDueAt[button] = 0;
        }
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                closeRequested = true;
                break;
            case SDL_KEYDOWN:
                if (!event.key.repeat && event.key.keysym.sym >= 0 &&
                    event.key.keysym.sym < keyCodeLimit) {
                    keyHits[event.key.keysym.sym]++;
                }
                break;
            case SDL_MOUSEMOTION:
                mouseX = event.motion.x;
                mouseY = event.motion.y;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (const int button = ProgramButton(event.button.button)) {
                    if (event.type == SDL_MOUSEBUTTONDOWN) {
                        buttonDown[button] = true;
                        pressedAt[button] = now;
                        releaseDueAt[button] = 0;
                    } else if (now < pressedAt[button] + shortestPressMillis) {
                        releaseDueAt[button] = pressedAt[button] + shortestPressMillis;
                    } else {
                        buttonDown[button] = false;
                    }
                    mouseX = event.button.x;
                    mouseY = event.button.y;
                    // While a button is held the window keeps the mouse, so a release outside
                    // the window is still seen.
                    SDL_CaptureMouse(AnyButtonDown() ? SDL_TRUE : SDL_FALSE);
                }
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    FlushKeys();
                    ForgetButtons();
                } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    closeRequested = true;
                } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                           event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    presentWholeWindow = true;
                }
                break;
            default:
                break;
        }
    }
}

void FlushMouse() {
    // Clicks still waiting in the queue are taken first, so none of them comes back later.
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
    if (keyCode < 0 || keyCode >= keyCodeLimit) return 0;
    const int hits = keyHits[keyCode];
    keyHits[keyCode] = 0;
    return hits;
}

bool CloseRequested() {
    PumpEvents();
    const bool requested = closeRequested;
    closeRequested = false;
    return requested;
}
