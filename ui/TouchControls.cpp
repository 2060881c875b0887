/*
 * Turns raw touches into a virtual stick and three virtual buttons. At start the saved layout is
 * applied and the stick's resting place noted; each update then shows or hides the controls, gives
 * each new touch to at most one control, follows those fingers until they lift, and writes the
 * result to the input mapping. A control belongs to a finger by its id, so several thumbs work at
 * once. Whatever hides the controls must also let go of everything, because update stops writing
 * values while they are hidden.
 */
#include "ui/TouchControls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "core/Data.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/InputMapping.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "ui/TouchLayout.h"

namespace game {

using engine::Vec2;
using engine::ui::UiRect;

namespace {

constexpr engine::Color kHeldTint{0.65f, 0.65f, 0.7f, 1};

Vec2 centreOf(const UiRect& r) {
    const engine::ui::RectF c = r.canvasRect();
    return {c.x + c.w / 2, c.y + c.h / 2};
}

// Moves a rectangle so that its centre lands on `centre` (canvas units), whatever its anchors.
void centreAt(UiRect& r, Vec2 centre) {
    // Only the difference is added, so the anchors need not be known: a centre at 30,30 sent to
    // 50,40 shifts the anchored position by 20,10.
    const Vec2 now = centreOf(r);
    r.anchoredPosition = {r.anchoredPosition.x + centre.x - now.x, r.anchoredPosition.y + centre.y - now.y};
}

}  // namespace

void TouchControls::onStart() {
    // The layout comes first, so that the resting place noted next is the player's own and not the
    // authored one.
    applyLayout();
    if (const UiRect* base = StickBase.get()) stickRest_ = base->anchoredPosition;
    show(false);
}

void TouchControls::applyLayout() {
    // Set before the early return below, so that the stick has its authored travel when no layout
    // is applied.
    stickRadius_ = StickRadius;
    GameManager* gm = GameManager::gameManager();
    const UiRect* area = object().getComponent<UiRect>();
    const engine::ui::Canvas* canvas = area ? area->canvas() : nullptr;
    const std::array<UiRect*, TouchLayout::kControls> rects = {StickBase.get(), Fire1Button.get(), Fire2Button.get(),
                                                               PauseButton.get()};
    // The layout is placed as a whole: if one of the four rectangles is missing, all of them stay
    // as authored.
    if (!gm || gm->data().TouchLayout.empty() || !canvas ||
        std::any_of(rects.begin(), rects.end(), [](const UiRect* r) { return !r; }))
        return;
    std::array<engine::ui::RectF, TouchLayout::kControls> defaults{};
    // The authored rectangles are read before anything moves, since the saved offsets count from
    // them.
    for (std::size_t i = 0; i < rects.size(); ++i) defaults[i] = rects[i]->canvasRect();
    TouchLayout layout = TouchLayout::parse(gm->data().TouchLayout);
    const auto placed = layout.place(defaults, canvas->size(), "the saved layout");
    for (std::size_t i = 0; i < rects.size(); ++i) {
        rects[i]->setSize({placed[i].w, placed[i].h});
        centreAt(*rects[i], {placed[i].x + placed[i].w / 2, placed[i].y + placed[i].h / 2});
    }
    // Read after place(), which may have changed the size. Knob and travel grow with the base: at
    // size 1.5 a StickRadius of 18 becomes 27.
    const float stick = layout.places[TouchLayout::Stick].size;
    if (UiRect* knob = StickKnob.get()) {
        knob->setSize({knob->size().x * stick, knob->size().y * stick});
        centreAt(*knob, centreOf(*rects[TouchLayout::Stick]));
    }
    stickRadius_ = StickRadius * stick;
}

bool TouchControls::blocked() const {
    for (const auto& panel : BlockingPanels)
        if (const engine::Object* p = panel.get(); p && p->activeInHierarchy()) return true;
    return false;
}

void TouchControls::show(bool on) {
    shown_ = on;
    if (engine::Object* c = Controls.get(); c && c->activeSelf() != on) c->setActive(on);
    if (!on) return;
    // Where the thumbs find them, in window pixels (y down): for the player's log and the browser test.
    std::string line = "On-screen controls:";
    for (auto [name, button] : {std::pair{"stick", StickBase.get()}, std::pair{"fire 1", Fire1Button.get()},
                                std::pair{"fire 2", Fire2Button.get()}, std::pair{"pause", PauseButton.get()}}) {
        const engine::ui::Canvas* canvas = button ? button->canvas() : nullptr;
        if (!canvas) continue;
        const engine::ui::RectF b = canvas->toScreen(button->canvasRect());
        line += engine::cat(" ", name, " ", std::lround(b.x), ",", std::lround(b.y), " ", std::lround(b.w), "x",
                            std::lround(b.h), ";");
    }
    // Drops the last ";" before the unit is added.
    engine::Log::info(line.substr(0, line.size() - 1) + " px");
}

void TouchControls::keepClear(bool on) {
    // The lift is a relative move and update asks for it every frame, so a repeated call must do
    // nothing or the panels would climb without end.
    if (lifted_ == on) return;
    lifted_ = on;
    const float dy = on ? KeepClearLift : -KeepClearLift;
    for (const auto& r : KeepClear)
        if (UiRect* rect = r.get()) rect->anchoredPosition = {rect->anchoredPosition.x, rect->anchoredPosition.y + dy};
}

void TouchControls::releaseAll() {
    // Forgetting the fingers means that one still resting on the screen stays ignored afterwards:
    // update hands out controls only to touches that begin.
    stickFinger_ = fire1Finger_ = fire2Finger_ = pauseFinger_ = Finger{};
    stick_ = {};
    if (UiRect* base = StickBase.get()) base->anchoredPosition = stickRest_;
    if (UiRect* knob = StickKnob.get(); knob && StickBase) centreAt(*knob, centreOf(*StickBase));
    // update returns early while the controls are hidden and would leave the last values standing,
    // so a held fire button or a pushed stick is zeroed here.
    for (const char* axis : {"Move Horizontal", "Move Vertical"}) engine::InputMapping::setVirtualAxis(axis, 0);
    for (const char* button : {"Fire1", "Fire2", "Pause"}) engine::InputMapping::setVirtualButton(button, false);
}

void TouchControls::onDisable() {
    // Virtual inputs are cleared only if the controls were in use.
    if (shown_ || stickFinger_.down() || fire1Finger_.down() || fire2Finger_.down() || pauseFinger_.down())
        releaseAll();
    // No update will follow to lower the panels, so they go back here.
    keepClear(false);
}

// Goes from window fractions to window pixels, then to the canvas target, then to canvas units
// with y turned up. With a target 720 high at scale 4, a target y of 180 becomes (720 - 180) / 4 =
// 135. Without a canvas or a positive scale the result is 0,0.
Vec2 TouchControls::toLocal(Vec2 touch) const {
    const UiRect* rect = object().getComponent<UiRect>();
    const engine::ui::Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return {};
    const Vec2 screen = engine::ui::Canvas::screenSize();
    const Vec2 target = canvas->screenToTarget({touch.x * screen.x, touch.y * screen.y});
    const float s = canvas->scale();
    if (s <= 0) return {};
    return {target.x / s, (canvas->targetSize().y - target.y) / s};  // canvas units, y up
}

// The margin is added on every side, so a button 20 wide with a margin of 4 takes touches across
// 28. A button that is inactive in the hierarchy takes none.
bool TouchControls::over(const UiRect* button, Vec2 p) const {
    if (!button || !button->object().activeInHierarchy()) return false;
    const engine::ui::RectF r = button->canvasRect();
    return p.x >= r.x - ButtonMargin && p.x <= r.x + r.w + ButtonMargin && p.y >= r.y - ButtonMargin &&
           p.y <= r.y + r.h + ButtonMargin;
}

void TouchControls::placeStick(Vec2 centre, Vec2 knob) {
    if (UiRect* base = StickBase.get()) centreAt(*base, centre);
    if (UiRect* k = StickKnob.get()) centreAt(*k, knob);
}

void TouchControls::update() {
    // The dialogs stay up while a panel hides the controls: the player still plays by touch.
    const bool touch = engine::Input::lastDevice() == engine::InputDevice::Touch;
    keepClear(touch);
    if (!touch || blocked()) {
        if (shown_) {
            releaseAll();
            show(false);
        }
        return;
    }
    // Must come before the touches are read: over() refuses inactive buttons, so the very touch
    // that brings the controls up could otherwise not press one.
    if (!shown_) show(true);

    const UiRect* area = object().getComponent<UiRect>();
    const engine::ui::RectF bounds = area ? area->canvasRect() : engine::ui::RectF{};
    const bool fixed = engine::InputMapping::bindings().option("fixedStick");
    const std::vector<engine::Touch> touches = engine::Input::touches();
    Vec2 stickAt;
    bool stickSeen = false;
    for (const engine::Touch& t : touches) {
        const Vec2 p = toLocal(t.position);
        // A control is taken only as a touch begins: sliding onto a button does not press it, and
        // sliding off does not release it. Buttons are tried before the stick, so a thumb on a
        // button in the left half never moves the stick. A second finger on the same button takes
        // it over, and from then on only that finger's lift releases it.
        if (t.phase == engine::TouchPhase::Began) {
            if (over(PauseButton.get(), p)) pauseFinger_.id = t.fingerId;
            else if (over(Fire1Button.get(), p)) fire1Finger_.id = t.fingerId;
            else if (over(Fire2Button.get(), p)) fire2Finger_.id = t.fingerId;
            else if (!stickFinger_.down() && StickBase) {
                if (UiRect* base = StickBase.get(); fixed) {
                    // The base may still stand where a floating thumb left it, so it goes home
                    // before its centre is measured.
                    base->anchoredPosition = stickRest_;
                    const Vec2 c = centreOf(*base);
                    // The reach is wider than the knob's travel: with a radius of 18, a thumb up
                    // to 28.8 units from the centre takes the stick.
                    if (std::hypot(p.x - c.x, p.y - c.y) <= stickRadius_ * 1.6f) {
                        stickFinger_.id = t.fingerId;
                        stickOrigin_ = c;
                    }
                } else if (p.x < bounds.x + bounds.w / 2) {
                    stickFinger_.id = t.fingerId;
                    // The thumb's landing point is the new centre, so the stick reads 0 until the
                    // thumb moves.
                    stickOrigin_ = p;
                }
            }
        }
        const bool lifted = t.phase == engine::TouchPhase::Ended;
        for (Finger* f : {&pauseFinger_, &fire1Finger_, &fire2Finger_})
            if (f->id == t.fingerId && lifted) f->id = -1;
        // A lifted finger leaves stickSeen false, which sends the stick home below in this same
        // update.
        if (stickFinger_.id == t.fingerId) {
            if (lifted) stickFinger_.id = -1;
            else {
                stickAt = p;
                stickSeen = true;
            }
        }
    }
    // A finger that is gone without an end (the touches were reset) lets go too.
    auto present = [&](const Finger& f) {
        return std::any_of(touches.begin(), touches.end(), [&](const engine::Touch& t) { return t.fingerId == f.id; });
    };
    for (Finger* f : {&pauseFinger_, &fire1Finger_, &fire2Finger_, &stickFinger_})
        if (f->down() && !present(*f)) f->id = -1;
    if (!stickFinger_.down()) stickSeen = false;

    // The radius is divided by next, so a stick without travel is treated as released.
    if (stickSeen && stickRadius_ > 0) {
        Vec2 d{(stickAt.x - stickOrigin_.x) / stickRadius_, (stickAt.y - stickOrigin_.y) / stickRadius_};
        const float length = std::hypot(d.x, d.y);
        // Scaling by the length keeps the direction and limits diagonals too. With a radius of 18,
        // a thumb 27 to the right gives 1.5, cut to 1, and the knob stops 18 from the centre.
        if (length > 1) d = {d.x / length, d.y / length};
        placeStick(stickOrigin_, {stickOrigin_.x + d.x * stickRadius_, stickOrigin_.y + d.y * stickRadius_});
        // The knob follows the thumb even inside the dead zone, but the value stays 0 up to 2.7
        // units of an 18-unit travel. Beyond that it is not rescaled, so it starts just above
        // 0.15.
        stick_ = std::hypot(d.x, d.y) <= kDeadZone ? Vec2{} : d;
    } else {
        stick_ = {};
        if (UiRect* base = StickBase.get()) {
            // The base moves first, because the knob is centred on it.
            base->anchoredPosition = stickRest_;
            if (UiRect* knob = StickKnob.get()) centreAt(*knob, centreOf(*base));
        }
    }
    // Written on every update while shown, zeros included, so a released stick stops the movement
    // at once.
    engine::InputMapping::setVirtualAxis("Move Horizontal", stick_.x);
    engine::InputMapping::setVirtualAxis("Move Vertical", stick_.y);
    // A held button sinks a little, so the thumb feels it took.
    for (auto [button, finger] : {std::pair{Fire1Button.get(), &fire1Finger_}, std::pair{Fire2Button.get(), &fire2Finger_},
                                  std::pair{PauseButton.get(), &pauseFinger_}})
        if (engine::ui::Image* image = button ? button->object().getComponent<engine::ui::Image>() : nullptr)
            image->color = finger->down() ? kHeldTint : engine::Color::white();
    engine::InputMapping::setVirtualButton("Fire1", fire1Finger_.down());
    engine::InputMapping::setVirtualButton("Fire2", fire2Finger_.down());
    engine::InputMapping::setVirtualButton("Pause", pauseFinger_.down());
}

}  // namespace game
