/*
 * Fills one store row from an item and rewrites its texts when the card is enabled, the language
 * changes or a caller asks. SetData stores the item before anything else, because the text refresh
 * it triggers reads the stored item, not an argument. Both refreshes end in writeTexts, which
 * looks up the player's level and coins anew each time. Dimming and input blocking are set in
 * SetData alone, so a text refresh leaves them as they were.
 */
#include "ui/WeaponStoreUI.h"

#include <string>

#include "core/Data.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/l10n/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/UiRect.h"
#include "ui/Texts.h"
#include "ui/UIMenu.h"

namespace game {

namespace {

// Without a game manager the level counts as 0, so an item that needs level 1 or more shows as
// locked.
int playerLevel() {
    GameManager* gm = GameManager::gameManager();
    return gm ? gm->data().PlayerLevel() : 0;
}

// The result indexes spritesType, so the sprites must be stored in this same order.
std::size_t badgeOf(TypeItem t) {
    switch (t) {
    case TypeItem::Central: return 0;
    case TypeItem::Lateral: return 1;
    case TypeItem::Extreme: return 2;
    default: return 3;  // bonuses, drones and skins share one badge
    }
}

}  // namespace

engine::ui::UiRect* WeaponStoreUI::rect() const {
    return rectTransform ? rectTransform.get() : object().getComponent<engine::ui::UiRect>();
}

engine::ui::PanelGroup* WeaponStoreUI::group() const {
    return canvasGroup ? canvasGroup.get() : object().getComponent<engine::ui::PanelGroup>();
}

// Rows go down as y shrinks: with firstRow.y = -40 and rowStep = 100, row 2 stands at y = -240. A
// null item still moves and numbers the card, but its icon, texts and dimming stay unchanged.
void WeaponStoreUI::SetData(const GameManager::ItemPtr& item, int index, int i) {
    _item = item;
    if (engine::ui::UiRect* r = rect()) r->anchoredPosition = {firstRow.x, firstRow.y - rowStep * static_cast<float>(i)};
    if (engine::ui::Label* l = Index.get()) l->setText(std::to_string(index + 1));
    if (!item) return;
    if (engine::ui::Image* icon = Icon.get()) icon->setSprite(item->SmallSprite());
    UploadText();
    const std::size_t badge = badgeOf(item->Type());
    if (engine::ui::Image* t = Type.get(); t && badge < spritesType.size()) t->setSprite(spritesType[badge]);
    const bool locked = playerLevel() < item->Level();
    // Both states are written in full, so a card that last showed a locked item becomes usable
    // again with an unlocked one.
    if (engine::ui::PanelGroup* g = group()) {
        g->alpha = locked ? 0.5f : 1;
        g->interactable = !locked;
        g->blocksPointer = !locked;
    }
}

std::string WeaponStoreUI::PriceTag(int price, bool affordable) {
    const std::string n = texts::count(price);
    return affordable ? n : std::string("<color=") + kTooDearColor + ">" + n + "</color>";
}

bool WeaponStoreUI::Affordable(int price) {
    GameManager* gm = GameManager::gameManager();
    return gm && gm->data().PlayerScore() >= price;
}

bool WeaponStoreUI::Removable(const GameManager::Item& item) {
    return !(item.Type() == TypeItem::Skin && item.Key() == "Standart");
}

std::string WeaponStoreUI::LockedTag(int level, const engine::Localization* lm) {
    return (lm ? lm->T("Level") : texts::T("Level")) + " " + std::to_string(level);
}

void WeaponStoreUI::writeTexts(engine::Localization* lm) {
    if (!_item) return;  // enabled before it was given an item
    auto T = [lm](const std::string& key) { return lm ? lm->T(key) : texts::T(key); };
    if (engine::ui::Label* l = Name.get()) l->setText(T(_item->Name()));
    // The level test keeps the coin hidden on a locked card, whose price label holds the level
    // line instead.
    const bool forSale = playerLevel() >= _item->Level() && _item->Storage() == TypePurchase::NotPurchased;
    if (engine::Object* coin = Coin.get()) coin->setActive(forSale);
    engine::ui::Label* price = Price.get();
    if (!price) return;
    // The lock comes before the storage state: even an owned item shows its level line while the
    // player is below that level.
    if (playerLevel() < _item->Level()) {
        price->setText(LockedTag(_item->Level(), lm));
        return;
    }
    switch (_item->Storage()) {
    case TypePurchase::NotPurchased: price->setText(PriceTag(_item->Price(), Affordable(_item->Price()))); break;
    case TypePurchase::NotDressed: price->setText(T("Dress up")); break;
    case TypePurchase::Dressed: price->setText(Removable(*_item) ? T("Remove") : ""); break;
    }
}

void WeaponStoreUI::UploadText() { writeTexts(engine::Localization::instance()); }
void WeaponStoreUI::UploadText(engine::Localization& lm) { writeTexts(&lm); }

void WeaponStoreUI::ClickButton() {
    // The click itself sounds from the menu's navigation, which plays it for every press and
    // click of a button; a second one here would sound twice.
    if (UIMenu* m = _uiMenu.get()) m->OpenItemMenuButton(_item);
}

namespace {
// The language-changed listener among the two text refreshes.
constexpr void (WeaponStoreUI::*kRelabel)(engine::Localization&) = &WeaponStoreUI::UploadText;
}  // namespace

// The refresh at the end catches up with a language change made while the card was not listening.
void WeaponStoreUI::onEnable() {
    if (engine::Localization* lm = engine::Localization::instance()) {
        lm->languageChanged().add(this, kRelabel);
        languageSource_ = lm;
    }
    UploadText();
}

void WeaponStoreUI::onDisable() {
    // The remembered pointer is compared before it is used, so a localization that has since been
    // replaced or destroyed is never dereferenced.
    if (languageSource_ && engine::Localization::instance() == languageSource_)
        languageSource_->languageChanged().remove(this, kRelabel);
    languageSource_ = nullptr;
}

}  // namespace game
