#pragma once
// The player character's active bonuses: it starts each new one with the
// character, updates every bonus once per frame, drops those whose scene object
// is gone, and shows each bonus's icon with its remaining time in the bonus bar
// (16 units of bar per bonus; slots past the count are hidden).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}
namespace engine::ui {
class Image;
class UiRect;
}  // namespace engine::ui

namespace game {

class Bonus;
class Player;

class BonusManager : public engine::Component {
public:
    engine::Ref<engine::ui::UiRect> uiBonuses;
    engine::Ref<Player> player;
    std::vector<engine::Ref<Bonus>> bonuses;
    std::vector<engine::Ref<engine::ui::Image>> bonusesImage;

    void AddBonus(engine::Object* bonus);
    void AddBonus(Bonus* bonus);
    void AddBonusTemplate(const engine::TemplateRef& bonus);

    void onCreate() override;
    void update() override;
    void onDestroy() override;

private:
    void sizeBar();
};

}  // namespace game
