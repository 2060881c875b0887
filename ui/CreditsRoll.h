#pragma once
// The closing scene after the last level: the credits roll up over the screen
// while the victory music plays, the achievements the war has earned are
// reported at once (their notices show over the roll), and when the roll has
// gone by, or the player presses a key after a moment, the main menu comes.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class UiRect;
}

namespace game {

class CreditsRoll : public engine::Component {
public:
    // --- authored ------------------------------------------------------------------
    engine::Ref<engine::ui::UiRect> Content;  // the block of credits that moves up
    float Speed = 14;          // canvas units a second
    float Distance = 600;      // canvas units it moves before the roll is over
    float SkipAfter = 3;       // seconds before a key may cut the roll short
    std::string NextScene = "MainMenu";

    void onStart() override;
    void update() override;

    float travelled() const { return travelled_; }
    bool leaving() const { return leaving_; }

private:
    float travelled_ = 0;
    float seconds_ = 0;
    bool leaving_ = false;
};

}  // namespace game
