// The store screen of UIMenu, built in code over a live game manager: pages of
// five store cards, the level lock of a card, the item menu's texts and its one
// action button (buy, dress up, replace, remove) with the three notices, and the
// position pin of a panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiScene.h"
#include "core/Data.h"
#include "core/GameManager.h"
#include "core/Item.h"
#include "engine/core/Object.h"
#include "engine/l10n/Localization.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"
#include "ui/FixInventoryPos.h"
#include "ui/UIMenu.h"
#include "ui/WeaponStorePlayerUI.h"
#include "ui/WeaponStoreUI.h"

namespace {

using game::GameManager;
using game::TypeItem;
using game::TypePurchase;
using game::UIMenu;
using game::WeaponStorePlayerUI;
using game::WeaponStoreUI;
using ItemPtr = GameManager::ItemPtr;
using namespace ui_test;

// Plays the store through the menu's own button handlers and compares what the cards, labels, slot
// and notices show with the game data behind them. Items are built from a key, gathered into a
// catalogue and handed to a StoreScene, which sets up the manager first and then the menu that
// reads from it. Items are shared pointers, so a test can hold one, press a button and see its
// storage change, or compare it with the slot by identity. Each test makes its own scene, so
// pages, score and dressed items do not carry over.
ItemPtr item(const std::string& key, TypeItem type, TypePurchase storage, int price = 0, int level = 0) {
    GameManager::Item::Fields f;
    f.name = key + " name";
    f.discription = key + " text";
    f.key = key;
    f.type = type;
    f.storage = storage;
    f.price = price;
    f.level = level;
    // A new sprite for each item lets a test tell by pointer whose picture a slot shows; one
    // shared sprite would match for the wrong weapon too.
    f.sprite = std::make_shared<engine::Sprite>();
    f.sprite->name = key;
    return std::make_shared<GameManager::Item>(f);
}

// `weapons` owned central weapons W1, W2, ... (none dressed), an armour bonus and the
// default skin; `extra` adds catalogue weapons after them.
GameManager::Catalogue catalogue(int weapons, const std::vector<ItemPtr>& extra = {}) {
    // Keys count from 1 like the numbers on the cards, so with seven weapons W7 is the one shown
    // as 7.
    GameManager::Catalogue c;
    for (int i = 1; i <= weapons; ++i)
        c.weapons.push_back(item("W" + std::to_string(i), TypeItem::Central, TypePurchase::NotDressed));
    for (const ItemPtr& e : extra) c.weapons.push_back(e);
    // The price of 100 is above the default score of 0, so this card is shown as too dear.
    c.bonuses.push_back(item("Armor", TypeItem::Passive, TypePurchase::NotPurchased, 100));
    // The skin starts out dressed, so a scene has a worn skin before any button is pressed.
    c.skins.push_back(item("Standart", TypeItem::Skin, TypePurchase::Dressed));
    return c;
}

// Plain pointers to components on the scene's objects; a Card must not be used after its
// StoreScene is gone.
struct Card {
    WeaponStoreUI* ui;
    engine::ui::Label *name, *index, *price;
    engine::ui::PanelGroup* group;
};

// The store group of a main menu: five cards, three slot cards, the item menu and the notices.
struct StoreScene : UiScene {
    GameManager* gm = nullptr;
    UIMenu* menu = nullptr;
    std::vector<Card> cards;
    WeaponStorePlayerUI* central = nullptr;
    engine::Object *itemMenu, *buy, *noMoney, *dressed;
    engine::ui::Label *itemPrice, *itemButton, *itemName;
    // Stands for the empty slot's picture; comparing the icon with it shows that a removed
    // weapon's sprite is really gone.
    std::shared_ptr<engine::Sprite> empty = std::make_shared<engine::Sprite>();

    // The order matters: the catalogue goes in before the manager object is finished, and the
    // menu's cards, slot, tabs and labels are set before the menu object is finished, so neither
    // starts with half its data.
    explicit StoreScene(GameManager::Catalogue c, int playerScore = 0) {
        engine::Object* g = h.world().createObjectForBuilding("GameManager");
        gm = g->addComponent<GameManager>();
        gm->setCatalogue(std::move(c));
        h.world().finishBuilding(g);
        // A difference is passed, not the wanted total: with 50 held and 300 wanted, the argument
        // is 250.
        data().SetPlayerScore(playerScore - data().PlayerScore());

        engine::Object* m = h.world().createObjectForBuilding("UIMenu");
        menu = m->addComponent<UIMenu>();
        menu->EnableInventory = true;
        // Five cards make one page, so 12 entries fall into pages of 5, 5 and 2.
        for (int i = 0; i < 5; ++i) {
            engine::Object* o = h.object("Card " + std::to_string(i + 1));
            o->addComponent<engine::ui::UiRect>();
            Card card{o->addComponent<WeaponStoreUI>(), h.object("Name", o)->addComponent<engine::ui::Label>(),
                      h.object("Index", o)->addComponent<engine::ui::Label>(),
                      h.object("Price", o)->addComponent<engine::ui::Label>(),
                      o->addComponent<engine::ui::PanelGroup>()};
            card.ui->Name = card.name;
            card.ui->Index = card.index;
            card.ui->Price = card.price;
            card.ui->_uiMenu = menu;
            card.ui->firstRow = {12, -5};  // the rows' layout comes from the card's data
            // Rows go downwards: the second card stands at -5 - 30 = -35.
            card.ui->rowStep = 30;
            cards.push_back(card);
            // Added in the same order as to cards, so cards[i] is the menu's row i on the page.
            menu->waeponUIInventory.emplace_back(card.ui);
        }
        engine::Object* slot = h.object("Central");
        central = slot->addComponent<WeaponStorePlayerUI>();
        central->Icon = slot->addComponent<engine::ui::Image>();
        central->IconNull = empty;
        central->_uiMenu = menu;
        menu->ItemsDressedCentral = central;
        // The order gives the tabs their numbers for StorePanelButton: 0 weapons, 1 bonuses, 2
        // skins.
        for (const char* tab : {"Weapons", "Bonuses", "Skins"})
            menu->ButtonsPanelsImage.emplace_back(h.object(tab)->addComponent<engine::ui::Image>());
        // These objects start inactive, so finding one active later proves that the menu opened
        // it.
        auto closed = [this](const char* n) {
            engine::Object* o = h.object(n);
            o->setActive(false);
            return o;
        };
        menu->ItemMenu = itemMenu = closed("ItemMenu");
        menu->Buy = buy = closed("Buy");
        menu->NoMoney = noMoney = closed("NoMoney");
        menu->Dressed = dressed = closed("Dressed");
        menu->ItemPrice = itemPrice = h.object("Price")->addComponent<engine::ui::Label>();
        menu->ItemButton = itemButton = h.object("Button")->addComponent<engine::ui::Label>();
        menu->ItemName = itemName = h.object("Name")->addComponent<engine::ui::Label>();
        h.world().finishBuilding(m);
        // One frame runs before the constructor returns, as some tests read the cards without
        // pressing anything first.
        h.frames(1);
    }
    GameManager::Data& data() const { return gm->data(); }
    // The numbers of the cards shown, top to bottom: "6 7 8 9 10".
    std::string shown() const {
        // Hidden cards are skipped, since their labels may still hold an old number; a page of two
        // gives "11 12" and an empty list gives "".
        std::string s;
        for (const Card& c : cards)
            if (c.ui->object().activeSelf()) s += (s.empty() ? "" : " ") + c.index->text;
        return s;
    }
    // Searches only the store list, which a weapon leaves when it is dressed, so take the pointer
    // before dressing it. Gives null when no key matches.
    ItemPtr weapon(const std::string& key) const {
        for (const ItemPtr& i : data().GetItemsStoreWeapons())
            if (i->Key() == key) return i;
        return nullptr;
    }
};

TEST(StorePages, FivePerPageAndAPagePastTheEndStepsBack) {
    struct Case {
        const char* what;
        int weapons;
        std::string steps;  // N next page, B page back, D dress the last weapon of the list
        int page;
        std::string shown;
    };
    // Pages count from 0. In the case with 11 weapons, NN reaches page 2, which holds W11 alone; D
    // dresses it, ten entries are left, and page 1 is the last one that still has cards.
    const Case cases[] = {
        {"12 entries, first page", 12, "", 0, "1 2 3 4 5"},
        {"12 entries, second page", 12, "N", 1, "6 7 8 9 10"},
        {"12 entries, third page holds two", 12, "NN", 2, "11 12"},
        {"12 entries, next on the last page stays", 12, "NNN", 2, "11 12"},
        {"12 entries, back from the last page", 12, "NNNB", 1, "6 7 8 9 10"},
        {"back on the first page stays", 12, "B", 0, "1 2 3 4 5"},
        {"exactly 10 entries, second page is full", 10, "N", 1, "6 7 8 9 10"},
        {"exactly 10 entries, next on the last page stays", 10, "NN", 1, "6 7 8 9 10"},
        {"the only weapon on the last page dressed: one page back", 11, "NND", 1, "6 7 8 9 10"},
        {"an empty list shows no card", 0, "NN", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreScene s(catalogue(c.weapons));
        for (char step : c.steps) {
            if (step == 'N') s.menu->StoreNextButton();
            if (step == 'B') s.menu->StoreBackButton();
            // Dresses through the game data and not through the menu, so the menu has to notice
            // the change and step back by itself.
            if (step == 'D') ASSERT_TRUE(s.data().DressedPlayerInventory(s.data().GetItemsStoreWeapons().back()));
        }
        EXPECT_EQ(s.menu->_storeBlock, c.page);
        EXPECT_EQ(s.shown(), c.shown);
    }
}

TEST(StorePages, CardsStandInRowsAndTabsSwitchListAndHighlight) {
    StoreScene s(catalogue(7));
    s.menu->StoreNextButton();
    // The place follows the row on the page, not the number in the list: W7 is the seventh entry
    // but stands in the second row.
    EXPECT_EQ(s.cards[1].ui->object().getComponent<engine::ui::UiRect>()->anchoredPosition.y, -35);
    EXPECT_EQ(s.cards[1].ui->object().getComponent<engine::ui::UiRect>()->anchoredPosition.x, 12);
    EXPECT_EQ(s.cards[1].name->text, "W7 name");

    // Pressed while the weapons are on page 1, so the zero below shows a real reset.
    s.menu->StorePanelButton(1);
    EXPECT_EQ(s.menu->_storeBlock, 0) << "a tab starts at its first page";
    EXPECT_EQ(s.shown(), "1");
    EXPECT_EQ(s.cards[0].name->text, "Armor name");
    EXPECT_EQ(s.cards[0].price->text, "<color=#FF6B5BFF>100</color>") << "too dear for a player without coins";
    EXPECT_FALSE(s.menu->ButtonsPanelsImage[0]->enabled());
    EXPECT_TRUE(s.menu->ButtonsPanelsImage[1]->enabled());
    s.menu->StorePanelButton(2);
    EXPECT_EQ(s.cards[0].name->text, "Standart name");
    EXPECT_EQ(s.cards[0].price->text, "") << "the default skin: nothing takes it off";
    // Written straight into the field, as there are only tabs 0 to 2; UploadInventory then has to
    // bring the number back into range before it picks a list.
    s.menu->_storePanel = 7;
    s.menu->UploadInventory();
    EXPECT_EQ(s.menu->_storePanel, 0) << "an unknown tab shows the weapons";
    EXPECT_EQ(s.shown(), "1 2 3 4 5");
}

TEST(StoreCards, ALevelLockedCardIsDimmedDeafAndSaysTheLevel) {
    // With no W weapons the extras come first: Laser is card 0 and Flame is card 1. The last two
    // numbers are price and level.
    StoreScene s(catalogue(0, {item("Laser", TypeItem::Lateral, TypePurchase::NotPurchased, 400, 3),
                               item("Flame", TypeItem::Lateral, TypePurchase::NotPurchased, 250, 0)}));
    // The lock only shows while the player is below level 3; a higher starting level would make
    // the checks below meaningless.
    ASSERT_LT(s.data().PlayerLevel(), 3);
    const Card& locked = s.cards[0];
    // The level takes the place of the price, so the 400 is not shown while the card is locked.
    EXPECT_EQ(locked.price->text, "Level 3");
    EXPECT_FLOAT_EQ(locked.group->alpha, 0.5f);
    EXPECT_FALSE(locked.group->interactable);
    EXPECT_FALSE(locked.group->blocksPointer);
    const Card& open = s.cards[1];
    EXPECT_EQ(open.price->text, "<color=#FF6B5BFF>250</color>");  // marked as too dear before Buy
    EXPECT_FLOAT_EQ(open.group->alpha, 1);
    EXPECT_TRUE(open.group->interactable);
    EXPECT_TRUE(open.group->blocksPointer);
}

TEST(StoreCards, ALanguageChangeRewritesTheShownCardsWithTheSameActions) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::path(::testing::TempDir()) / ("store_l10n_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The unnamed stream closes at the end of the statement, so the text is on disk before
    // Localization reads it.
    std::ofstream(dir / "en.json") << R"({"W1 name": "Rapid gun", "Laser name": "Laser", "Dress up": "Equip",
        "Level": "Level"})";
    std::ofstream(dir / "ru.json") << R"({"W1 name": "Скорострел", "Laser name": "Лазер", "Dress up": "Надеть",
        "Level": "Уровень"})";
    {
        // The inner block ends the scene first and the localization after it, both before the
        // folder is deleted.
        engine::Localization l10n(dir.string());
        ASSERT_TRUE(l10n.changeLanguage("en"));
        StoreScene s(catalogue(1, {item("Laser", TypeItem::Lateral, TypePurchase::NotPurchased, 400, 3)}));
        EXPECT_EQ(s.cards[0].name->text, "Rapid gun");
        EXPECT_EQ(s.cards[0].price->text, "Equip");
        EXPECT_EQ(s.cards[1].price->text, "Level 3");
        // No frame runs and no menu method is called after this, so the cards must rewrite
        // themselves on the language change.
        ASSERT_TRUE(l10n.changeLanguage("ru"));
        EXPECT_EQ(s.cards[0].name->text, "Скорострел");
        EXPECT_EQ(s.cards[0].price->text, "Надеть");
        EXPECT_EQ(s.cards[1].name->text, "Лазер");
        EXPECT_EQ(s.cards[1].price->text, "Уровень 3");
    }
    fs::remove_all(dir);
}

TEST(StoreItemMenu, TheActionButtonBuysDressesReplacesAndRemoves) {
    // The score of 300 lies right on the border: Heavy at 300 can just be bought, Gold at 301
    // cannot.
    StoreScene s(catalogue(1, {item("Heavy", TypeItem::Central, TypePurchase::NotPurchased, 300),
                               item("Gold", TypeItem::Central, TypePurchase::NotPurchased, 301)}),
                 300);
    const ItemPtr w1 = s.weapon("W1"), heavy = s.weapon("Heavy"), gold = s.weapon("Gold");

    // Owned, slot empty: dress up; the Dressed notice opens and the slot card shows it.
    s.menu->OpenItemMenuButton(w1);
    EXPECT_TRUE(s.itemMenu->activeSelf());
    EXPECT_EQ(s.itemButton->text, "Dress up");
    EXPECT_EQ(s.itemPrice->text, "The central weapon");
    EXPECT_EQ(s.itemName->text, "W1 name");
    // The same handler serves every action; what it does depends on the state of the item opened
    // last.
    s.menu->BuyRemoveDressedItemButton();
    EXPECT_TRUE(s.dressed->activeSelf());
    EXPECT_FALSE(s.itemMenu->activeSelf());
    EXPECT_EQ(s.data().GetItemsDressedCentral(), w1);
    EXPECT_EQ(s.central->item(), w1);
    EXPECT_EQ(s.central->Icon->sprite, w1->Sprite());

    // Not bought: price line and Buy; too dear by one: NoMoney, and nothing changes.
    s.menu->OpenItemMenuButton(gold);
    EXPECT_EQ(s.itemPrice->text, "Price: <color=#FF6B5BFF>301</color>");
    EXPECT_EQ(s.itemButton->text, "Buy");
    s.menu->BuyRemoveDressedItemButton();
    EXPECT_TRUE(s.noMoney->activeSelf());
    EXPECT_FALSE(s.buy->activeSelf());
    EXPECT_EQ(gold->Storage(), TypePurchase::NotPurchased);
    EXPECT_EQ(s.data().PlayerScore(), 300);

    // Affordable to the last point: bought, dressed at once into the taken slot (a swap).
    s.menu->OpenItemMenuButton(heavy);
    s.menu->BuyRemoveDressedItemButton();
    EXPECT_TRUE(s.buy->activeSelf());
    EXPECT_EQ(s.data().PlayerScore(), 0);
    EXPECT_EQ(s.data().GetItemsDressedCentral(), heavy);
    EXPECT_EQ(s.central->item(), heavy);
    // The weapon pushed out of the slot stays owned.
    EXPECT_EQ(w1->Storage(), TypePurchase::NotDressed);

    // Owned while the slot is taken: Replace.
    s.menu->OpenItemMenuButton(w1);
    EXPECT_EQ(s.itemButton->text, "Replace");

    // Dressed: Remove empties the slot; the weapon goes back to the list, owned.
    s.menu->OpenItemMenuButton(heavy);
    EXPECT_EQ(s.itemButton->text, "Remove");
    s.menu->BuyRemoveDressedItemButton();
    EXPECT_FALSE(s.data().GetItemsDressedCentral());
    EXPECT_EQ(heavy->Storage(), TypePurchase::NotDressed);
    // It is put at the front, not back in its catalogue place behind W1.
    EXPECT_EQ(s.data().GetItemsStoreWeapons().front(), heavy);
    EXPECT_FALSE(s.central->item());
    EXPECT_EQ(s.central->Icon->sprite, s.empty);
}

TEST(StoreItemMenu, TheDefaultSkinHasNoRemoveButtonAndABoughtSkinHasOne) {
    GameManager::Catalogue c = catalogue(0);
    c.skins.push_back(item("Gold", TypeItem::Skin, TypePurchase::NotDressed));
    StoreScene s(std::move(c));
    // StoreScene leaves the two button fields unset, so the other tests run the menu without them;
    // here they are needed to see whether the button takes a press.
    engine::Object* action = s.h.object("Action");
    auto* button = action->addComponent<engine::ui::Button>();
    s.menu->ItemMenuButtonBuy = action;
    s.menu->ItemMenuButtonClose = s.h.object("Close");
    const ItemPtr standart = s.data().GetItemsDressedSkin();
    ASSERT_TRUE(standart && standart->Key() == "Standart");
    // Nothing takes the default skin off: its button says it is worn and takes no press.
    s.menu->OpenItemMenuButton(standart);
    EXPECT_EQ(s.itemButton->text, "store/Worn");
    EXPECT_FALSE(button->isInteractable());
    // A bought skin, once worn, can be taken off again.
    ItemPtr gold;
    // Looked up by hand, as weapon() searches only the weapons.
    for (const ItemPtr& i : s.data().GetItemsStoreSkins())
        if (i->Key() == "Gold") gold = i;
    ASSERT_TRUE(gold);
    ASSERT_TRUE(s.data().DressedPlayerInventory(gold));
    s.menu->OpenItemMenuButton(gold);
    EXPECT_EQ(s.itemButton->text, "Remove");
    EXPECT_TRUE(button->isInteractable());
}

TEST(StoreItemMenu, AnEmptySlotOrAnInconsistentWeaponOpensNothing) {
    StoreScene s(catalogue(2));
    // An empty slot card: nothing opens, the menu forgets its item and the action does nothing.
    s.menu->OpenItemMenuButton(s.weapon("W1"));
    // W1 was opened just before, so the menu has an item to forget; had it kept W1, the action
    // below would dress it.
    s.central->ClickButton();
    EXPECT_FALSE(s.menu->_item);
    s.menu->BuyRemoveDressedItemButton();
    EXPECT_FALSE(s.dressed->activeSelf());
    EXPECT_FALSE(s.data().GetItemsDressedCentral());

    // A weapon marked dressed that no slot holds goes back to owned; the menu stays closed.
    s.itemMenu->setActive(false);
    // The menu was closed by hand above, so if it is active at the end, the call for W2 opened it.
    const ItemPtr w2 = s.weapon("W2");
    // Changes only the item's own mark; the central slot stays empty, which makes the two
    // disagree.
    w2->Storage(TypePurchase::Dressed);
    s.menu->OpenItemMenuButton(w2);
    EXPECT_EQ(w2->Storage(), TypePurchase::NotDressed);
    EXPECT_FALSE(s.itemMenu->activeSelf());
    EXPECT_EQ(s.cards[1].price->text, "Dress up") << "the card shows the mended state";
}

TEST(FixInventoryPos, PutsThePanelBackAndSaysSoOnlyWhenItMoved) {
    UiScene s;
    std::vector<std::string> lines;
    // The address of lines is the key for both add and remove. The listener must be removed before
    // lines goes out of scope, or a later message would write to a dead vector.
    engine::Log::messageReceived().add(&lines,
                                       [&lines](const std::string& t, engine::LogLevel) { lines.push_back(t); });
    engine::Object* o = s.h.object("Panel");
    auto* rect = o->addComponent<engine::ui::UiRect>();
    auto* pin = o->addComponent<game::FixInventoryPos>();
    pin->fixPosition = {12, -7, 99};
    // Several frames, so that a message repeated in each one would push the count past two.
    s.h.frames(5);
    EXPECT_EQ(rect->anchoredPosition.x, 12);
    EXPECT_EQ(rect->anchoredPosition.y, -7);
    rect->anchoredPosition = {40, 40};
    s.h.frames(5);
    EXPECT_EQ(rect->anchoredPosition.x, 12);
    int said = 0;
    // Counts only lines that begin with the prefix, so other messages in the log do not matter;
    // each match adds 1.
    for (const std::string& l : lines) said += l.rfind("FixInventoryPos: ", 0) == 0;
    EXPECT_EQ(said, 2) << "once at the start, once after the move; not every frame";
    engine::Log::messageReceived().remove(&lines);
}

}  // namespace
