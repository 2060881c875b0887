#pragma once
// The control hint: every frame HelpObject shows the picture of the device in
// use. A player whose last input was a touch of the screen sees the on-screen
// controls; otherwise a connected gamepad wins (even while the mouse moves); then
// the mouse while it has moved within the interface manager's stillness limit
// (3 s of game time); otherwise the keyboard.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Sprite;
}
namespace engine::ui {
class Image;
}

namespace game {

class HelpController : public engine::Component {
public:
    // --- authored ------------------------------------------------------------------
    engine::Ref<engine::ui::Image> HelpObject;
    std::shared_ptr<engine::Sprite> MouseSprite;
    std::shared_ptr<engine::Sprite> GamepadSprite;
    std::shared_ptr<engine::Sprite> KeyboardSprite;
    std::shared_ptr<engine::Sprite> TouchSprite;  // none: the other devices' pictures

    // The picture for the device in use now.
    const std::shared_ptr<engine::Sprite>& HintSprite() const;

    void update() override;
};

}  // namespace game
