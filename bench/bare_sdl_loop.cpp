// The least an SDL program of the editor's kind costs: the same window, opened the same way (the
// window surface, no GPU renderer), shown once, then 60 frames a second that take the window's
// events and sleep until the next frame's time, drawing nothing. tools/measure_cpu runs it beside
// vorniska to show what the program costs on top of merely being there.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cmath>
#include <cstdio>

int main() {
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
    if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(window);
    }
    constexpr double frameMillis = 1000.0 / 60;
    double nextFrame = static_cast<double>(SDL_GetTicks64()) + frameMillis;
    for (bool running = true; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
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
