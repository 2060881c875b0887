#pragma once
// A dressed-slot card of the store screen: the icon of the weapon in one slot, or
// the empty-slot picture. Clicking it opens the item menu for that weapon.
#include <memory>

#include "core/GameManager.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
struct Sprite;
}  // namespace engine
namespace engine::ui {
class Image;
}

namespace game {

class UIMenu;

class WeaponStorePlayerUI : public engine::Component {
public:
    engine::Ref<engine::ui::Image> Icon;
    std::shared_ptr<engine::Sprite> IconNull;  // an empty slot
    engine::Ref<UIMenu> _uiMenu;
    engine::Ref<engine::AudioSource> audioSource;  // the click

    void SetData(const GameManager::ItemPtr& item);
    void ClickButton();

    const GameManager::ItemPtr& item() const { return _item; }
    void item(GameManager::ItemPtr i) { _item = std::move(i); }

private:
    GameManager::ItemPtr _item;
};

}  // namespace game
