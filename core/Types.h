#pragma once
// The small enumerations shared by the whole game: item kinds, purchase states, seasons.
#include <optional>
#include <string>
#include <string_view>

namespace game {

// What an item is and which slot it goes to.
enum class TypeItem : int { Central = 0, Lateral = 1, Extreme = 2, Passive = 3, External = 4, Skin = 5 };

// Where an item stands for the player: in the store, owned, or worn (active for bonuses and drones).
enum class TypePurchase : int { NotPurchased = 0, NotDressed = 1, Dressed = 2 };

enum class Season : int { Winter = 0, Spring = 1, Summer = 2, Autumn = 3 };

const char* typeItemName(TypeItem t);
const char* typePurchaseName(TypePurchase p);
const char* seasonName(Season s);

std::optional<TypeItem> parseTypeItem(std::string_view name);
std::optional<TypePurchase> parseTypePurchase(std::string_view name);

}  // namespace game
