#pragma once
// An opaque plate behind a caption over the play area (a wave's announcement, a
// boss warning): it takes the size of the label's text and a margin, and hides
// while the label is empty, so that the text reads on any ground and nothing of
// the world shows through it. Its object sits before the label's, so it is
// drawn first.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Label;
}

namespace game {

class TextBacking : public engine::Component {
public:
    // --- authored ------------------------------------------------------------------
    engine::Ref<engine::ui::Label> label;
    engine::Vec2 padding{8, 4};  // canvas units added to the text's size

    void lateUpdate() override;
};

}  // namespace game
