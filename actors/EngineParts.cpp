// The one place where the actors meet the engine's picture, sound and physics
// parts. Parts whose engine service is not in this build yet do nothing.
#include "actors/Contacts.h"
#include "actors/RayHits.h"
#include "actors/UiParts.h"
#include "actors/WeaponParts.h"
#include "engine/core/Object.h"

namespace game {

void setAttackFlag(const AnimatorRef&, bool) {}
void playSound(const SoundRef&) {}
void stopSound(const SoundRef&) {}
bool soundPlaying(const SoundRef&) { return false; }
void playEmitter(const EmitterRef&) {}
void stopEmitter(const EmitterRef&) {}
bool emitterPlaying(const EmitterRef&) { return false; }
bool emitterStopped(const EmitterRef&) { return true; }
engine::Vec3 emitterPosition(const EmitterRef&, engine::Vec3 fallback) { return fallback; }

void tint(const SpriteRendererRef&, engine::Color) {}
void showImage(const ImageRef&, const SpriteAsset&) {}
void setFill(const ImageRef&, float) {}
void setText(const TextRef&, const std::string&) {}
SpriteRendererRef findSprite(engine::Object&) { return {}; }

const std::vector<engine::Object*>& rayActors(engine::Component&, engine::Vec2, engine::Vec2, float, engine::LayerMask) {
    static std::vector<engine::Object*> none;
    return none;
}

void disableCollider(const engine::Ref<engine::Collider>&) {}

}  // namespace game
