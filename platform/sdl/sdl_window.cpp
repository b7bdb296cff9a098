// The real window with SDL2, at the scale asked for or the desktop's: presenting through a shared
// image of our own on X11 and through the window surface elsewhere (no GPU renderer), copying
// only the region that changed since the last present; a millisecond clock for pacing; input
// from SDL's events, taken at every query and kept by the shared input bookkeeping.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/canvas/canvas_present.h"
#include "platform/input.h"
#include "platform/input/frame_pacing.h"
#include "platform/input/input_bookkeeping.h"
#include "platform/sdl/x11_desktop_dpi.h"
#include "platform/sdl/x11_shm_present.h"
#include "platform/window.h"
#include "platform/window_scale/scale_choice.h"
#include "platform/window_scale/scaled_present.h"

static SDL_Window* window = nullptr;
static int scale = 1;
static bool presentWholeWindow = true;  // after opening and on every expose
static bool shmPresent = false;         // presenting through x11_shm_present.cpp
// The window surface the canvas was handed (nullptr: none yet, or it was lost with a change of
// size), and the picture of 32-bit pixels it is converted from when no row copy serves its format.
static SDL_Surface* handedSurface = nullptr;
static void* handedPixels = nullptr;
static std::vector<unsigned char> convertedFrom;

static bool mouseCaptured = false;
static bool presentedSinceTake = true;  // a frame was shown since events were last taken

// SDL starts the display with the X input method open for text input, and Xlib then parses the
// locale's compose table, a file of thousands of lines, which was most of the start-up's work.
// The program reads keys by their place and takes no text, so during SDL's start the table is
// an empty file; the user's own setting is back in place once SDL has started.
static bool StartSdlWithoutComposeTable() {
    const char* own = std::getenv("XCOMPOSEFILE");
    const std::string saved = own ? own : "";
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
    if (own) {
        setenv("XCOMPOSEFILE", saved.c_str(), 1);
    } else {
        unsetenv("XCOMPOSEFILE");
    }
    return started;
}

// The desktop's dots per inch: GDK_SCALE, the whole-number scale a user sets for GTK programs,
// when it is set; else the X desktop's Xft.dpi; else the unscaled 96.
static int DesktopDpi() {
    if (const char* gdkScale = SDL_getenv("GDK_SCALE")) {
        char* end = nullptr;
        const long asked = std::strtol(gdkScale, &end, 10);
        if (end != gdkScale && *end == '\0' && asked >= 1 && asked <= largestWindowScale * 4)
            return static_cast<int>(asked) * unscaledDpi;
    }
    if (const int dpi = X11DesktopDpi(window)) return dpi;
    return unscaledDpi;
}

bool OpenWindow(int askedScale) {
    // The window surface is all we need; keep SDL from creating a GPU renderer behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Ctrl+C and kill end the program as they end any other; SDL would turn them into a close
    // request, which the title screen does not read.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A desktop tool leaves the screen saver alone (SDL, made for games, would hold it off and
    // tell the desktop so every 30 seconds).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetMainReady();
    if (!StartSdlWithoutComposeTable()) {
        std::fprintf(stderr, "vorniska: cannot start the display: %s\n", SDL_GetError());
        return false;
    }
    std::atexit(SDL_Quit);
    // No text is typed into the program: its key presses need no input method.
    SDL_StopTextInput();
    // Made hidden, so that the desktop's scale can be read from its display and the window is
    // first shown at its size.
    window = SDL_CreateWindow("vorniska", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              windowWidth, windowHeight, SDL_WINDOW_HIDDEN);
    if (!window) {
        std::fprintf(stderr, "vorniska: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    ScreenSize workArea;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) == 0)
        workArea = {usable.w, usable.h};
    scale = WindowScaleToShow(askedScale, DesktopDpi(), workArea, ScreenSize{});
    if (scale > 1) {
        SDL_SetWindowSize(window, windowWidth * scale, windowHeight * scale);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    SDL_ShowWindow(window);
    SetWindowScale(scale);
    shmPresent = StartShmPresent(window, scale);
    StartFrameSchedule(static_cast<double>(SDL_GetTicks64()));
    return true;
}

// The window surface's pixel formats that a row copy or a swap of red and blue serves. SDL's
// general conversion costs several times more per pixel.
static constexpr Uint32 bgrxFormat =
    SDL_BYTEORDER == SDL_BIG_ENDIAN ? SDL_PIXELFORMAT_BGRX8888 : SDL_PIXELFORMAT_XRGB8888;

// Hands the canvas the window surface as the window's picture, or for a format that no row copy
// serves a picture of RGBA pixels of the window's size, converted into the surface as it is
// shown.
static void HandSurface(SDL_Surface* surface) {
    const Uint32 format = surface->format->format;
    if (format == SDL_PIXELFORMAT_RGBA32 || format == SDL_PIXELFORMAT_BGRA32 ||
        format == bgrxFormat) {
        convertedFrom = {};
        PresentScaledFrom({static_cast<unsigned char*>(surface->pixels), surface->pitch,
                           format != SDL_PIXELFORMAT_RGBA32},
                          scale);
    } else {
        const int pitch = windowWidth * scale * 4;
        convertedFrom.resize(static_cast<std::size_t>(pitch) * windowHeight * scale);
        PresentScaledFrom({convertedFrom.data(), pitch, false}, scale);
    }
    handedSurface = surface;
    handedPixels = surface->pixels;
}

// Shows what changed on the canvas through the window surface, handing the canvas the surface
// first when it is new. False when there was no surface to show it in.
static bool PresentThroughSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    // A surface smaller than the window would be (a size the window manager forced) is not
    // written past its end: nothing is shown until it is the window's size again.
    if (!surface || surface->w < windowWidth * scale || surface->h < windowHeight * scale)
        return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    if (surface != handedSurface || surface->pixels != handedPixels) {
        HandSurface(surface);
        presentWholeWindow = true;
    }
    const PixelRect shown = TakeScaledChanges(presentWholeWindow);
    if (shown.width > 0 && !convertedFrom.empty()) {
        const int sourcePitch = windowWidth * scale * 4;
        SDL_ConvertPixels(shown.width, shown.height, SDL_PIXELFORMAT_RGBA32,
                          convertedFrom.data() + shown.y * sourcePitch + shown.x * 4, sourcePitch,
                          surface->format->format,
                          static_cast<unsigned char*>(surface->pixels) + shown.y * surface->pitch +
                              shown.x * surface->format->BytesPerPixel,
                          surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (shown.width > 0 && shown.height > 0) {
        const SDL_Rect update = {shown.x, shown.y, shown.width, shown.height};
        SDL_UpdateWindowSurfaceRects(window, &update, 1);
    }
    return true;
}

void Flip() {
    if (shmPresent) {
        ShmPresentChanges(presentWholeWindow);
        presentWholeWindow = false;
    } else if (PresentThroughSurface()) {
        presentWholeWindow = false;
    }

    const unsigned sleepMillis = FrameSleepMillis(static_cast<double>(SDL_GetTicks64()));
    if (sleepMillis > 0) SDL_Delay(sleepMillis);
    NoteFrameShown();
    presentedSinceTake = true;
}

// SDL's button numbers to the program's.
static int ProgramButton(Uint8 sdlButton) {
    if (sdlButton == SDL_BUTTON_LEFT) return mouseLeft;
    if (sdlButton == SDL_BUTTON_RIGHT) return mouseRight;
    return 0;
}

// The program's key code of a key, by its place on the keyboard rather than the symbol the
// layout gives it: the main row's digit keys are 1 to 9 on every layout (on a French one their
// unshifted symbols are "&", "é", ...), and both Enter keys are Enter. 0 for keys the program
// does not use.
static int ProgramKey(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return keyDigit1 + (scancode - SDL_SCANCODE_1);
    switch (scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return keyEnter;
        case SDL_SCANCODE_ESCAPE:
            return keyEscape;
        case SDL_SCANCODE_SPACE:
            return keySpace;
        default:
            return 0;
    }
}

static void TakeEventsNow();

// Takes every pending event of the window. Asking the display server costs a system call, and
// the editor asks some hundred times a frame, so within a millisecond the events already taken
// stand: a wait for a release still sees it within a millisecond or two. (The millisecond is
// the precise clock's: the coarse one ticks every few milliseconds, and a tick within a frame
// would take the events again.) The first query after a present always asks, for what came
// during the frame's sleep; after it the clock is read only at every 16th query, which is still
// well within a millisecond of the one before.
void TakePendingEvents() {
    static std::int64_t lastPumpMicros = -1000000;
    static int queriesSinceClockReading = 0;
    if (!presentedSinceTake && ++queriesSinceClockReading < 16) return;
    queriesSinceClockReading = 0;
    const std::int64_t stamp = std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
    if (!presentedSinceTake && stamp - lastPumpMicros < 1000) return;
    presentedSinceTake = false;
    lastPumpMicros = stamp;
    TakeEventsNow();
}

// The taking itself, out of line: its event on the stack has the hardened build guard the stack
// of the function that holds it, which the queries that take nothing need not pay for.
__attribute__((noinline)) static void TakeEventsNow() {
    const std::int64_t nowMicros = static_cast<std::int64_t>(SDL_GetTicks64()) * 1000;
    StartTakingEvents(nowMicros);
    // One pump, then the queue: SDL_PollEvent would ask the display server again at every call.
    // Presenting through the shared image, the connection is read once first, and when it brought
    // nothing but the image's completion, SDL is not asked (it would read twice more to find
    // nothing).
    if (!shmPresent || ShmOtherEventsWaiting()) {
        SDL_PumpEvents();
        if (shmPresent) NoteShmConnectionUsed();
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (event.type) {
            case SDL_QUIT:
                RequestClose();
                break;
            case SDL_KEYDOWN:
                if (!event.key.repeat) {
                    if (const int key = ProgramKey(event.key.keysym.scancode)) CountKeyHit(key);
                }
                break;
            case SDL_MOUSEMOTION:
                SetMousePosition(event.motion.x, event.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (const int button = ProgramButton(event.button.button)) {
                    TakeButtonChange(button, event.type == SDL_MOUSEBUTTONDOWN);
                    SetMousePosition(event.button.x, event.button.y);
                }
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    TakeFocusChange();
                } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    RequestClose();
                } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    presentWholeWindow = true;
                } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // SDL makes the window surface anew: the canvas is handed the new one.
                    presentWholeWindow = true;
                    handedSurface = nullptr;
                }
                break;
            default:
                break;
        }
    }
    // While a button is held the window keeps the mouse, so a release outside the window is
    // still seen.
    if (AnyButtonDown() != mouseCaptured) {
        mouseCaptured = AnyButtonDown();
        SDL_CaptureMouse(mouseCaptured ? SDL_TRUE : SDL_FALSE);
        if (shmPresent) NoteShmConnectionUsed();
    }
}

// A desktop window has no place beside its picture for the line.
void MirrorStatusLine(std::string_view) {}
