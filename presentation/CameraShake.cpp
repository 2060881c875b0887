#include "presentation/CameraShake.h"

#include "actors/HitFeel.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/core/Transform.h"

namespace game {

// A shake left over from the scene before does not carry into this one.
void CameraShake::onCreate() { feel::reset(); }

void CameraShake::lateUpdate() { apply(feel::shakeStep(world().time().deltaTime)); }

void CameraShake::onDisable() { apply({}); }

void CameraShake::apply(engine::Vec2 offset) {
    if (offset.x == applied_.x && offset.y == applied_.y) return;
    engine::Transform& t = object().transform();
    const engine::Vec3 p = t.position();
    t.setPosition({p.x - applied_.x + offset.x, p.y - applied_.y + offset.y, p.z});
    applied_ = offset;
}

}  // namespace game
