#include "ui/Texts.h"

#include "engine/l10n/Localization.h"

namespace game::texts {

std::string T(const std::string& key) {
    if (engine::Localization* l = engine::Localization::instance()) return l->T(key);
    return key;
}

}  // namespace game::texts
