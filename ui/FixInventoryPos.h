#pragma once
// Pins the interface rectangle it sits on at one anchored position, whatever
// else moves it. The log says so each time it had to put the panel back.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class UiRect;
}

namespace game {

class FixInventoryPos : public engine::Component {
public:
    engine::Vec3 fixPosition{};  // only x and y are used

    void onStart() override;
    void update() override;

private:
    engine::Ref<engine::ui::UiRect> rect_;  // taken at start
};

}  // namespace game
