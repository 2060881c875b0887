#pragma once
// Lets the sound source of an effect play only while no other sound object holds
// the same clip: the first of a burst of identical effects is heard, the rest are
// silenced. The clip is held from creation until this component is disabled
// (silenced or not), which releases it for the next one; a later disable
// releases nothing more.
//
// Put it before the source in the component list (or on an object built before
// the source's), so that a silenced source never starts.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class AudioEvent : public engine::Component {
public:
    // Authored values.
    int MaxCount = 0;  // handed to the registry, which admits one holder per clip whatever it says
    engine::Ref<engine::AudioSource> audioSource;

    void onCreate() override;
    void onDisable() override;

private:
    // The clip taken at creation: the source may be gone (or hold another clip)
    // by the time this is disabled, and the registry must hear of it all the same.
    std::shared_ptr<engine::AudioClip> held_;
};

}  // namespace game
