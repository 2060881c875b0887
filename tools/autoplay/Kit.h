#pragma once
// The kits the autoplay bot flies with: the player's starting kit (what a fresh
// record wears), a strong store kit (the dearest weapon of each slot), or what a
// player who keeps up with the store wears: before each level and after each lost
// try the bot buys what the score it earned pays for.
#include <optional>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/Item.h"

namespace autoplay {

enum class Kit { Starting, Strong, Store };

std::optional<Kit> kitNamed(const std::string& name);  // "start", "strong" or "store"
const char* kitName(Kit kit);

// For the central, lateral and extreme slots in turn, the weapon with the highest
// price among `weapons` (the first in store order among equals); a slot no weapon
// is sold for is left out.
game::GameManager::ItemList strongKit(const game::GameManager::ItemList& weapons);

// Buys the strong kit in the store and dresses it, on a record that has its store
// lists. The store sells a weapon only from its level and for its price, so the
// record first earns the experience of the highest level the kit asks for and
// the score for the kit: a player who could buy it. Returns the keys dressed;
// `error` names a weapon that could not be bought or dressed.
std::vector<std::string> dressStrongKit(game::GameManager::Data& record, std::string& error);

// A player keeping up with the store: while the score pays for something the store
// sells at the player's level, buys and dresses the dearest weapon that costs more
// than the one worn in its slot (an empty slot first), and once no weapon is left
// to buy, the dearest bonus or drone. Returns the keys bought, in order.
std::vector<std::string> shopAsYouGo(game::GameManager::Data& record);

}  // namespace autoplay
