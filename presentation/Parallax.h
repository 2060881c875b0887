#pragma once
// Background layers scrolling down under the play area. Each layer moves at the
// base speed divided by its distance, so farther layers move more slowly, and sits
// at its distance as depth, so farther layers are drawn first. Positions are
// snapped to whole art pixels; a picture that repeats every `Scale` units scrolls
// without a seam.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace game {

class Parallax : public engine::Component {
public:
    struct Layer {
        engine::Ref<engine::Object> tile;  // the layer's picture; its local position is driven
        float Distance = 1;                // divides the speed; also the layer's depth
        float Scale = 1;                   // repeat length of the picture along the scroll, world units
        float _movement = 0;               // accumulated scroll

        float movement() const { return _movement; }
        // Stores the value, one wrap back when it reaches Distance × Scale.
        void setMovement(float value);
    };

    // --- authored ------------------------------------------------------------------
    std::vector<Layer> _layers;
    float speed = 10;  // world units per second at distance 1

    void onStart() override;
    void lateUpdate() override;

    // The layer's picture offset for a scroll of `movement`: within 0..Scale, whole pixels.
    static float layerOffset(float movement, float distance, float scale);
};

}  // namespace game
