#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/UiRect.h"

namespace engine::ui {

void Canvas::setScreenSize(Vec2 size) {
    Graphics::setScreenSize({static_cast<int>(size.x), static_cast<int>(size.y)});
}

Vec2 Canvas::screenSize() {
    const SizeI s = Graphics::screenSize();
    return {static_cast<float>(s.w), static_cast<float>(s.h)};
}

// A set camera that is gone or inactive gives way to the main camera, so the answer can change
// from frame to frame and can be null even in Camera mode.
engine::Camera* Canvas::drawingCamera() const {
    if (mode != Mode::Camera) return nullptr;
    if (engine::Camera* c = camera.get(); c && c->isActiveAndEnabled()) return c;
    return engine::Camera::main();
}

Vec2 Canvas::targetSize() const {
    if (engine::Camera* c = drawingCamera()) {
        // A camera whose source size is still empty falls through to the screen size, so layout
        // does not start from a zero-sized target.
        const SizeI s = c->sourceSize();
        if (s.w > 0 && s.h > 0) return {static_cast<float>(s.w), static_cast<float>(s.h)};
    }
    return screenSize();
}

float Canvas::scale() const {
    // A disabled scaler counts as no scaler. scaleFor returns a positive number, which lets size()
    // divide by it.
    if (auto* s = object().getComponent<CanvasScaler>(); s && s->enabled()) return s->scaleFor(targetSize());
    return 1;
}

Vec2 Canvas::size() const {
    const Vec2 t = targetSize();
    const float s = scale();
    return {t.x / s, t.y / s};
}

RectF Canvas::toTarget(const RectF& r) const {
    const float s = scale();
    const float h = targetSize().y;
    // The y axis flips here, so the far edge in canvas units becomes the top. At scale 4 on a 1080
    // pixel high target, y 10 and h 20 give a top of 1080 - 30 * 4 = 960 and a height of 80.
    return {r.x * s, h - (r.y + r.h) * s, r.w * s, r.h * s};
}

Vec2 Canvas::screenToTarget(Vec2 p) const {
    if (engine::Camera* c = drawingCamera(); c && !c->targetTexture) return c->screenToPicture(p);  // through its viewport
    const Vec2 screen = screenSize();
    const Vec2 target = targetSize();
    // With no screen there is no ratio to form, so the point passes through unchanged. Otherwise
    // 960 on a 1920 wide screen becomes 240 on a 480 wide target.
    if (screen.x <= 0 || screen.y <= 0) return p;
    return {p.x * target.x / screen.x, p.y * target.y / screen.y};
}

Vec2 Canvas::targetToScreen(Vec2 p) const {
    if (engine::Camera* c = drawingCamera(); c && !c->targetTexture) return c->pictureToScreen(p);
    const Vec2 screen = screenSize();
    const Vec2 target = targetSize();
    if (target.x <= 0 || target.y <= 0) return p;
    return {p.x * screen.x / target.x, p.y * screen.y / target.y};
}

RectF Canvas::toScreen(const RectF& canvasRect) const {
    const RectF t = toTarget(canvasRect);
    const Vec2 a = targetToScreen({t.x, t.y});
    const Vec2 b = targetToScreen({t.x + t.w, t.y + t.h});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

template <class Visit>
void Canvas::walk(Visit&& visit) const {
    struct Frame {
        Object* obj;
        RectF local;
        UiSpace space;
        float alpha;
        bool blocks;
    };
    const Vec2 target = targetSize();
    const float s = scale();
    const float h = target.y;
    // A walk runs every frame for the drawing and again for the pointer: its stack is kept.
    static thread_local std::vector<Frame> stack;
    const std::size_t base = stack.size();  // a visit may walk another canvas
    stack.push_back({&object(), {0, 0, target.x / s, target.y / s}, {}, 1.0f, true});
    bool root = true;
    while (stack.size() > base) {
        Frame f = stack.back();
        stack.pop_back();
        Object& o = *f.obj;
        if (!o.activeInHierarchy()) continue;
        if (!root) {
            if (o.componentOfKind<Canvas>(kUiCanvas)) continue;  // a canvas of its own draws separately
            if (auto* r = o.componentOfKind<UiRect>(kUiRect)) {
                RectF local;
                UiSpace space;
                r->resolveIn(f.local, f.space, local, space);
                f.local = local;
                f.space = space;
            }
        }
        root = false;
        o.forEachOfKind<PanelGroup>(kUiPanelGroup, [&](const PanelGroup& g) {
            if (!g.enabled()) return;
            const float a = std::clamp(g.alpha, 0.0f, 1.0f);
            f.alpha = g.ignoreParentGroups ? a : f.alpha * a;
            f.blocks = g.ignoreParentGroups ? g.blocksPointer : (f.blocks && g.blocksPointer);
        });
        const RectF r = f.space.apply(f.local);
        const RectF rect{r.x * s, h - (r.y + r.h) * s, r.w * s, r.h * s};
        o.forEachOfKind<Graphic>(kUiGraphic, [&](Graphic& g) {
            if (g.enabled()) visit(g, rect, f.alpha, f.blocks);
        });
        const auto& children = o.transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({&(*it)->object(), f.local, f.space, f.alpha, f.blocks});
    }
}

namespace {

// Folds values into a running number (FNV-1a, a 64-bit word at a time).
struct ShapeHash {
    std::uint64_t h = 14695981039346656037ull;
    void add(std::uint64_t v) { h = (h ^ v) * 1099511628211ull; }
    void add(float v) {
        std::uint32_t bits = 0;  // the web's standard library has no std::bit_cast
        std::memcpy(&bits, &v, sizeof bits);
        add(std::uint64_t{bits});
    }
    void add(Vec2 v) {
        add(v.x);
        add(v.y);
    }
    void add(const RectF& r) {
        add(r.x);
        add(r.y);
        add(r.w);
        add(r.h);
    }
};

}  // namespace

void Canvas::buildDrawList(DrawList& out, const Placement* place) const {
    const float s = scale();
    const std::size_t firstCommand = out.commands.size(), firstOverlay = out.overlay.size();
    // The pointer's view of the same walk: the hits and how screen points reach them.
    ShapeHash shape;
    shape.add(screenToTarget({0, 0}));
    shape.add(screenToTarget({1024, 1024}));
    walk([&](Graphic& g, const RectF& target, float alpha, bool blocks) {
        if (g.raycastTarget) {
            shape.add(std::uint64_t{reinterpret_cast<std::uintptr_t>(&g)});
            shape.add(target);
            shape.add(std::uint64_t{blocks});
        }
        if (alpha <= 0) return;
        DrawContext ctx{target, alpha, s, this, place};
        g.draw(out, ctx);
    });
    drawnHitShape_ = shape.h;
    drawnHitShapeFrame_ = World::current() ? Time::frameCount() : -1;
    if (!place) return;
    auto move = [place](std::vector<DrawCommand>& list, std::size_t from) {
        for (std::size_t i = from; i < list.size(); ++i) {
            DrawCommand& c = list[i];
            if (c.placed) continue;
            if (c.stillPicture) {
                // Where the painter would put the picture in the target: its corner and size rounded.
                const float x = std::round(c.dst.x), y = std::round(c.dst.y);
                const float x1 = x + std::round(c.dst.w), y1 = y + std::round(c.dst.h);
                c.dst = {place->placeX(x), place->placeY(y), place->placeX(x1) - place->placeX(x),
                         place->placeY(y1) - place->placeY(y)};
                c.stillW = static_cast<int>(x1 - x);
                c.stillH = static_cast<int>(y1 - y);
            } else {
                c.dst = place->move(c.dst);
            }
            c.placed = true;
        }
    };
    move(out.commands, firstCommand);
    move(out.overlay, firstOverlay);
}

void Canvas::hits(std::vector<UiHit>& out) const {
    // Alpha is not looked at, so a fully transparent graphic still counts as a hit. Blocked ones
    // are listed too, with blocks false, and the caller has to decide.
    walk([&](Graphic& g, const RectF& target, float, bool blocks) {
        if (g.raycastTarget) out.push_back({&g, target, blocks});
    });
}

namespace {

// The canvases of a world between their enable and disable hooks.
struct LiveCanvases {
    explicit LiveCanvases(World&) {}
    std::vector<Ref<Canvas>> list;
};

}  // namespace

std::uint64_t Canvas::nextMade() {
    // One counter for the process, so no two canvases get the same number whichever world they
    // belong to.
    static std::uint64_t made = 0;
    return ++made;
}

std::vector<Canvas*> Canvas::all() {
    std::vector<Canvas*> out;
    World* w = World::current();
    if (!w) return out;
    if (LiveCanvases* live = w->findService<LiveCanvases>())
        for (const Ref<Canvas>& r : live->list)
            if (Canvas* c = r.get(); c && c->isActiveAndEnabled()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        // std::sort may reorder equal elements, so made_ breaks ties and keeps the order the same
        // from frame to frame.
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->made_ < b->made_;
    });
    return out;
}

namespace {

// Scaled copies of still pictures. The software renderer blends a picture drawn
// at its own size several times faster than one it has to scale, and pixel-art
// sprites are drawn at the same few whole-number scales frame after frame.
struct ScaledCopy {
    std::weak_ptr<Texture> source;
    std::shared_ptr<Texture> copy;
    long long lastUse = 0;
    bool opaque = false;  // no pixel shows through
};
struct ScaledKey {
    const void* texture;
    int sx, sy, sw, sh, w, h, mw, mh;
    bool operator<(const ScaledKey& o) const {
        return std::tie(texture, sx, sy, sw, sh, w, h, mw, mh) <
               std::tie(o.texture, o.sx, o.sy, o.sw, o.sh, o.w, o.h, o.mw, o.mh);
    }
};
// Kept for the run (never destroyed, so no texture outlives the drawing API at exit);
// emptied whenever the renderer is made again.
std::map<ScaledKey, ScaledCopy>& scaledCopies() {
    static auto* copies = new std::map<ScaledKey, ScaledCopy>();
    static unsigned generation = Graphics::generation();
    if (generation != Graphics::generation()) {
        copies->clear();
        generation = Graphics::generation();
    }
    return *copies;
}
// Counts paint calls, not frames: with four overlay canvases it rises by four a frame. It is the
// clock for lastUse.
long long g_paints = 0;

// The picture point-sampled to w x h, through mw x mh on the way when those are set.
Texture* scaledCopy(const DrawCommand& c, const RectI& src, int w, int h, bool* opaque = nullptr) {
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > 1024LL * 1024) return nullptr;
    const int mw = c.stillW > 0 ? c.stillW : w, mh = c.stillH > 0 ? c.stillH : h;
    const ScaledKey key{c.stillPicture.get(), src.x, src.y, src.w, src.h, w, h, mw, mh};
    auto& g_scaled = scaledCopies();
    auto it = g_scaled.find(key);
    if (it != g_scaled.end() && it->second.source.lock() == c.stillPicture) {
        it->second.lastUse = g_paints;
        if (opaque) *opaque = it->second.opaque;
        return it->second.copy.get();
    }
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const int ty = src.y + (y * mh / h) * src.h / mh;
        for (int x = 0; x < w; ++x)
            px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                c.stillPicture->pixel(src.x + (x * mw / w) * src.w / mw, ty);
    }
    if (g_scaled.size() > 512) {  // forget copies not drawn for a while
        for (auto e = g_scaled.begin(); e != g_scaled.end();)
            e = e->second.lastUse < g_paints - 600 || e->second.source.expired() ? g_scaled.erase(e) : std::next(e);
    }
    ScaledCopy& entry = g_scaled[key];
    entry.source = c.stillPicture;
    entry.copy = Texture::fromPixels(w, h, px, "scaled");
    entry.lastUse = g_paints;
    entry.opaque = std::all_of(px.begin(), px.end(), [](std::uint32_t p) { return (p & 0xFFu) == 0xFFu; });
    if (opaque) *opaque = entry.opaque;
    return entry.copy.get();
}

// A colour drawn under the scene fade: what the fade would make of it, same opacity.
Color faded(Color c, Color fade) {
    if (fade.a <= 0) return c;
    const float k = std::min(fade.a, 1.0f);
    return {c.r + (fade.r - c.r) * k, c.g + (fade.g - c.g) * k, c.b + (fade.b - c.b) * k, c.a};
}

// A tint that darkens a picture as a fade to black would.
Color fadedTint(Color c, Color fade) {
    if (fade.a <= 0) return c;
    const float k = 1 - std::min(fade.a, 1.0f);
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Text: its rectangles of ink as plain fills, one renderer call per colour
// (the rectangles come grouped by colour).
void paintInk(const DrawCommand& c, Color fade) {
    static std::vector<engine::RectF> batch;
    const float kx = c.dst.w / c.src.w, ky = c.dst.h / c.src.h;
    const auto& ink = *c.ink;
    for (std::size_t i = 0; i < ink.size();) {
        const std::uint32_t rgba = ink[i].rgba;
        batch.clear();
        for (; i < ink.size() && ink[i].rgba == rgba; ++i)
            batch.push_back({c.dst.x + static_cast<float>(ink[i].x) * kx, c.dst.y + static_cast<float>(ink[i].y) * ky,
                             static_cast<float>(ink[i].w) * kx, static_cast<float>(ink[i].h) * ky});
        Graphics::fillRects(batch, faded(unpackRgba(rgba) * c.color, fade));
    }
}

}  // namespace

void Canvas::paint(const DrawList& list, Color fade) {
    if (!Graphics::ready() || !Graphics::makingPixels()) return;
    ++g_paints;
    for (const auto* part : {&list.commands, &list.overlay}) {
        for (const DrawCommand& c : *part) {
            const engine::RectF dst{c.dst.x, c.dst.y, c.dst.w, c.dst.h};
            if (c.kind == DrawCommand::Kind::Fill) {
                Graphics::fillRect(dst, faded(c.color, fade));
                continue;
            }
            if (c.ink && c.src.w > 0 && c.src.h > 0) {
                paintInk(c, fade);
                continue;
            }
            const Color tint = fadedTint(c.color, fade);
            if (!c.texture) continue;
            const RectI src{static_cast<int>(std::lround(c.src.x)), static_cast<int>(std::lround(c.src.y)),
                            static_cast<int>(std::lround(c.src.w)), static_cast<int>(std::lround(c.src.h))};
            const int w = static_cast<int>(std::lround(c.dst.w)), h = static_cast<int>(std::lround(c.dst.h));
            if (c.stillPicture && (w != src.w || h != src.h)) {
                bool opaque = false;
                if (Texture* copy = scaledCopy(c, src, w, h, &opaque)) {
                    const engine::RectF at{std::round(c.dst.x), std::round(c.dst.y), static_cast<float>(w),
                                           static_cast<float>(h)};
                    if (fade.a > 0 && opaque && c.color == Color::white()) {
                        // Under the fade an opaque picture is drawn plain and veiled: the software
                        // renderer does both faster than one tinted copy, for the same pixels.
                        Graphics::drawTexture(*copy, at);
                        Graphics::veil(at, fade);
                    } else {
                        Graphics::drawTexture(*copy, at, nullptr, tint);
                    }
                    continue;
                }
            }
            Graphics::drawTexture(*const_cast<Texture*>(static_cast<const Texture*>(c.texture)), dst, &src, tint);
        }
    }
}

void Canvas::follow(engine::Camera* cam) {
    if (followed_.get() == cam) return;
    if (engine::Camera* old = followed_.get()) old->screenOverlays().remove(this, &Canvas::drawThroughCamera);
    followed_ = Ref<engine::Camera>(cam);
    if (cam) cam->screenOverlays().add(this, &Canvas::drawThroughCamera);
}

void Canvas::onEnable() {
    std::vector<Ref<Canvas>>& live = world().service<LiveCanvases>().list;
    // The search keeps a canvas from being listed twice, which would make all() return it twice.
    if (std::find(live.begin(), live.end(), this) == live.end()) live.emplace_back(this);
    follow(drawingCamera());
}

void Canvas::onDisable() {
    std::vector<Ref<Canvas>>& live = world().service<LiveCanvases>().list;
    // Also clears out references whose canvas is gone.
    std::erase_if(live, [this](const Ref<Canvas>& r) { return !r || r.get() == this; });
    follow(nullptr);
}

void Canvas::drawThroughCamera(engine::Camera& cam) {
    if (!isActiveAndEnabled() || drawingCamera() != &cam) return;
    DrawList list;
    const engine::Camera::Place p = cam.overlayPlace();
    const Placement place{p.offset, p.scale};
    buildDrawList(list, &place);
    paint(list, cam.overlayFade());
}

void Canvas::onGui() {
    // The first canvas called in a frame draws every overlay canvas, so that the sort order holds.
    const long long frame = Time::frameCount();
    if (drawnFrame_ == frame) return;
    auto canvases = all();
    // Marked before drawing, so that the other canvases' onGui calls return early in this frame.
    for (Canvas* c : canvases) c->drawnFrame_ = frame;
    DrawList list;
    for (Canvas* c : canvases) {
        // Camera canvases draw after their camera's picture (from the next frame on, once followed).
        engine::Camera* cam = c->drawingCamera();
        // Called with null too, which takes the canvas off a camera it no longer uses.
        c->follow(cam);
        if (cam) continue;
        list.clear();
        c->buildDrawList(list);
        paint(list);
    }
}

}  // namespace engine::ui
