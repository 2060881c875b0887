/*
 * Queues the names of unlocked achievements and shows them one at a time on a panel. An unlock
 * passes through onUnlocked to Show, and next() moves the front name into showing_, where an empty
 * string means idle. From then on update() compares the notice's place with the pictures of panels
 * on other canvases every frame, hiding the notice or letting its time run, and calls next() again
 * when that time is up.
 */
#include "ui/AchievementNotice.h"

#include <algorithm>

#include "core/Achievements.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/l10n/Localization.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/UiRect.h"

namespace game {

namespace {

using engine::ui::RectF;

// Disjoint boxes give a negative difference, so one test covers gaps, touching edges and slivers:
// spans 0 to 100 and 99.5 to 200 share 0.5 and do not overlap.
bool overlap(const RectF& a, const RectF& b) {
    // A shared edge or a sliver under a pixel is no cover.
    return std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x) >= 1 &&
           std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) >= 1;
}

// The nearest object at or above `t` with a panel group (null: none).
const engine::Object* panelOf(const engine::Transform* t) {
    // The walk starts at the object itself, so a picture on the panel's own object counts too.
    for (; t; t = t->parent())
        if (t->object().getComponent<engine::ui::PanelGroup>()) return &t->object();
    return nullptr;
}

// The first shown picture of a panel under `t` that overlaps `box`, by its panel's path.
std::string coveredPanel(const engine::Transform& t, const engine::ui::Canvas& canvas, const RectF& box) {
    const engine::Object& o = t.object();
    // An inactive object ends the search here for its whole subtree.
    if (!o.activeInHierarchy()) return {};
    if (const engine::Object* panel = panelOf(&t))
        if (const auto* image = o.getComponent<engine::ui::Image>();
            image && image->enabled() && image->color.a > 0 && engine::ui::PanelGroup::alphaAt(o) > 0)
            if (const auto* rect = o.getComponent<engine::ui::UiRect>(); rect && overlap(canvas.toScreen(rect->canvasRect()), box))
                return panel->path();
    // Depth first and in child order, so an unchanged screen gives the same path each frame;
    // update() relies on that to log only changes.
    for (const engine::Transform* child : t.children())
        if (std::string p = coveredPanel(*child, canvas, box); !p.empty()) return p;
    return {};
}

}  // namespace

void AchievementNotice::onCreate() {
    achievementUnlocked().add(this, &AchievementNotice::onUnlocked);
    listening_ = true;
    if (engine::Object* p = Panel.get()) p->setActive(false);
}

void AchievementNotice::onDestroy() {
    // The flag keeps the removal paired with the add in onCreate, and a second call does nothing.
    if (listening_) achievementUnlocked().remove(this, &AchievementNotice::onUnlocked);
    listening_ = false;
}

void AchievementNotice::onUnlocked(const Achievement& a) { Show(a.name); }

void AchievementNotice::Show(const std::string& name) {
    waiting_.push_back(name);
    // While a notice is up the name only queues; update() reaches it through next().
    if (showing_.empty()) next();
}

void AchievementNotice::next() {
    // Cleared before the queue is looked at, so an empty queue leaves the component idle and the
    // next Show starts at once.
    showing_.clear();
    shown_ = 0;
    engine::Object* panel = Panel.get();
    if (waiting_.empty()) {
        if (panel) panel->setActive(false);
        return;
    }
    showing_ = waiting_.front();
    waiting_.pop_front();
    engine::Localization* l = engine::Localization::instance();
    const std::string text = l && engine::Localization::available() ? l->T("achievement/" + showing_) : showing_;
    if (engine::ui::Label* n = Name.get()) n->setText(text);
    if (engine::ui::Image* i = Icon.get(); i && IconSprite) i->setSprite(IconSprite);
    // Checked before the panel is activated, so the notice does not flash over an open panel for a
    // frame.
    waitingFor_ = panelUnder();
    if (panel) panel->setActive(waitingFor_.empty());
    if (waitingFor_.empty()) engine::Log::info(engine::cat("Achievement notice: ", text));
    else engine::Log::info(engine::cat("Achievement notice of ", showing_, " waits: the panel ", waitingFor_, " is open under it"));
}

std::string AchievementNotice::panelUnder() const {
    const engine::Object* panel = Panel.get();
    const auto* rect = panel ? panel->getComponent<engine::ui::UiRect>() : nullptr;
    const engine::ui::Canvas* own = rect ? rect->canvas() : nullptr;
    if (!own) return {};
    const RectF box = own->toScreen(rect->canvasRect());
    // The notice's own canvas is left out, so pictures on it never hold the notice back.
    for (const engine::ui::Canvas* canvas : engine::ui::Canvas::all())
        if (canvas != own)
            if (std::string p = coveredPanel(canvas->transform(), *canvas, box); !p.empty()) return p;
    return {};
}

void AchievementNotice::update() {
    if (showing_.empty()) return;
    engine::Object* panel = Panel.get();
    const std::string under = panelUnder();
    if (under != waitingFor_) {
        if (under.empty()) {
            engine::Log::info(engine::cat("Achievement notice: ", Name ? Name->getText() : showing_));
        } else {
            engine::Log::info(engine::cat("Achievement notice of ", showing_, " waits: the panel ", under, " is open under it"));
        }
        waitingFor_ = under;
    }
    if (panel && panel->activeSelf() != under.empty()) panel->setActive(under.empty());
    if (!under.empty()) return;             // hidden until the panel goes
    if (GameManager::Alpha() > 0) return;  // behind a scene fade nobody sees it
    // Time adds up only in frames that get this far: with Seconds at 4, a notice covered after 1.5
    // still has 2.5 to run when its place is free.
    shown_ += engine::Time::unscaledDeltaTime();
    if (shown_ >= Seconds) next();
}

}  // namespace game
