/*
 * Converts the shared enumerations to fixed English names and, for item kinds and purchase states,
 * back again. Parsing compares against the same name functions, so both directions use one
 * spelling.
 */
#include "core/Types.h"

namespace game {

const char* typeItemName(TypeItem t) {
    switch (t) {
        case TypeItem::Central: return "Central";
        case TypeItem::Lateral: return "Lateral";
        case TypeItem::Extreme: return "Extreme";
        case TypeItem::Passive: return "Passive";
        case TypeItem::External: return "External";
        case TypeItem::Skin: return "Skin";
    }
    // Reached only by a value outside the enumeration, such as a cast 9.
    return "Central";
}

const char* typePurchaseName(TypePurchase p) {
    switch (p) {
        case TypePurchase::NotPurchased: return "NotPurchased";
        case TypePurchase::NotDressed: return "NotDressed";
        case TypePurchase::Dressed: return "Dressed";
    }
    return "NotPurchased";
}

const char* seasonName(Season s) {
    switch (s) {
        case Season::Winter: return "Winter";
        case Season::Spring: return "Spring";
        case Season::Summer: return "Summer";
        case Season::Autumn: return "Autumn";
    }
    return "Summer";
}

std::optional<TypeItem> parseTypeItem(std::string_view name) {
    // The bound is the highest TypeItem value, Skin = 5; a kind added after it needs a higher
    // bound to be parsed. Matching is exact, so "skin" gives no value.
    for (int i = 0; i <= 5; ++i)
        if (name == typeItemName(static_cast<TypeItem>(i))) return static_cast<TypeItem>(i);
    return std::nullopt;
}

std::optional<TypePurchase> parseTypePurchase(std::string_view name) {
    // Likewise tied to Dressed = 2.
    for (int i = 0; i <= 2; ++i)
        if (name == typePurchaseName(static_cast<TypePurchase>(i))) return static_cast<TypePurchase>(i);
    return std::nullopt;
}

}  // namespace game
