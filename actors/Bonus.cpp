#include "actors/Bonus.h"

#include "engine/core/World.h"

namespace game {

void Bonus::removeSelf() {
    // A bonus may end in several frames before the removal takes effect (a passive
    // one sees its dead player every frame); one scheduled removal is enough.
    if (removing_) return;
    removing_ = true;
    world().destroy(&object());
}

}  // namespace game
