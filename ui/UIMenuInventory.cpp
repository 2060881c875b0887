// The store and inventory group of UIMenu: the tabs and pages of store cards, the
// dressed-slot cards, the preview of the dressed weapons and skin, the item menu
// with its one action button, and the three notices. All buying and dressing is
// the progress record's; this only shows its lists and calls its operations.
#include <algorithm>

#include "core/Data.h"
#include "core/GameManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SelectionSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"
#include "ui/Texts.h"
#include "ui/UIInputManager.h"
#include "ui/UIMenu.h"
#include "ui/WeaponStorePlayerUI.h"
#include "ui/WeaponStoreUI.h"

namespace game {

namespace {

constexpr int kCardsPerPage = 5;

const char* slotNameKey(TypeItem t) {
    switch (t) {
    case TypeItem::Central: return "The central weapon";
    case TypeItem::Lateral: return "The main weapon";
    case TypeItem::Extreme: return "Additional weapons";
    case TypeItem::Passive: return "Bonus";
    case TypeItem::External: return "Drone";
    case TypeItem::Skin: return "Skin";
    }
    return "Bonus";
}

bool isWeapon(TypeItem t) { return t == TypeItem::Central || t == TypeItem::Lateral || t == TypeItem::Extreme; }

// The item in the weapon slot of kind t.
const GameManager::ItemPtr& slotItem(const GameManager::Data& d, TypeItem t) {
    if (t == TypeItem::Lateral) return d.GetItemsDressedLateral();
    if (t == TypeItem::Extreme) return d.GetItemsDressedExtreme();
    return d.GetItemsDressedCentral();
}

void removeObject(engine::World& world, engine::Ref<engine::Object>& shown) {
    if (engine::Object* o = shown.get()) {
        o->setActive(false);  // gone from this frame's picture already; removed at the frame's end
        world.destroy(o);
    }
    shown = {};
}

}  // namespace

int UIMenu::StorePageCards(int& page, int entries) {
    // The page a redraw finds past the end (the last entry of the last page was dressed,
    // or the next-page button on the last page) goes back to the last page.
    if (page * kCardsPerPage >= entries) page = std::max(0, (entries - 1) / kCardsPerPage);
    if (entries <= 0) return 0;
    if (page * kCardsPerPage + kCardsPerPage <= entries) return kCardsPerPage;
    return entries % kCardsPerPage;
}

void UIMenu::SetInventory() {
    engine::Log::info("SetInventory");
    UploadInventory();
    GameManager* gm = GameManager::gameManager();
    if (!gm) return;
    gm->data().uploadedItems.add(this, &UIMenu::UploadInventory);
    inventorySubscribed_ = true;
}

engine::Ref<engine::Object> UIMenu::previewFor(const GameManager::ItemPtr& item) {
    engine::ui::UiRect* parent = PlayerWeaponsUI.get();
    if (!item || !item->UI() || !parent) return {};
    return world().spawn(*item->UI(), {0, 0, 0}, 0, &parent->object());
}

void UIMenu::UploadInventory() {
    GameManager* gm = GameManager::gameManager();
    if (!gm) return;
    GameManager::Data& d = gm->data();
    // First, as it may dress the default skin, which redraws the screen from the start.
    const GameManager::ItemPtr skin = d.GetItemsDressedSkin();

    // The previews, in the order that lets the skin draw over the weapons, and the slot cards.
    const struct {
        engine::Ref<engine::Object>& preview;
        const GameManager::ItemPtr& item;
        engine::Ref<WeaponStorePlayerUI>& card;
    } slots[] = {{ItemsDressedCentralPlayer, d.GetItemsDressedCentral(), ItemsDressedCentral},
                 {ItemsDressedLateralPlayer, d.GetItemsDressedLateral(), ItemsDressedLateral},
                 {ItemsDressedExtremePlayer, d.GetItemsDressedExtreme(), ItemsDressedExtreme}};
    for (const auto& s : slots) {
        removeObject(world(), s.preview);
        s.preview = previewFor(s.item);
        if (WeaponStorePlayerUI* card = s.card.get()) card->SetData(s.item);
    }
    removeObject(world(), ItemsDressedSkinPlayer);
    ItemsDressedSkinPlayer = previewFor(skin);

    if (_storePanel < 0 || _storePanel > 2) _storePanel = 0;
    const GameManager::ItemList& list = _storePanel == 1   ? d.GetItemsStoreBonuses()
                                        : _storePanel == 2 ? d.GetItemsStoreSkins()
                                                           : d.GetItemsStoreWeapons();
    const int entries = static_cast<int>(list.size());
    const int n = StorePageCards(_storeBlock, entries);
    if (engine::ui::Label* l = StorePage.get())
        l->setText(std::to_string(_storeBlock + 1) + "/" +
                   std::to_string(std::max(1, (entries + kCardsPerPage - 1) / kCardsPerPage)));
    for (int i = 0; i < static_cast<int>(waeponUIInventory.size()); ++i) {
        WeaponStoreUI* card = waeponUIInventory[static_cast<std::size_t>(i)].get();
        if (!card) continue;
        if (i >= n) {
            card->object().setActive(false);
            continue;
        }
        const int at = _storeBlock * kCardsPerPage + i;
        card->object().setActive(true);
        card->SetData(list[static_cast<std::size_t>(at)], at, i);
    }
}

void UIMenu::StorePanelButton(int index) {
    auto highlight = [this](int tab, bool on) {
        if (tab < 0 || tab >= static_cast<int>(ButtonsPanelsImage.size())) return;
        if (engine::ui::Image* i = ButtonsPanelsImage[static_cast<std::size_t>(tab)].get()) i->setEnabled(on);
    };
    highlight(_storePanel, false);
    _storePanel = index;
    highlight(_storePanel, true);
    _storeBlock = 0;
    UploadInventory();
}

void UIMenu::StoreBackButton() {
    _storeBlock = std::max(_storeBlock - 1, 0);
    UploadInventory();
}

void UIMenu::StoreNextButton() {
    ++_storeBlock;
    UploadInventory();
}

std::string UIMenu::ItemPriceLine(int price, bool affordable) {
    const std::string n = texts::count(price);
    return texts::T("Price") + ": <color=" + (affordable ? std::string("white") : WeaponStoreUI::kTooDearColor) + ">" + n +
           "</color>";
}

void UIMenu::placePriceCoin(bool shown) {
    engine::ui::UiRect* coin = ItemPriceCoin.get();
    if (!coin) return;
    coin->object().setActive(shown);
    engine::ui::Label* price = ItemPrice.get();
    auto* box = price ? price->object().getComponent<engine::ui::UiRect>() : nullptr;
    if (!shown || !box) return;
    // After the one line of the price, left-aligned at the top of its box.
    const engine::Vec2 text = price->preferredSize();
    const engine::Vec2 size = box->size();
    const engine::Vec2 c = coin->size();
    coin->anchoredPosition = {box->anchoredPosition.x - size.x / 2 + text.x + 3 + c.x / 2,
                              box->anchoredPosition.y + size.y / 2 - std::max(text.y, c.y) / 2};
}

void UIMenu::OpenItemMenuButton(const GameManager::ItemPtr& item) {
    _item = item;
    GameManager* gm = GameManager::gameManager();
    if (!_item || !gm) return;  // an empty slot card opens nothing
    GameManager::Data& d = gm->data();
    auto T = [](const std::string& key) { return texts::T(key); };
    const TypeItem type = _item->Type();
    std::string price, button;
    bool action = true;  // the action button has something to do
    switch (_item->Storage()) {
    case TypePurchase::NotPurchased:
        price = ItemPriceLine(_item->Price(), WeaponStoreUI::Affordable(_item->Price()));
        button = T("Buy");
        break;
    case TypePurchase::NotDressed:
        price = T(slotNameKey(type));
        button = isWeapon(type) && slotItem(d, type) ? T("Replace") : T("Dress up");
        break;
    case TypePurchase::Dressed:
        if (isWeapon(type) && !slotItem(d, type)) {
            // Dressed but in no slot: the record was inconsistent. It is owned, so it goes
            // back to undressed, and the screen shows it so.
            _item->Storage(TypePurchase::NotDressed);
            d.DataUploadedInvoke();
            UploadInventory();
            return;
        }
        price = T(slotNameKey(type));
        // The default skin is what the ship wears without another: nothing takes it off.
        action = WeaponStoreUI::Removable(*_item);
        button = action ? T("Remove") : T("store/Worn");
        break;
    }
    if (engine::ui::Label* l = ItemPrice.get()) l->setText(price);
    placePriceCoin(_item->Storage() == TypePurchase::NotPurchased);
    if (engine::ui::Label* l = ItemButton.get()) l->setText(button);
    if (engine::Object* b = ItemMenuButtonBuy.get())
        if (auto* s = b->getComponent<engine::ui::Selectable>()) s->interactable = action;
    if (engine::ui::Image* i = ItemIcon.get()) i->setSprite(_item->Sprite());
    if (engine::ui::Label* l = ItemName.get()) l->setText(T(_item->Name()));
    if (engine::ui::Label* l = ItemDiscrirtion.get()) l->setText(T(_item->Discription()));
    if (engine::ui::SelectionSystem* s = selection()) storeSelection_ = s->selected();
    engine::Object* first = action || !ItemMenuButtonClose ? ItemMenuButtonBuy.get() : ItemMenuButtonClose.get();
    openStorePanel(ItemMenu.get(), first);
}

void UIMenu::BuyRemoveDressedItemButton() {
    if (!_item) return;
    GameManager* gm = GameManager::gameManager();
    if (!gm) return;
    GameManager::Data& d = gm->data();
    const GameManager::ItemPtr item = _item;  // the notices' redraw does not change which item this is
    bool notice = false;
    switch (item->Storage()) {
    case TypePurchase::NotPurchased:
        if (d.BuyItem(item)) {
            if (engine::AudioSource* a = BuySound.get()) a->play();
            openStorePanel(Buy.get(), nullptr);
            d.DressedPlayerInventory(item);
            followToSlot(item);
            select(BuyButton.get());
        } else {
            openStorePanel(NoMoney.get(), NoMoneyButton.get());
        }
        notice = true;
        break;
    case TypePurchase::NotDressed:
        if (d.DressedPlayerInventory(item)) {
            followToSlot(item);
            openStorePanel(Dressed.get(), DressedButton.get());
            notice = true;
        }
        break;
    case TypePurchase::Dressed: d.RemovePlayerInventory(item); break;
    }
    MenuClose(ItemMenu.get());
    if (!notice) backToStore();
}

void UIMenu::followToSlot(const GameManager::ItemPtr& item) {
    // A dressed weapon leaves the list for its slot card, and the rows below move up: the
    // highlight goes with the item to its slot, not to the card that now fills its row.
    if (!item || !isWeapon(item->Type())) return;
    engine::Ref<WeaponStorePlayerUI>& card = item->Type() == TypeItem::Lateral   ? ItemsDressedLateral
                                             : item->Type() == TypeItem::Extreme ? ItemsDressedExtreme
                                                                                 : ItemsDressedCentral;
    if (WeaponStorePlayerUI* c = card.get()) storeSelection_ = &c->object();
}

void UIMenu::CloseStorePanel(engine::Object* obj) {
    MenuClose(obj);
    backToStore();
}

void UIMenu::openStorePanel(engine::Object* panel, engine::Object* button) {
    if (!panel) return;
    MenuOpen(panel);
    // The navigation's Escape (pad B) now closes this panel.
    if (UIInputManager* im = inputManager.get()) im->SelectNewMenu(panel);
    if (button) select(button);
}

void UIMenu::backToStore() {
    if (UIInputManager* im = inputManager.get(); im && StoreMenuObj) im->SelectNewMenu(StoreMenuObj.get());
    // Back to the card that opened the item menu, when it still takes input (the page may
    // have changed under it); otherwise the store's first button, chosen above.
    engine::Object* back = storeSelection_.get();
    if (!back || !back->activeInHierarchy()) return;
    const auto* sel = back->getComponent<engine::ui::Selectable>();
    if (sel && sel->isInteractable()) select(back);
}

}  // namespace game
