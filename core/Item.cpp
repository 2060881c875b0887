#include "core/Item.h"

namespace game {

const std::shared_ptr<engine::Sprite>& GameManager::Item::SmallSprite() const {
    if (!_smallLookedUp && _Sprite) {
        _smallLookedUp = true;
        std::string missing;  // no small icon is not a fault: the card draws the full one
        _smallSprite = engine::loadSprite(_Sprite->name + "_small", missing);
    }
    return _smallSprite ? _smallSprite : _Sprite;
}

}  // namespace game
