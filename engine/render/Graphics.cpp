/*
 * Puts all drawing through one SDL renderer and one shared state: the current target, the last
 * known screen size, the interface colour and the optional recorder. The drawing functions do
 * nothing without a renderer or while pixel making is off; otherwise they set the SDL blend and
 * colour state they need, draw into the current target, and append a Call when a recorder is set.
 * That state is set anew per call because SDL keeps it on the renderer or texture between calls.
 * Attaching and detaching a renderer both raise the generation, so a number kept from before no
 * longer matches.
 */
#include "engine/render/Graphics.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// The renderer, target and recorder are borrowed and have to outlive their use here. The veil
// texture is owned: it is destroyed when replaced and in detachRenderer(). The screen size is the
// answer until a renderer reports its own.
struct State {
    SDL_Renderer* renderer = nullptr;
    unsigned generation = 1;
    SizeI screen{1280, 720};
    Texture* target = nullptr;
    Color gui = Color::white();
    bool pixels = true;
    bool noPixelsAhead = false;
    std::vector<Graphics::Call>* recorder = nullptr;
    // veil()'s opaque picture of one colour, as large as the largest veil so far.
    SDL_Texture* veil = nullptr;
    int veilW = 0, veilH = 0;
    Uint32 veilRgb = 0;
};
// A local static is built on first use, so code running during static initialisation can call it
// too.
State& state() {
    static State s;
    return s;
}

// Clamps before converting, as a float outside the range of a byte has no defined conversion.
// Halves round up: 0.5 gives 127.5 and so 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.0f)); }

SDL_FRect toSdl(const RectF& r) { return {r.x, r.y, r.w, r.h}; }

SDL_RendererFlip toSdl(Flip f) {
    int out = SDL_FLIP_NONE;
    if (hasFlip(f, Flip::X)) out |= SDL_FLIP_HORIZONTAL;
    if (hasFlip(f, Flip::Y)) out |= SDL_FLIP_VERTICAL;
    return static_cast<SDL_RendererFlip>(out);
}

// Callers test the recorder themselves first, so that no Call is built when nobody records; the
// test here only guards the pointer.
void record(Graphics::Call call) {
    if (auto* r = state().recorder) r->push_back(std::move(call));
}

}  // namespace

// The list stays the caller's. It must live until another one or null is set, since the drawing
// functions append to it.
void Graphics::setRecorder(std::vector<Call>* calls) { state().recorder = calls; }

// Red is in the top byte and alpha in the lowest: opaque red is 0xFF0000FF. This is the layout
// readPixels() delivers, so the two can be compared directly.
std::uint32_t packRgba(Color c) {
    return (std::uint32_t{channel(c.r)} << 24) | (std::uint32_t{channel(c.g)} << 16) |
           (std::uint32_t{channel(c.b)} << 8) | std::uint32_t{channel(c.a)};
}

// Dividing by 255 makes the round trip exact for bytes: 128 becomes about 0.502, which packRgba()
// rounds back to 128.
Color unpackRgba(std::uint32_t p) {
    return {static_cast<float>((p >> 24) & 0xFF) / 255.0f, static_cast<float>((p >> 16) & 0xFF) / 255.0f,
            static_cast<float>((p >> 8) & 0xFF) / 255.0f, static_cast<float>(p & 0xFF) / 255.0f};
}

void Graphics::attachRenderer(SDL_Renderer* renderer) {
    State& s = state();
    s.veil = nullptr;  // belonged to the renderer before, which took it along
    s.veilW = s.veilH = 0;
    s.renderer = renderer;
    s.target = nullptr;
    ++s.generation;
    if (renderer) {
        int w = 0, h = 0;
        // A failed or empty answer keeps the former size, so screenSize() never becomes zero here.
        if (SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && w > 0 && h > 0) s.screen = {w, h};
    }
}

// Call this while the renderer still exists: the veil is destroyed through it and the output size
// is read a last time, so that screenSize() can go on answering afterwards.
void Graphics::detachRenderer() {
    State& s = state();
    if (s.veil) SDL_DestroyTexture(s.veil);
    s.veil = nullptr;
    s.veilW = s.veilH = 0;
    if (s.renderer) {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(s.renderer, &w, &h) == 0 && w > 0 && h > 0) s.screen = {w, h};
    }
    s.renderer = nullptr;
    s.target = nullptr;
    ++s.generation;
}

bool Graphics::ready() { return state().renderer != nullptr; }
SDL_Renderer* Graphics::sdlRenderer() { return state().renderer; }
unsigned Graphics::generation() { return state().generation; }

SizeI Graphics::screenSize() {
    State& s = state();
    // SDL answers with the render target's size while one is set: the screen's is the one seen last without.
    if (s.renderer && !s.target) {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(s.renderer, &w, &h) == 0 && w > 0 && h > 0) s.screen = {w, h};
    }
    return s.screen;
}

// Serves mainly without a renderer. With one attached and no target set, the next screenSize()
// replaces this value with the real output size.
void Graphics::setScreenSize(SizeI size) {
    if (size.w > 0 && size.h > 0) state().screen = size;
}

// Null means the screen. A texture that is not a render target is refused and the current target
// stays.
void Graphics::setTarget(Texture* target) {
    State& s = state();
    if (target && !target->isRenderTarget()) {
        Log::error(cat("Texture ", target->name(), " is not a render target"));
        return;
    }
    // Remembered even without a renderer, so that targetSize() gives the right answer then as
    // well.
    s.target = target;
    if (!s.renderer) return;
    SDL_Texture* t = target ? target->sdlTexture() : nullptr;
    SDL_SetRenderTarget(s.renderer, t);
    if (s.recorder) {
        Call c;
        c.kind = Call::Kind::Target;
        c.sdlTexture = t;
        record(std::move(c));
    }
}

Texture* Graphics::target() { return state().target; }

SizeI Graphics::targetSize() {
    Texture* t = state().target;
    return t ? t->size() : screenSize();
}

// Scopes can be nested, each restoring the target it found. That texture must still exist when the
// scope ends.
Graphics::TargetScope::TargetScope(Texture* t) : previous_(Graphics::target()) { Graphics::setTarget(t); }
Graphics::TargetScope::~TargetScope() { Graphics::setTarget(previous_); }

void Graphics::setMakingPixels(bool on) { state().pixels = on; }
bool Graphics::makingPixels() { return state().pixels; }
void Graphics::setNoPixelsAhead(bool on) { state().noPixelsAhead = on; }
bool Graphics::noPixelsAhead() { return state().noPixelsAhead; }

// Writes the alpha as it is instead of blending, so clearing with alpha 0 makes a target
// transparent. That is why alpha 0 does not return early here as it does in the fill functions.
void Graphics::clear(Color c) {
    SDL_Renderer* r = state().renderer;
    if (!r || !state().pixels) return;
    SDL_SetRenderDrawColor(r, channel(c.r), channel(c.g), channel(c.b), channel(c.a));
    SDL_RenderClear(r);
    if (state().recorder) {
        Call call;
        call.kind = Call::Kind::Clear;
        call.color = c;
        record(std::move(call));
    }
}

// A null src takes the whole texture. The colour multiplies the texture's own, so white with alpha
// 1 leaves it unchanged. The angle is in degrees, clockwise, and the pivot is counted from the
// corner of dst.
void Graphics::drawTexture(const Texture& texture, const RectF& dst, const RectI* src, Color color, float angle,
                           const Vec2* pivot, Flip flip) {
    SDL_Renderer* r = state().renderer;
    if (!r || color.a <= 0 || !state().pixels) return;
    SDL_Texture* t = texture.sdlTexture();
    if (!t) return;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, channel(color.r), channel(color.g), channel(color.b));
    SDL_SetTextureAlphaMod(t, channel(color.a));
    const SDL_FRect d = toSdl(dst);
    SDL_Rect s;
    if (src) s = {src->x, src->y, src->w, src->h};
    // Without a pivot the turn is about the middle: a 32 × 16 rectangle turns about (16, 8).
    SDL_FPoint c{dst.w * 0.5f, dst.h * 0.5f};
    if (pivot) c = {pivot->x, pivot->y};
    if (angle == 0 && flip == Flip::None) SDL_RenderCopyF(r, t, src ? &s : nullptr, &d);
    else SDL_RenderCopyExF(r, t, src ? &s : nullptr, &d, angle, &c, toSdl(flip));
    if (state().recorder) {
        Call call;
        call.sdlTexture = t;
        if (src) {
            call.srcRect = *src;
            call.wholeSource = false;
        }
        call.dst = dst;
        call.angle = angle;
        call.center = {c.x, c.y};
        call.flip = flip;
        call.color = color;
        record(std::move(call));
    }
}

void Graphics::drawSprite(const Sprite& sprite, const RectF& dst, Color color, Flip flip) {
    if (!sprite.texture) return;
    drawTexture(*sprite.texture, dst, &sprite.rect, color, 0, nullptr, flip);
}

void Graphics::fillRect(const RectF& rect, Color color) {
    SDL_Renderer* r = state().renderer;
    if (!r || color.a <= 0 || !state().pixels) return;
    // An opaque fill can simply overwrite. The mode is set in both cases because multiplyRect()
    // leaves its own on the renderer.
    SDL_SetRenderDrawBlendMode(r, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, channel(color.r), channel(color.g), channel(color.b), channel(color.a));
    const SDL_FRect d = toSdl(rect);
    SDL_RenderFillRectF(r, &d);
    if (state().recorder) {
        Call call;
        call.kind = Call::Kind::Fill;
        call.blend = color.a < 1;
        call.color = color;
        call.rects = {rect};
        record(std::move(call));
    }
}

// Lays a translucent colour over a rectangle by copying a cached opaque picture with one alpha for
// all of it. Rectangles off whole pixels, opaque colours and a failed texture creation go to
// fillRect() instead.
void Graphics::veil(const RectF& rect, Color color) {
    State& s = state();
    SDL_Renderer* r = s.renderer;
    if (!r || color.a <= 0 || !s.pixels) return;
    const int w = static_cast<int>(rect.w), h = static_cast<int>(rect.h);
    // The casts cut off fractions, so comparing back finds them: a width of 480.5 becomes 480 and
    // fails, while 480 passes.
    const bool whole = color.a < 1 && w > 0 && h > 0 && static_cast<float>(w) == rect.w &&
                       static_cast<float>(h) == rect.h && std::floor(rect.x) == rect.x && std::floor(rect.y) == rect.y;
    if (!whole) {
        fillRect(rect, color);
        return;
    }
    const Uint32 rgb = (Uint32{channel(color.r)} << 16) | (Uint32{channel(color.g)} << 8) | Uint32{channel(color.b)};
    // Opacity is not part of the test, so a fade that changes only its alpha reuses the picture
    // from frame to frame. Only another colour or a larger size rebuilds it.
    if (!s.veil || s.veilW < w || s.veilH < h || s.veilRgb != rgb) {
        // Each side only grows: with 480 × 270 cached, a veil of 320 × 400 makes it 480 × 400.
        // Veils of different sizes in turn therefore do not rebuild it each time.
        const int vw = std::max(w, s.veilW), vh = std::max(h, s.veilH);
        if (s.veil) SDL_DestroyTexture(s.veil);
        // No alpha channel: the one opacity for all is what makes the copy quick.
        s.veil = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, vw, vh);
        s.veilW = s.veil ? vw : 0;
        s.veilH = s.veil ? vh : 0;
        s.veilRgb = rgb;
        if (s.veil) {
            // Four bytes per pixel, which is also why the row length passed below is vw * 4.
            const std::vector<Uint32> px(static_cast<std::size_t>(vw) * static_cast<std::size_t>(vh), 0xFF000000u | rgb);
            SDL_UpdateTexture(s.veil, nullptr, px.data(), vw * 4);
        }
    }
    if (!s.veil) {
        fillRect(rect, color);
        return;
    }
    SDL_SetTextureBlendMode(s.veil, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(s.veil, channel(color.a));
    // Takes just the needed corner of the cached picture at its own size, so nothing is scaled.
    const SDL_Rect src{0, 0, w, h};
    const SDL_Rect dst{static_cast<int>(rect.x), static_cast<int>(rect.y), w, h};
    SDL_RenderCopy(r, s.veil, &src, &dst);
    if (s.recorder) {
        Call call;
        call.sdlTexture = s.veil;
        call.wholeSource = false;
        call.srcRect = {0, 0, w, h};
        call.dst = rect;
        // White, because the colour is already in the texture; only the alpha is applied by the
        // copy.
        call.color = {1, 1, 1, color.a};
        record(std::move(call));
    }
}

// Multiplies what is already in the target, channel by channel: a value of 200 under 0.5 becomes
// about 100, and white changes nothing. The target's alpha stays, and the colour's own alpha is
// ignored, hence no early return for it.
void Graphics::multiplyRect(const RectF& rect, Color color) {
    SDL_Renderer* r = state().renderer;
    if (!r || !state().pixels) return;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_MOD);
    SDL_SetRenderDrawColor(r, channel(color.r), channel(color.g), channel(color.b), 255);
    const SDL_FRect d = toSdl(rect);
    SDL_RenderFillRectF(r, &d);
    if (state().recorder) {
        Call call;
        call.kind = Call::Kind::Fill;
        call.multiply = true;
        call.color = color;
        call.rects = {rect};
        record(std::move(call));
    }
}

void Graphics::fillRects(const std::vector<RectF>& rects, Color color) {
    SDL_Renderer* r = state().renderer;
    if (!r || color.a <= 0 || rects.empty() || !state().pixels) return;
    // Static so that its memory is reused from call to call; it is emptied before each use.
    static std::vector<SDL_FRect> batch;
    batch.clear();
    for (const RectF& rect : rects) batch.push_back(toSdl(rect));
    SDL_SetRenderDrawBlendMode(r, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, channel(color.r), channel(color.g), channel(color.b), channel(color.a));
    SDL_RenderFillRectsF(r, batch.data(), static_cast<int>(batch.size()));
    if (state().recorder) {
        Call call;
        call.kind = Call::Kind::Fill;
        call.blend = color.a < 1;
        call.color = color;
        call.rects = rects;
        record(std::move(call));
    }
}

// Draws a frame one pixel thick inside the rectangle. The sides leave out the corners, so a
// translucent colour is not blended twice there: for 10 × 4 the top and bottom are 10 wide and the
// sides 2 high. The size tests keep thin rectangles from drawing the same edge twice.
void Graphics::drawRect(const RectF& rect, Color color) {
    if (rect.w <= 0 || rect.h <= 0) return;
    fillRect({rect.x, rect.y, rect.w, 1}, color);
    if (rect.h > 1) fillRect({rect.x, rect.y + rect.h - 1, rect.w, 1}, color);
    if (rect.h > 2) {
        fillRect({rect.x, rect.y + 1, 1, rect.h - 2}, color);
        if (rect.w > 1) fillRect({rect.x + rect.w - 1, rect.y + 1, 1, rect.h - 2}, color);
    }
}

// Replaces the destination's pixels, alpha included, with the source stretched over `where` or
// over the whole target when it is null. A texture cannot be copied onto itself, so that case
// returns early.
void Graphics::blit(const Texture& source, Texture* destination, const RectI* where) {
    State& s = state();
    if (!s.renderer || !s.pixels || &source == destination) return;
    if (where && (where->w <= 0 || where->h <= 0)) return;
    SDL_Texture* t = source.sdlTexture();
    if (!t) return;
    Texture* previous = s.target;
    // Switches only when needed, which also spares the recorder two Target calls. The former
    // target is set again at the end.
    if (previous != destination) setTarget(destination);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_Rect d;
    if (where) d = {where->x, where->y, where->w, where->h};
    SDL_RenderCopy(s.renderer, t, nullptr, where ? &d : nullptr);
    // The blend mode stays with the texture, so it is put back after the plain copy.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (s.recorder) {
        Call call;
        call.sdlTexture = t;
        call.blend = false;
        call.wholeTarget = !where;
        if (where) call.dst = {float(where->x), float(where->y), float(where->w), float(where->h)};
        record(std::move(call));
    }
    if (previous != destination) setTarget(previous);
}

// Null turns clipping off. This depends only on the renderer, so the clip is set and recorded even
// while pixel making is off.
void Graphics::setClipRect(const RectI* rect) {
    SDL_Renderer* r = state().renderer;
    if (!r) return;
    if (!rect) SDL_RenderSetClipRect(r, nullptr);
    else {
        const SDL_Rect c{rect->x, rect->y, rect->w, rect->h};
        SDL_RenderSetClipRect(r, &c);
    }
    if (state().recorder) {
        Call call;
        call.kind = Call::Kind::Clip;
        call.clipOff = !rect;
        if (rect) call.clipRect = *rect;
        record(std::move(call));
    }
}

Color Graphics::guiColor() { return state().gui; }
void Graphics::setGuiColor(Color c) { state().gui = c; }

void Graphics::drawTextureGui(const Texture& texture, const RectF& screenRect) {
    // Draws to the screen whatever the current target is; the scope sets that target again on
    // return.
    TargetScope screen(nullptr);
    drawTexture(texture, screenRect, nullptr, state().gui);
}

void Graphics::drawFullScreen(const Texture& texture) {
    // Right even while a render target is set, because screenSize() then answers with the last
    // size seen for the screen.
    const SizeI s = screenSize();
    drawTextureGui(texture, {0, 0, static_cast<float>(s.w), static_cast<float>(s.h)});
}

// Reads the current target, or the screen when none is set, as one packed value per pixel, row by
// row without gaps. Returns false without a renderer, for an empty target or when SDL fails.
bool Graphics::readPixels(std::vector<std::uint32_t>& out, SizeI& size) {
    SDL_Renderer* r = state().renderer;
    if (!r) return false;
    size = targetSize();
    out.assign(static_cast<std::size_t>(size.w) * static_cast<std::size_t>(size.h), 0);
    if (out.empty()) return false;
    return SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA8888, out.data(), size.w * 4) == 0;
}

bool Graphics::savePng(const std::string& file) {
    std::vector<std::uint32_t> pixels;
    SizeI size;
    if (!readPixels(pixels, size)) {
        // SDL's error text says something only when a renderer was there to fail.
        Log::error(cat("Picture for ", file, " cannot be read: ", ready() ? SDL_GetError() : "no renderer"));
        return false;
    }
    // The screen has no meaningful alpha: write it opaque.
    if (!state().target)
        for (auto& p : pixels) p |= 0xFFu;
    // The surface uses the vector's memory without copying it, so `pixels` must stay alive and
    // unchanged until the surface is freed.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size.w, size.h, 32, size.w * 4,
                                                        SDL_PIXELFORMAT_RGBA8888);
    if (!s) {
        Log::error(cat("Picture for ", file, " cannot be stored: ", SDL_GetError()));
        return false;
    }
    const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) Log::error(cat("PNG ", file, " cannot be written: ", IMG_GetError()));
    return ok;
}

}  // namespace engine
