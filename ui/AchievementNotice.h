#pragma once
// The notice of a newly unlocked achievement: its icon and its name in the
// player's language, shown for a few seconds over whatever scene runs (it sits
// on the interface manager, which lives for the whole run). Several unlocked at
// once are shown one after the other. The time counts only while no scene fade
// covers the screen, and in unscaled time, so a pause does not swallow it.
//
// A notice never lies over an open panel: while a picture of a panel (the finish
// or pause panel, a menu) is where the notice would be, the notice waits hidden,
// its time standing still, and shows as soon as the place is free.
#include <deque>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class Sprite;
}
namespace engine::ui {
class Image;
class Label;
}

namespace game {

struct Achievement;

class AchievementNotice : public engine::Component {
public:
    // --- authored ------------------------------------------------------------------
    engine::Ref<engine::Object> Panel;  // shown while a notice is up
    engine::Ref<engine::ui::Image> Icon;
    engine::Ref<engine::ui::Label> Name;
    std::shared_ptr<engine::Sprite> IconSprite;
    float Seconds = 4;

    // Queues the notice of an achievement by its logged name.
    void Show(const std::string& name);
    const std::string& showing() const { return showing_; }
    // The open panel with a picture where the notice stands, by its path; empty when the
    // place is free. Screen pixels are compared, so panels of any canvas count.
    std::string panelUnder() const;

    void onCreate() override;
    void onDestroy() override;
    void update() override;

private:
    void onUnlocked(const Achievement& a);
    void next();
    std::deque<std::string> waiting_;
    std::string showing_;
    float shown_ = 0;
    std::string waitingFor_;  // the panel the notice waits under, for its log line
    bool listening_ = false;
};

}  // namespace game
