/*
 * Makes the core enumerations, the item record and two components known to the engine's registry
 * under text names. Each entry pairs a string with an enumerator, a member pointer or a method, so
 * the registry can reach them by name. The strings are separate from the C++ names: renaming a
 * member leaves its registered name as it was.
 */
#include "core/CoreComponents.h"

#include "core/Data.h"
#include "core/GameManager.h"
#include "core/Item.h"
#include "core/PlayServicesManager.h"
#include "engine/data/Registry.h"

namespace game {

void registerCoreComponents() {
    auto& r = engine::Registry::get();
    r.enumeration<TypeItem>("TypeItem", {{"Central", TypeItem::Central},
                                         {"Lateral", TypeItem::Lateral},
                                         {"Extreme", TypeItem::Extreme},
                                         {"Passive", TypeItem::Passive},
                                         {"External", TypeItem::External},
                                         {"Skin", TypeItem::Skin}});
    r.enumeration<TypePurchase>("TypePurchase", {{"NotPurchased", TypePurchase::NotPurchased},
                                                 {"NotDressed", TypePurchase::NotDressed},
                                                 {"Dressed", TypePurchase::Dressed}});
    r.enumeration<Season>("Season", {{"Winter", Season::Winter},
                                     {"Spring", Season::Spring},
                                     {"Summer", Season::Summer},
                                     {"Autumn", Season::Autumn}});
    using Item = GameManager::Item;
    // Registered with a dot in its name, while the C++ type is nested in GameManager. A field
    // added to Item is not reachable through the registry until it is listed here too.
    r.record<Item>("GameManager.Item")
        .field("_Name", &Item::_Name)
        .field("_Discription", &Item::_Discription)
        .field("_key", &Item::_key)
        .field("_Template", &Item::_Template)
        .field("_Sprite", &Item::_Sprite)
        .field("_Price", &Item::_Price)
        .field("_Level", &Item::_Level)
        .field("_Type", &Item::_Type)
        .field("_Storage", &Item::_Storage)
        .field("_UI", &Item::_UI);
    // Fields expose data members, while op exposes methods to be called by name, among them the
    // achievement check.
    r.component<GameManager>("GameManager")
        .field("IconPlayer", &GameManager::IconPlayer)
        .field("_itemsWeapons", &GameManager::_itemsWeapons)
        .field("_itemsBonuses", &GameManager::_itemsBonuses)
        .field("_itemsSkins", &GameManager::_itemsSkins)
        .op("UpdateAchievements", &GameManager::UpdateAchievements)
        .op("SetActiveJoystick", &GameManager::SetActiveJoystick);
    // Registered by name alone, with no fields or operations.
    r.component<PlayServicesManager>("PlayServicesManager");
}

}  // namespace game
