// The one place where the actors meet the engine's picture, sound and physics
// parts. Parts whose engine service is not in this build yet do nothing.
#include "actors/UiParts.h"
#include "actors/WeaponParts.h"
#include "engine/core/Object.h"

namespace game {

void setAttackFlag(const AnimatorRef&, bool) {}
void playEmitter(const EmitterRef&) {}
void stopEmitter(const EmitterRef&) {}
bool emitterPlaying(const EmitterRef&) { return false; }
bool emitterStopped(const EmitterRef&) { return true; }
engine::Vec3 emitterPosition(const EmitterRef&, engine::Vec3 fallback) { return fallback; }

void showImage(const ImageRef&, const SpriteAsset&) {}
void setFill(const ImageRef&, float) {}
void setText(const TextRef&, const std::string&) {}
}  // namespace game
