// The least an SDL program of the editor's kind costs: the same window, opened the same way (the
// window surface, no GPU renderer), shown once, then 60 frames a second that take the window's
// events and sleep until the next frame's time, drawing nothing. tools/measure_cpu runs it beside
// vorniska to show what the program costs on top of merely being there.
//
// With --present X Y WIDTH HEIGHT it also shows that rectangle anew in every frame, its pixels
// changed (a plain fill of the canvas) and presented the way vorniska presents what changed
// (through its own shared image on X11, else SDL's window surface): what showing a figure that
// moves in every frame costs before anything is drawn.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/canvas/canvas.h"
#include "platform/sdl/x11_shm_present.h"

// Fills the rectangle with a grey that changes from frame to frame and presents it.
static void PresentChangedRect(SDL_Window* window, bool shared, const SDL_Rect& rect,
                               unsigned frame) {
    const int grey = static_cast<int>(frame & 255);
    if (shared) {
        SetColour(grey, grey, grey);
        DrawFilledRect(rect.x, rect.y, rect.w, rect.h);
        ShmPresentChanges(false);
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, grey, grey, grey));
    SDL_UpdateWindowSurfaceRects(window, &rect, 1);
}

int main(int argc, char** argv) {
    SDL_Rect presented = {0, 0, 0, 0};
    if (argc == 6 && std::strcmp(argv[1], "--present") == 0) {
        presented = {std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                     std::atoi(argv[5])};
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: bare_sdl_loop [--present X Y WIDTH HEIGHT]\n");
        return 2;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_sdl_loop: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare SDL loop", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 1022, 720, 0);
    if (window == nullptr) {
        std::fprintf(stderr, "bare_sdl_loop: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    const bool shared = presented.w > 0 && StartShmPresent(window);
    if (shared) {
        ShmPresentChanges(true);
    } else if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(window);
    }
    constexpr double frameMillis = 1000.0 / 60;
    double nextFrame = static_cast<double>(SDL_GetTicks64()) + frameMillis;
    bool running = true;
    for (unsigned frame = 0; running; frame++) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
        }
        if (presented.w > 0 && presented.h > 0) {
            PresentChangedRect(window, shared, presented, frame);
        }
        const double now = static_cast<double>(SDL_GetTicks64());
        double frameStart = now;
        if (now < nextFrame) {
            SDL_Delay(static_cast<Uint32>(std::ceil(nextFrame - now)));
            frameStart = nextFrame;
        }
        nextFrame = frameStart + frameMillis;
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
