#include "ui/WeaponStorePlayerUI.h"

#include "core/Item.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "ui/UIMenu.h"

namespace game {

void WeaponStorePlayerUI::SetData(const GameManager::ItemPtr& item) {
    _item = item;
    if (engine::ui::Image* i = Icon.get()) i->setSprite(item ? item->SmallSprite() : IconNull);
}

void WeaponStorePlayerUI::ClickButton() {
    // The click sounds from the menu's navigation, once. An empty slot opens nothing; the
    // menu forgets its item.
    if (UIMenu* m = _uiMenu.get()) m->OpenItemMenuButton(_item);
}

}  // namespace game
