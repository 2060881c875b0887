// Sprites, animators and flame emitters: the picture parts the actors drive.
#include "actors/UiParts.h"
#include "actors/WeaponParts.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

// The reference is resolved on each call, so a renderer that has gone away makes this a no-op.
void tint(const SpriteRendererRef& sprite, engine::Color c) {
    if (engine::SpriteRenderer* s = sprite.get()) s->color = c;
}

SpriteRendererRef findSprite(engine::Object& obj) { return obj.getComponentInChildren<engine::SpriteRenderer>(true); }

// "Attack" has to match the parameter name in the animator; renaming one side alone breaks the
// link.
void setAttackFlag(const AnimatorRef& animator, bool on) {
    if (engine::Animator* a = animator.get()) a->setBool("Attack", on);
}

void playEmitter(const EmitterRef& emitter) {
    if (engine::ParticleSystem* p = emitter.get()) p->play();
}
void stopEmitter(const EmitterRef& emitter) {
    if (engine::ParticleSystem* p = emitter.get()) p->stop();
}
// An absent emitter counts as not playing here and as stopped in emitterStopped, so code that
// waits for a flame to end is not held up by a missing one.
bool emitterPlaying(const EmitterRef& emitter) {
    const engine::ParticleSystem* p = emitter.get();
    return p && p->isPlaying();
}
bool emitterStopped(const EmitterRef& emitter) {
    const engine::ParticleSystem* p = emitter.get();
    return !p || p->isStopped();
}
// The caller supplies the fallback, so a missing emitter still yields a usable position.
engine::Vec3 emitterPosition(const EmitterRef& emitter, engine::Vec3 fallback) {
    const engine::ParticleSystem* p = emitter.get();
    return p ? p->transform().position() : fallback;
}

}  // namespace game
