/*
 * Chooses one of four authored sprites from the input state and sets it on the hint image every
 * frame, keeping nothing between frames.
 */
#include "ui/HelpController.h"

#include "core/GameManager.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "ui/UIManager.h"

namespace game {

const std::shared_ptr<engine::Sprite>& HelpController::HintSprite() const {
    // With no touch picture authored, a touch player falls through to the tests below.
    if (TouchSprite && engine::Input::promptDevice() == engine::InputDevice::Touch) return TouchSprite;
    if (GameManager::ActiveJoystick()) return GamepadSprite;
    if (UIManager* m = UIManager::uiManager(); m && m->ActiveMouse()) return MouseSprite;
    return KeyboardSprite;
}

void HelpController::update() {
    if (engine::ui::Image* image = HelpObject.get()) image->setSprite(HintSprite());
}

}  // namespace game
