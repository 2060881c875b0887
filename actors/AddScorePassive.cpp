#include "actors/AddScorePassive.h"

#include "actors/Player.h"
#include "actors/Progress.h"
#include "engine/core/World.h"

namespace game {

void AddScorePassive::StartBonus(Player* player) { _player = player; }

void AddScorePassive::UpdateBonus() {
    _ScoreInSec += ScoreInSec * world().time().deltaTime;
    if (_ScoreInSec > 1) {
        _ScoreInSec -= 1;
        progress::addScore(1);
    }
    // Without its character (gone, or never given) the trickle stops.
    if (!_player || _player->Death()) removeSelf();
}

}  // namespace game
