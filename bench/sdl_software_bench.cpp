// The idle editor screen drawn with SDL's software renderer, as a program without the canvas's
// record of repeated frames would draw it in every frame: the operations the canvas recorded for
// one editor frame replayed through SDL_CreateSoftwareRenderer, the body parts turned with
// SDL_RenderCopyEx about their top-left corners, the dummy, the rectangles and every glyph copied
// from a font texture in its colour.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "app/editor_loop.h"
#include "bench/editor_session.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_internal.h"
#include "platform/canvas/font8x16.h"

namespace {

constexpr int glyphsAcross = 128;

// The SDL objects of the comparison, made once.
struct SdlScreen {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* font = nullptr;  // glyph c at x 8 c, white where a bit is set
    std::map<const Image*, SDL_Texture*> textures;
    std::vector<DrawOp> ops;

    ~SdlScreen() {
        for (const auto& [image, texture] : textures) SDL_DestroyTexture(texture);
        if (font) SDL_DestroyTexture(font);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

// An RGBA texture of the pixels, drawn with alpha blending (the images' alpha is 0 or 255).
SDL_Texture* MakeTexture(SDL_Renderer* renderer, const std::uint8_t* pixels, int width,
                         int height) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) return nullptr;
    SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

SDL_Texture* MakeFontTexture(SDL_Renderer* renderer) {
    const int width = glyphsAcross * fontCellWidth;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * fontCellHeight * 4, 0);
    for (int c = 0; c < glyphsAcross; c++) {
        const std::uint8_t* glyph = FontGlyph(c);
        if (glyph == nullptr) continue;
        for (int y = 0; y < fontCellHeight; y++) {
            for (int x = 0; x < fontCellWidth; x++) {
                if (!(glyph[y] & (0x80u >> x))) continue;
                std::memset(
                    &pixels[(static_cast<std::size_t>(y) * width + c * fontCellWidth + x) * 4], 255,
                    4);
            }
        }
    }
    return MakeTexture(renderer, pixels.data(), width, fontCellHeight);
}

// The idle editor frame as the canvas recorded it, and SDL's objects to draw it.
bool MakeSdlScreen(SdlScreen& screen) {
    StartEditorSession(EditorInput::idle);
    if (!RunEditorPass()) return false;
    screen.ops = RecordedOperations();
    if (screen.ops.empty()) return false;
    screen.surface =
        SDL_CreateRGBSurfaceWithFormat(0, windowWidth, windowHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (screen.surface == nullptr) return false;
    screen.renderer = SDL_CreateSoftwareRenderer(screen.surface);
    if (screen.renderer == nullptr) return false;
    screen.font = MakeFontTexture(screen.renderer);
    if (screen.font == nullptr) return false;
    for (const DrawOp& op : screen.ops) {
        if (!op.image || screen.textures.count(op.image.get())) continue;
        SDL_Texture* texture = MakeTexture(screen.renderer, op.image->pixels.data(),
                                           op.image->width, op.image->height);
        if (texture == nullptr) return false;
        screen.textures[op.image.get()] = texture;
    }
    return true;
}

void DrawTextSdl(const SdlScreen& screen, const DrawOp& op) {
    SDL_SetTextureColorMod(screen.font, op.colour[0], op.colour[1], op.colour[2]);
    SDL_Rect dst = {static_cast<int>(std::floor(op.p[0] + 0.5)),
                    static_cast<int>(std::floor(op.p[1] + 0.5)), fontCellWidth, fontCellHeight};
    for (unsigned char c : op.text) {
        if (FontGlyph(c) == nullptr) continue;
        const SDL_Rect src = {c * fontCellWidth, 0, fontCellWidth, fontCellHeight};
        SDL_RenderCopy(screen.renderer, screen.font, &src, &dst);
        dst.x += fontCellWidth;
    }
}

// One frame: clear, every operation, and the renderer flushed so that every pixel is drawn.
void DrawFrameSdl(const SdlScreen& screen) {
    SDL_Renderer* renderer = screen.renderer;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const DrawOp& op : screen.ops) {
        switch (op.kind) {
            case OpKind::text:
                DrawTextSdl(screen, op);
                break;
            case OpKind::rect: {
                SDL_SetRenderDrawColor(renderer, op.colour[0], op.colour[1], op.colour[2], 255);
                const SDL_FRect rect = {static_cast<float>(op.p[0]), static_cast<float>(op.p[1]),
                                        static_cast<float>(op.p[2]), static_cast<float>(op.p[3])};
                SDL_RenderFillRectF(renderer, &rect);
                break;
            }
            case OpKind::line:
                SDL_SetRenderDrawColor(renderer, op.colour[0], op.colour[1], op.colour[2], 255);
                SDL_RenderDrawLineF(renderer, static_cast<float>(op.p[0]),
                                    static_cast<float>(op.p[1]), static_cast<float>(op.p[2]),
                                    static_cast<float>(op.p[3]));
                break;
            case OpKind::image:
            case OpKind::stretched: {
                SDL_Texture* texture = screen.textures.at(op.image.get());
                SDL_SetTextureColorMod(texture, op.colour[0], op.colour[1], op.colour[2]);
                const bool stretched = op.kind == OpKind::stretched;
                const SDL_FRect dst = {static_cast<float>(op.p[0]), static_cast<float>(op.p[1]),
                                       static_cast<float>(stretched ? op.p[2] : op.image->width),
                                       static_cast<float>(stretched ? op.p[3] : op.image->height)};
                const SDL_FPoint corner = {0, 0};
                SDL_RenderCopyExF(renderer, texture, nullptr, &dst, stretched ? 0.0 : op.rotation,
                                  &corner, SDL_FLIP_NONE);
                break;
            }
        }
    }
    SDL_RenderFlush(renderer);
}

void BM_EditorFrame_SDLSoftware(benchmark::State& state) {
    SdlScreen screen;
    if (!MakeSdlScreen(screen)) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    for (auto _ : state) {
        DrawFrameSdl(screen);
        benchmark::DoNotOptimize(screen.surface->pixels);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EditorFrame_SDLSoftware);

}  // namespace
