#pragma once
// The engine parts that weapons drive: animators with the "Attack" flag, sound
// sources and flame emitters. Each is optional where the weapon allows it; an
// absent one is skipped.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace game {

using AnimatorRef = engine::Ref<engine::Animator>;
using SoundRef = engine::Ref<engine::AudioSource>;
using EmitterRef = engine::Ref<engine::ParticleSystem>;

void setAttackFlag(const AnimatorRef& animator, bool on);
void playSound(const SoundRef& source);
void stopSound(const SoundRef& source);
bool soundPlaying(const SoundRef& source);
void playEmitter(const EmitterRef& emitter);
void stopEmitter(const EmitterRef& emitter);
bool emitterPlaying(const EmitterRef& emitter);
bool emitterStopped(const EmitterRef& emitter);
// The emitter's world position (`fallback` when it is absent).
engine::Vec3 emitterPosition(const EmitterRef& emitter, engine::Vec3 fallback);

}  // namespace game
