#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderSystem::RenderSystem(World& world) : world_(world) { world_.render().add(this, &RenderSystem::renderFrame); }

RenderSystem::~RenderSystem() { world_.render().remove(this, &RenderSystem::renderFrame); }

RenderSystem& RenderSystem::of(World& world) { return world.service<RenderSystem>(); }

std::vector<Camera*> RenderSystem::cameras() const {
    std::vector<Camera*> out = cameras_;
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

void RenderSystem::renderFrame() {
    const Color fade = fade_;
    fade_.a = 0;  // asked for frame by frame
    faded_ = false;
    if (!Graphics::ready()) return;
    Graphics::setTarget(nullptr);
    Graphics::setClipRect(nullptr);
    const auto order = cameras();
    // The screen is cleared unless the first camera drawing on it replaces all of it anyway.
    const Camera* first = nullptr;
    for (Camera* c : order)
        if (!c->targetTexture && c->isActiveAndEnabled() && c->orthographicSize > 0) {
            first = c;
            break;
        }
    if (!first || !first->replacesWholeScreen()) Graphics::clear(screenColor);
    // The fade goes into the picture of the one camera drawing on the screen, when
    // nothing else shows: the screen around its viewport is the fade's own colour.
    Camera* faded = nullptr;
    if (fade.a > 0 && first) {
        faded = const_cast<Camera*>(first);
        for (Camera* c : order)
            if (c != first && !c->targetTexture && c->isActiveAndEnabled() && c->orthographicSize > 0) faded = nullptr;
        const Color fadeOpaque{fade.r, fade.g, fade.b, 1};
        if (faded && !faded->drawsThroughOwnPicture()) faded = nullptr;
        if (faded && !faded->replacesWholeScreen() && !(screenColor == fadeOpaque && faded->clearPicture &&
                                                          faded->backgroundColor.a >= 1))
            faded = nullptr;
    }
    for (Camera* c : order) {
        Ref<Component> alive(c);
        if (!alive || !c->isActiveAndEnabled()) continue;
        if (c == faded) {
            c->render(*this, &fade);
            faded_ = true;
        } else {
            c->render(*this);
        }
    }
    Graphics::setClipRect(nullptr);
    Graphics::setTarget(nullptr);
}

void RenderSystem::drawWorld(const RenderPass& pass, Part part) {
    struct Key {
        int layer;
        int order;
        float z;
        unsigned long long serial;
        Renderer* r;
    };
    static thread_local std::vector<Key> keys;
    keys.clear();
    // A frame without pixels (headless, unseen) draws only the renderers whose draw
    // does more than draw, in the same order as ever: usually none. Every sorting
    // layer is still looked up (an unlisted one is reported the first time).
    const bool pixels = Graphics::makingPixels();
    if (pixels) keys.reserve(renderers_.size());
    for (Renderer* r : renderers_) {
        if (part != Part::All && r->unlit != (part == Part::Unlit)) continue;
        const int layer = r->sortingLayerIndex();
        if (pixels || !r->drawOnlyMakesPixels())
            keys.push_back({layer, r->sortingOrder, r->transform().position().z, r->serial_, r});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;  // farther from the camera first
        return a.serial < b.serial;
    });
    // A renderer's draw may not add or remove renderers; the list is walked by copy anyway.
    sorted_.clear();
    for (const Key& k : keys) sorted_.push_back(k.r);
    const bool tinted = !(pass.ambient == Color::white());
    RenderPass plain = pass;
    plain.ambient = Color::white();
    for (Renderer* r : sorted_) r->draw(r->unlit && tinted ? plain : pass);
}

void RenderSystem::add(Renderer* r) {
    if (r->slot_ >= 0) return;
    // A serial is given once and survives disabling, so a renderer enabled again returns to its
    // old place among equals. 0 means none given yet.
    if (r->serial_ == 0) r->serial_ = nextSerial_++;
    r->slot_ = static_cast<int>(renderers_.size());
    renderers_.push_back(r);
}

void RenderSystem::remove(Renderer* r) {
    if (r->slot_ < 0) return;
    const auto i = static_cast<std::size_t>(r->slot_);
    // The last entry fills the gap, so removal takes constant time: removing A from A, B, C leaves
    // C, B with C's slot_ at 0. slot_ becomes -1 at the very end because r may itself be the last
    // entry.
    renderers_[i] = renderers_.back();
    renderers_[i]->slot_ = static_cast<int>(i);
    renderers_.pop_back();
    r->slot_ = -1;
}

void RenderSystem::add(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}

void RenderSystem::remove(Camera* c) { cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c), cameras_.end()); }

Color RenderSettings::ambientLight() {
    // Without a running world the answer is white, which changes nothing when multiplied.
    World* w = World::current();
    return w ? RenderSystem::of(*w).ambientLight : Color::white();
}

void RenderSettings::setAmbientLight(Color c) {
    if (World* w = World::current()) RenderSystem::of(*w).ambientLight = c;
}

}  // namespace engine
