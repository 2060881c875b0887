/*
 * Draws one camera's view and converts points between the world, the camera's source picture and
 * its destination. render() draws the world and overlays into the source picture, brings it to the
 * destination by a copy or a chain of hooks, then lets the screen overlays draw on top. The
 * conversions use the same sizes, viewport and pass as the drawing, so a change to one side must
 * be made on the other. Overlay listeners may destroy the camera, which is why render() checks
 * itself after raising each event.
 */
#include "engine/render/Camera.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace engine {

void Camera::onEnable() { RenderSystem::of(world()).add(this); }

void Camera::onDisable() {
    if (auto* s = world().findService<RenderSystem>()) s->remove(this);
}

Camera* Camera::main() {
    World* w = World::current();
    if (!w) return nullptr;
    auto cams = RenderSystem::of(*w).cameras();
    for (Camera* c : cams)
        if (c->object().compareTag("MainCamera")) return c;
    return cams.empty() ? nullptr : cams.front();
}

SizeI Camera::destinationSize() const { return targetTexture ? targetTexture->size() : Graphics::screenSize(); }

// Both sides must be positive for the render size to count; otherwise the whole destination size
// is used, not a mix of the two.
SizeI Camera::sourceSize() const { return renderSize.w > 0 && renderSize.h > 0 ? renderSize : destinationSize(); }

float Camera::aspect() const {
    const SizeI s = destinationSize();
    return s.h > 0 ? static_cast<float>(s.w) / static_cast<float>(s.h) : 1.0f;
}

RectI Camera::viewportRect() const {
    if (viewport.w > 0 && viewport.h > 0) return viewport;
    const SizeI d = destinationSize();
    return {0, 0, d.w, d.h};
}

// Takes off the viewport's corner, then scales. With a 480 × 270 source in a 960 × 540 viewport at
// x 100, screen x 580 becomes (580 - 100) * 480 / 960 = 240. An empty viewport returns the point
// unchanged, as it would divide by zero.
Vec2 Camera::screenToPicture(Vec2 screen) const {
    const RectI v = viewportRect();
    const SizeI s = sourceSize();
    if (v.w <= 0 || v.h <= 0) return screen;
    return {(screen.x - static_cast<float>(v.x)) * static_cast<float>(s.w) / static_cast<float>(v.w),
            (screen.y - static_cast<float>(v.y)) * static_cast<float>(s.h) / static_cast<float>(v.h)};
}

Vec2 Camera::pictureToScreen(Vec2 picture) const {
    const RectI v = viewportRect();
    const SizeI s = sourceSize();
    if (s.w <= 0 || s.h <= 0) return picture;
    return {static_cast<float>(v.x) + picture.x * static_cast<float>(v.w) / static_cast<float>(s.w),
            static_cast<float>(v.y) + picture.y * static_cast<float>(v.h) / static_cast<float>(s.h)};
}

// A camera drawing straight into its destination gets offset 0 and scale 1, for its picture is not
// moved by the viewport. A 480 × 270 source in a 960 × 540 viewport at (160, 90) gives offset
// (160, 90) and scale 2.
Camera::Place Camera::overlayPlace() const {
    if (!drawsThroughOwnPicture()) return {};
    const RectI v = viewportRect();
    const SizeI s = sourceSize();
    if (s.w <= 0 || s.h <= 0) return {};
    return {{static_cast<float>(v.x), static_cast<float>(v.y)},
            {static_cast<float>(v.w) / static_cast<float>(s.w), static_cast<float>(v.h) / static_cast<float>(s.h)}};
}

RenderPass Camera::passFor(SizeI size) const {
    RenderPass p;
    p.camera = this;
    p.center = transform().position().xy();
    p.size = size;
    // Only the height sets the scale; a wider picture shows more of the world. Height 720 with
    // size 5 gives 72 pixels per unit, height 270 with size 135 gives 1.
    p.pixelsPerUnit = orthographicSize > 0 ? static_cast<float>(size.h) / (2.0f * orthographicSize) : 1.0f;
    return p;
}

// Through the source picture, so that the point is where the picture shows it on the screen.
Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const Vec2 p = pictureToScreen(passFor(sourceSize()).toPixels(world.xy()));
    return {p.x, p.y, world.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    // Undoes worldToScreenPoint() in reverse order: first the viewport, then the pass. Both must
    // use sourceSize(), or the two would not cancel out.
    const Vec2 p = passFor(sourceSize()).toWorld(screenToPicture(screen.xy()));
    return {p.x, p.y, screen.z};
}

// Each test rules out a way for older screen content to show: a texture target, no clear, a
// translucent background, a viewport smaller than the screen, or an active hook that does not
// promise to cover it.
bool Camera::replacesWholeScreen() const {
    if (targetTexture || !clearPicture || backgroundColor.a < 1) return false;
    const SizeI d = destinationSize();
    if (!(viewportRect() == RectI{0, 0, d.w, d.h})) return false;
    for (const auto& c : object().components())
        if (auto* hook = dynamic_cast<PostRenderHook*>(c.get()); hook && c->isActiveAndEnabled() && !hook->coversDestination())
            return false;
    return true;
}

// Must agree with the choice of a temporary source in render(), since overlayPlace() tells the
// screen overlays where that picture landed.
bool Camera::drawsThroughOwnPicture() const {
    if (renderSize.w > 0 && renderSize.h > 0) return true;
    for (const auto& c : object().components())
        if (dynamic_cast<PostRenderHook*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

void Camera::render(RenderSystem& system, const Color* fade) {
    if (orthographicSize <= 0) return;  // no view to draw
    Texture* destination = targetTexture.get();
    if (destination && !destination->isRenderTarget()) {
        Log::error(cat("Camera on ", object().path(), ": its target texture ", destination->name(),
                       " is not a render target"));
        return;
    }
    // Kept as Refs because overlays and earlier hooks run other code that may destroy a component;
    // each one is tested again before its call.
    std::vector<Ref<Component>> hooks;
    for (const auto& c : object().components())
        if (dynamic_cast<PostRenderHook*>(c.get()) && c->isActiveAndEnabled()) hooks.emplace_back(c.get());

    const bool ownSize = renderSize.w > 0 && renderSize.h > 0;
    const SizeI size = sourceSize();
    std::shared_ptr<Texture> source;
    // Taken only when needed; from here on each way out of the function has to release it.
    if (ownSize || !hooks.empty()) source = Texture::getTemporary(size.w, size.h);
    Texture* picture = source ? source.get() : destination;

    Graphics::setTarget(picture);
    if (clearPicture) Graphics::clear(backgroundColor);
    // Stored before the world is drawn, and still there for overlay listeners that ask
    // currentPass().
    pass_ = passFor(size);
    // Under a tinted sky a picture of the camera's own is drawn plain and multiplied
    // once: the software renderer copies a tinted sprite several times slower than a
    // plain one. The sum is the same, only the background is tinted too. A camera
    // drawing straight into a target others share tints each sprite instead.
    const bool multiplyAfter = source && system.ambientLight != Color::white();
    pass_.ambient = multiplyAfter ? Color::white() : system.ambientLight;
    if (multiplyAfter) {
        system.drawWorld(pass_, RenderSystem::Part::Lit);
        Graphics::multiplyRect({0, 0, static_cast<float>(size.w), static_cast<float>(size.h)}, system.ambientLight);
        // Drawn after the multiplication, so that unlit things keep their own colours under a
        // tinted sky.
        system.drawWorld(pass_, RenderSystem::Part::Unlit);
    } else {
        system.drawWorld(pass_);
    }
    Ref<Component> self(this);
    overlays_.raise(*this);
    // Tested before any member is touched again. The locals are still valid, so the temporary
    // picture can be given back.
    if (!self) {
        if (source) Texture::releaseTemporary(source);
        return;
    }
    if (fade && source) {
        // Listeners may have left another target or a clip rectangle, and the fade has to cover
        // the whole picture.
        Graphics::setTarget(source.get());
        Graphics::setClipRect(nullptr);
        Graphics::veil({0, 0, static_cast<float>(size.w), static_cast<float>(size.h)}, *fade);
    }

    if (source) {
        if (hooks.empty()) {
            const RectI v = viewportRect();
            Graphics::blit(*source, destination, &v);
        } else {
            // Hooks chain: each writes the next one's source; the last one the destination.
            std::shared_ptr<Texture> in = source;
            std::vector<std::shared_ptr<Texture>> between;
            // With three hooks the first reads the source and writes temporary 1, the second
            // writes temporary 2, and the third writes the destination.
            for (std::size_t i = 0; i < hooks.size(); ++i) {
                auto* hook = hooks[i] ? dynamic_cast<PostRenderHook*>(hooks[i].get()) : nullptr;
                if (!hook) continue;
                std::shared_ptr<Texture> out;
                if (i + 1 < hooks.size()) between.push_back(out = Texture::getTemporary(size.w, size.h));
                Graphics::setTarget(out ? out.get() : destination);
                hook->onRenderImage(*in, out ? out.get() : destination);
                if (out) in = out;
            }
            // Released only after the loop, because each of these pictures is still the source of
            // the hook that follows.
            for (auto& t : between) Texture::releaseTemporary(t);
        }
        Texture::releaseTemporary(source);
    }
    if (!screenOverlays_.empty()) {
        Graphics::setTarget(destination);
        Graphics::setClipRect(nullptr);
        // Set only for the duration of the event. Alpha 0 tells listeners that no fade was laid,
        // as when the camera has no picture of its own.
        overlayFade_ = fade && source ? *fade : Color{0, 0, 0, 0};
        screenOverlays_.raise(*this);
        if (!self) {
            Graphics::setTarget(nullptr);
            return;
        }
        overlayFade_ = {0, 0, 0, 0};
        Graphics::setClipRect(nullptr);
    }
    Graphics::setTarget(nullptr);
}

}  // namespace engine
