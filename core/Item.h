#pragma once
// A store item (weapon, bonus, drone or skin) and its saved state.
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/Types.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/render/Sprite.h"

namespace game {

class GameManager::Item {
public:
    // Everything authored in the catalogue.
    struct Fields {
        std::string name;         // text key of the name
        std::string discription;  // text key of the description
        std::string key;          // identity, unique within its catalogue list
        engine::TemplateRef tmpl; // what is spawned for it
        std::shared_ptr<engine::Sprite> sprite;  // icon in the store and inventory
        int price = 0;
        int level = 0;
        TypeItem type = TypeItem::Central;
        TypePurchase storage = TypePurchase::NotPurchased;
        engine::TemplateRef ui;   // picture on the inventory screen's player figure
    };

    Item() = default;
    explicit Item(Fields f)
        : _Name(std::move(f.name)), _Discription(std::move(f.discription)), _key(std::move(f.key)),
          _Template(std::move(f.tmpl)), _Sprite(std::move(f.sprite)), _Price(f.price), _Level(f.level),
          _Type(f.type), _Storage(f.storage), _UI(std::move(f.ui)) {}

    const std::string& Name() const { return _Name; }
    const std::string& Discription() const { return _Discription; }
    const std::string& Key() const { return _key; }
    const engine::TemplateRef& Template() const { return _Template; }
    const std::shared_ptr<engine::Sprite>& Sprite() const { return _Sprite; }
    // The icon for the store's 16x16 cards and slots: "NAME_small" beside the
    // icon in its sheet, drawn by hand to read at that size; the full icon when
    // the sheet has none. Looked up once.
    const std::shared_ptr<engine::Sprite>& SmallSprite() const;
    int Price() const { return _Price; }
    int Level() const { return _Level; }
    TypeItem Type() const { return _Type; }
    const engine::TemplateRef& UI() const { return _UI; }

    TypePurchase Storage() const { return _Storage; }
    // An item never goes back to the store: writing NotPurchased is ignored.
    void Storage(TypePurchase p) {
        if (p == TypePurchase::NotDressed || p == TypePurchase::Dressed) _Storage = p;
    }

    // A shallow copy sharing templates and sprites.
    std::shared_ptr<Item> Clone() const { return std::make_shared<Item>(*this); }

private:
    friend void registerCoreComponents();
    std::string _Name;
    std::string _Discription;
    std::string _key;
    engine::TemplateRef _Template;
    std::shared_ptr<engine::Sprite> _Sprite;
    mutable std::shared_ptr<engine::Sprite> _smallSprite;
    mutable bool _smallLookedUp = false;
    int _Price = 0;
    int _Level = 0;
    TypeItem _Type = TypeItem::Central;
    TypePurchase _Storage = TypePurchase::NotPurchased;
    engine::TemplateRef _UI;
};

struct GameManager::SaveItem {
    std::string key;
    TypePurchase typePurchase = TypePurchase::NotPurchased;
    SaveItem() = default;
    SaveItem(std::string k, TypePurchase p) : key(std::move(k)), typePurchase(p) {}
    bool operator==(const SaveItem&) const = default;
};

}  // namespace game
