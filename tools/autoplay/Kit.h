#pragma once
// The kits the autoplay bot flies with: the player's starting kit (what a fresh
// record wears), or a strong store kit, the dearest weapon of each slot.
#include <optional>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/Item.h"

namespace autoplay {

enum class Kit { Starting, Strong };

std::optional<Kit> kitNamed(const std::string& name);  // "start" or "strong"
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

}  // namespace autoplay
