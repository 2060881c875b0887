#pragma once
// Base of everything a camera draws in the world (sprites, particles), sorted
// by sorting layer, then by order within the layer, then farther z first, then
// the order in which they were first enabled.
#include <string>

#include "engine/core/Component.h"
#include "engine/render/RenderPass.h"

namespace engine {

class Renderer : public Component {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    // Not dimmed by the ambient sky colour: a glowing thing (an enemy's shot) keeps
    // its colours by night. Under a tinted sky such renderers are drawn after the
    // others, over them.
    bool unlit = false;

    // Subclasses that override these call them.
    void onEnable() override;
    void onDisable() override;

    virtual void draw(const RenderPass& pass) = 0;
    // False while a draw may do something besides drawing (a warning it gives once):
    // a frame that makes no pixels still calls draw() for such a renderer, and skips
    // the others.
    virtual bool drawOnlyMakesPixels() const { return true; }

    int sortingLayerIndex() const;
    unsigned long long serial() const { return serial_; }

private:
    friend class RenderSystem;
    int slot_ = -1;  // place in the render system's list
    unsigned long long serial_ = 0;
    mutable int layerIndex_ = 0;
    mutable unsigned layerVersion_ = 0;
    mutable std::string layerName_;
};

}  // namespace engine
