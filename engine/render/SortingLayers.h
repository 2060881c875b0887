#pragma once
// Sorting layers by name, drawn in list order (the first is at the back).
// The list comes from assets/sorting_layers.json (["Background", "Default",
// ...]) when that file exists, else it is just "Default". A renderer naming a
// layer that is not listed is drawn in "Default" (with a warning, once a name).
//
// Process-wide: the list is data of the game (one file), set at start-up.
#include <string>
#include <vector>

namespace engine {

class SortingLayers {
public:
    static const std::vector<std::string>& names();
    static void set(std::vector<std::string> names);
    // Position of a layer in the drawing order.
    static int index(const std::string& name);
    // Changes whenever the list changes (renderers cache their index).
    static unsigned version();
};

}  // namespace engine
