#pragma once
// A bonus the player character carries for a while or for the whole level. The
// player's BonusManager starts it once and updates it every frame; a bonus ends
// by removing its own scene object. The bonus kinds derive from it.
#include <memory>

#include "engine/core/Component.h"

namespace engine {
struct Sprite;
}

namespace game {

class Player;

class Bonus : public engine::Component {
public:
    std::shared_ptr<engine::Sprite> Icon;  // the picture in the bonus slot
    float Duration = 0;                    // lifetime in seconds; the slot's fill runs down over it
    float _duration = 0;                   // seconds since the bonus started

    float K() const { return Duration > 0 ? _duration / Duration : 0.0f; }
    bool destroy() const { return Duration < _duration; }
    const std::shared_ptr<engine::Sprite>& GetIcon() const { return Icon; }

    virtual void StartBonus(Player* player) = 0;
    virtual void UpdateBonus() = 0;

protected:
    // Ends the bonus: schedules the removal of its own scene object (once).
    void removeSelf();

private:
    bool removing_ = false;
};

}  // namespace game
