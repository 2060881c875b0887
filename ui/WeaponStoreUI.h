#pragma once
// A store card: one row of a store page, with the item's icon, kind badge, name,
// number in the list and its price or action. A card whose item needs a higher
// player level than the player has is dimmed and takes no input. A price shows
// beside the coin, in red while the player has too few coins for it.
#include <memory>
#include <vector>

#include "core/GameManager.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class Localization;
struct Sprite;
}  // namespace engine
namespace engine::ui {
class Image;
class Label;
class PanelGroup;
class UiRect;
}  // namespace engine::ui

namespace game {

class UIMenu;

class WeaponStoreUI : public engine::Component {
public:
    engine::Ref<engine::ui::Image> Icon;
    engine::Ref<engine::ui::Image> Type;  // the kind badge
    engine::Ref<engine::ui::Label> Name;
    engine::Ref<engine::ui::Label> Index;  // the entry's number in the whole list, from 1
    engine::Ref<engine::ui::Label> Price;  // the price, or what the action button would do
    engine::Ref<engine::Object> Coin;      // the coin beside a price; hidden beside an action
    // Badges: central, lateral, extreme, and one for bonuses, drones and skins.
    std::vector<std::shared_ptr<engine::Sprite>> spritesType;
    engine::Ref<UIMenu> _uiMenu;
    engine::Ref<engine::AudioSource> audioSource;      // the click
    engine::Ref<engine::ui::UiRect> rectTransform;     // none: the card's own
    engine::Ref<engine::ui::PanelGroup> canvasGroup;   // none: the card's own
    // Where the card stands in row i of a page: firstRow, then rowStep lower for each row
    // (interface units; the card template says them).
    engine::Vec2 firstRow{};
    float rowStep = 0;

    // Shows `item`, entry `index` of the tab's list, in row `i` of the page.
    void SetData(const GameManager::ItemPtr& item, int index, int i);
    void ClickButton();
    void UploadText();
    void UploadText(engine::Localization& lm);

    // A card's price ("1,500" in the language's digits, red when not affordable) and its
    // locked line ("Level 12").
    static std::string PriceTag(int price, bool affordable = true);
    static constexpr const char* kTooDearColor = "#FF6B5BFF";
    // The player has the coins for the price.
    static bool Affordable(int price);
    // The default skin is worn whenever no other is: it cannot be taken off.
    static bool Removable(const GameManager::Item& item);
    static std::string LockedTag(int level, const engine::Localization* lm);

    const GameManager::ItemPtr& item() const { return _item; }
    void item(GameManager::ItemPtr i) { _item = std::move(i); }

    void onEnable() override;
    void onDisable() override;

private:
    void writeTexts(engine::Localization* lm);
    engine::ui::UiRect* rect() const;
    engine::ui::PanelGroup* group() const;

    GameManager::ItemPtr _item;
    engine::Localization* languageSource_ = nullptr;  // where the language listener is added
};

}  // namespace game
