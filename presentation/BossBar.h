#pragma once
// The boss on the interface: while a boss placed by the level's spawn manager
// lives, its name and a bar of its hit points show at the top of the screen;
// when a new one arrives its alarm sounds and a warning blinks for a moment.
// The name is the text of "boss/<template name>" (the template's own name
// while the language has none).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class Object;
namespace ui {
class Image;
class Label;
}  // namespace ui
}  // namespace engine

namespace game {

class BossBar : public engine::Component {
public:
    // --- authored ------------------------------------------------------------------
    engine::Ref<engine::Object> Bar;        // shown while a boss lives
    engine::Ref<engine::ui::Label> Name;
    engine::Ref<engine::ui::Image> Fill;    // fill amount = hit points / maximum
    engine::Ref<engine::Object> Warning;    // shown, blinking, for WarningSeconds after an arrival
    engine::Ref<engine::ui::Label> WarningText;
    engine::Ref<engine::AudioSource> Alarm;
    float WarningSeconds = 2.4f;
    float BlinkSeconds = 0.3f;

    void onStart() override;
    void update() override;

    // The boss shown (null while none lives), and the seconds of warning left.
    engine::Object* shownBoss() const { return shown_.get(); }
    float warningLeft() const { return warningLeft_; }

private:
    void show(engine::Object* boss);
    engine::Ref<engine::Object> shown_;
    float warningLeft_ = 0;
};

}  // namespace game
