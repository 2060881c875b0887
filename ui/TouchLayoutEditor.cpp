/*
 * Lets a finger or the mouse rearrange the on-screen controls and keeps the result as text in the
 * game's data. onStart records the authored rectangles once, onEnable loads the kept layout, and
 * show() puts the pictures where TouchLayout::place answers. During a drag update() moves only the
 * picture; the new offset goes into layout_ when the drag ends, and show() then places everything
 * again. The size buttons and Reset change layout_ the same way, and only Done writes it to the
 * save.
 */
#include "ui/TouchLayoutEditor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Data.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace game {

namespace {

using engine::Vec2;
using engine::ui::RectF;
using engine::ui::UiRect;

constexpr engine::Color kChosenTint{1, 0.85f, 0.45f, 1};
constexpr float kGrabMargin = 4;  // a finger this close to a control still takes it, art pixels

Vec2 middle(const RectF& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// Shifts anchoredPosition by the distance still to go, so the control's anchor and pivot need not
// be known. With the middle at x 100 and a wanted centre of 130, an anchoredPosition.x of -20
// becomes 10.
void centreAt(UiRect& r, Vec2 centre) {
    const Vec2 now = middle(r.canvasRect());
    r.anchoredPosition = {r.anchoredPosition.x + centre.x - now.x, r.anchoredPosition.y + centre.y - now.y};
}

}  // namespace

// The order is the control index used for defaults_, layout_.places and TouchLayout::kNames, so
// all of them must change together.
std::array<UiRect*, TouchLayout::kControls> TouchLayoutEditor::rects() const {
    return {Stick.get(), Fire1.get(), Fire2.get(), Pause.get()};
}

void TouchLayoutEditor::onStart() {
    const auto r = rects();
    // One missing picture leaves started_ false, and with it show(), update() and resize() return
    // before they dereference a null entry.
    if (std::any_of(r.begin(), r.end(), [](const UiRect* x) { return !x; })) {
        engine::Log::warning("Touch layout editor: a control's picture is missing");
        return;
    }
    // Must come before the first show(): afterwards the rectangles are the player's arrangement
    // and no longer the authored one.
    for (std::size_t i = 0; i < r.size(); ++i) defaults_[i] = r[i]->canvasRect();
    started_ = true;
    // An onEnable that ran earlier stopped at its guard, so the layout is loaded here.
    onEnable();
}

void TouchLayoutEditor::onEnable() {
    if (!started_) return;  // onStart reads the defaults first
    GameManager* gm = GameManager::gameManager();
    // Reading the data again drops an arrangement that was not kept with Done.
    layout_ = TouchLayout::parse(gm ? gm->data().TouchLayout : std::string());
    // A drag cut short by closing the panel must not go on when it opens again.
    dragged_ = -1;
    show();
}

void TouchLayoutEditor::show() {
    if (!started_) return;
    const auto r = rects();
    const engine::ui::Canvas* canvas = r[0]->canvas();
    if (!canvas) return;
    // Placing starts from the defaults and not from the present rectangles, so repeated calls do
    // not add up offsets or sizes.
    const auto placed = layout_.place(defaults_, canvas->size(), "the layout being made");
    for (std::size_t i = 0; i < r.size(); ++i) {
        // The size goes first: centreAt measures the middle of the rectangle as it is now, and a
        // later resize could shift that middle.
        r[i]->setSize({placed[i].w, placed[i].h});
        centreAt(*r[i], middle(placed[i]));
        if (auto* image = r[i]->object().getComponent<engine::ui::Image>())
            image->color = static_cast<int>(i) == chosen_ ? kChosenTint : engine::Color::white();
    }
}

Vec2 TouchLayoutEditor::toCanvas(Vec2 window) const {
    const UiRect* r = Stick.get();
    const engine::ui::Canvas* canvas = r ? r->canvas() : nullptr;
    // Without a canvas or a positive scale there is nothing to divide by, and the answer is the
    // origin.
    if (!canvas || canvas->scale() <= 0) return {};
    const Vec2 target = canvas->screenToTarget(window);
    const float s = canvas->scale();
    // Flips y and takes out the scale: on a target 1080 high with scale 2, the point (400, 880)
    // becomes (200, 100).
    return {target.x / s, (canvas->targetSize().y - target.y) / s};
}

void TouchLayoutEditor::update() {
    if (!started_) return;
    const auto r = rects();
    // One pointer drags at a time: the first finger, else the mouse.
    struct Pointer {
        long long id;
        Vec2 at;
        bool began, ended;
    };
    std::vector<Pointer> pointers;
    const Vec2 screen = engine::ui::Canvas::screenSize();
    // Touch positions are multiplied by the screen size so that fingers and mouse reach toCanvas
    // in the same unit.
    for (const engine::Touch& t : engine::Input::touches())
        pointers.push_back({t.fingerId, toCanvas({t.position.x * screen.x, t.position.y * screen.y}),
                            t.phase == engine::TouchPhase::Began, t.phase == engine::TouchPhase::Ended});
    // The button-up test is needed because the button no longer counts as held on release, and the
    // drag would miss its end.
    if (pointers.empty() && (engine::Input::getMouseButton(engine::MouseButton::Left) ||
                             engine::Input::getMouseButtonDown(engine::MouseButton::Left) ||
                             engine::Input::getMouseButtonUp(engine::MouseButton::Left)))
        pointers.push_back({-1, toCanvas(engine::Input::pointerPosition()),
                            engine::Input::getMouseButtonDown(engine::MouseButton::Left),
                            engine::Input::getMouseButtonUp(engine::MouseButton::Left)});
    for (const Pointer& p : pointers) {
        if (p.began && dragged_ < 0) {
            // Goes from the last control to the first, so where two grab areas overlap the later
            // one is taken.
            for (int i = TouchLayout::kControls - 1; i >= 0; --i) {
                const RectF c = r[static_cast<std::size_t>(i)]->canvasRect();
                // A control at x 100 and 40 wide is taken from 96 to 144.
                if (p.at.x >= c.x - kGrabMargin && p.at.x <= c.x + c.w + kGrabMargin && p.at.y >= c.y - kGrabMargin &&
                    p.at.y <= c.y + c.h + kGrabMargin) {
                    dragged_ = chosen_ = i;
                    dragFinger_ = p.id;
                    const Vec2 m = middle(c);
                    // Keeps the control from jumping under the finger: with its middle at 120 and
                    // the finger at 110 the offset is 10, and a finger moved to 150 puts the
                    // middle at 160.
                    grab_ = {m.x - p.at.x, m.y - p.at.y};
                    show();  // the tint follows the choice
                    break;
                }
            }
        }
        if (dragged_ < 0 || p.id != dragFinger_) continue;
        UiRect& moved = *r[static_cast<std::size_t>(dragged_)];
        centreAt(moved, {p.at.x + grab_.x, p.at.y + grab_.y});
        if (p.ended) {
            const std::size_t i = static_cast<std::size_t>(dragged_);
            const Vec2 now = middle(moved.canvasRect()), home = middle(defaults_[i]);
            // Offsets run from middle to middle, so a control's changed size does not enter into
            // them.
            layout_.places[i].offset = {now.x - home.x, now.y - home.y};
            dragged_ = -1;
            show();
            // Read again after show(), so that the log tells the offset the layout holds once
            // place() has run.
            const Vec2 kept = layout_.places[i].offset;
            engine::Log::info(engine::cat("Touch layout: ", TouchLayout::kNames[i], " moved to ", std::lround(kept.x), ",",
                                          std::lround(kept.y), " from its own place"));
        }
    }
    // A finger gone without an end (the touches were reset) lets go where it was.
    if (dragged_ >= 0 && dragFinger_ >= 0 &&
        std::none_of(pointers.begin(), pointers.end(), [&](const Pointer& p) { return p.id == dragFinger_; })) {
        // The picture still stands where the finger last moved it, so its rectangle gives the
        // offset. The mouse, with id -1, does not come here.
        const std::size_t i = static_cast<std::size_t>(dragged_);
        const Vec2 now = middle(r[i]->canvasRect()), home = middle(defaults_[i]);
        layout_.places[i].offset = {now.x - home.x, now.y - home.y};
        dragged_ = -1;
        show();
    }
}

void TouchLayoutEditor::resize(float step) {
    if (!started_) return;
    TouchLayout::Place& p = layout_.places[static_cast<std::size_t>(chosen_)];
    // Repeated presses stop at the limits.
    p.size = std::clamp(p.size + step, TouchLayout::kMinSize, TouchLayout::kMaxSize);
    show();
    engine::Log::info(engine::cat("Touch layout: ", TouchLayout::kNames[static_cast<std::size_t>(chosen_)], " at ",
                                  std::lround(layout_.places[static_cast<std::size_t>(chosen_)].size * 100), "% of its size"));
}

void TouchLayoutEditor::Bigger() { resize(TouchLayout::kSizeStep); }

void TouchLayoutEditor::Smaller() { resize(-TouchLayout::kSizeStep); }

// Changes only the layout in memory; the save keeps its old text until Done, and chosen_ stays as
// it was.
void TouchLayoutEditor::Reset() {
    layout_ = TouchLayout{};
    show();
    engine::Log::info("Touch layout: every control is back at its own place and size");
}

void TouchLayoutEditor::Done() {
    GameManager* gm = GameManager::gameManager();
    const std::string text = layout_.text();
    engine::Log::info(engine::cat("Touch layout saved: \"", text, "\""));
    // An unchanged layout causes no write of the save.
    if (!gm || gm->data().TouchLayout == text) return;
    gm->data().TouchLayout = text;
    gm->saveProgress();
}

}  // namespace game
