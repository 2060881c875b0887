#pragma once
// A trickle of score for as long as the player character lives: `ScoreInSec`
// points per second, paid one point at a time.
#include "actors/Bonus.h"
#include "engine/core/Ref.h"

namespace game {

class Player;

class AddScorePassive : public Bonus {
public:
    float ScoreInSec = 0.2f;  // authored: points per second
    float _ScoreInSec = 0;    // NOLINT(bugprone-reserved-identifier): the game's name; points still owed
    engine::Ref<Player> _player;

    void StartBonus(Player* player) override;
    void UpdateBonus() override;
};

}  // namespace game
