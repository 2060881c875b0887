/*
 * Turns the state of the input devices into a UiInput once per update() and routes it to widgets.
 * process() handles the pointers first, then replaces a selected widget that stopped taking input,
 * then serves either a focused text field or navigation, submit and cancel. Later steps read the
 * selection again because earlier ones may have changed it. Pointers find their widget by a
 * hit-test over the canvases, with some reach added for fingers. Changes of the selection go
 * through setSelected(), which tells the widgets losing and getting it.
 */
#include "engine/ui/SelectionSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SelectionLayers.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

SingletonSlot<SelectionSystem> SelectionSystem::slot_;

SelectionSystem* SelectionSystem::current() { return slot_.get(); }

UiInput UiInput::fromEngineInput() {
    UiInput in;
    const std::vector<Touch> touches = Input::touches();
    // The mouse is read only when there are no touches, so a frame with a finger down has no
    // pointer -1 and process() drops the hover.
    if (touches.empty()) {
        UiInput::Pointer m;
        m.id = -1;
        m.position = Input::pointerPosition();
        m.pressed = Input::getMouseButtonDown(MouseButton::Left);
        m.released = Input::getMouseButtonUp(MouseButton::Left);
        m.held = Input::getMouseButton(MouseButton::Left);
        in.pointers.push_back(m);
    }
    const Vec2 screen = Canvas::screenSize();
    for (const Touch& t : touches) {
        UiInput::Pointer p;
        p.id = t.fingerId;
        // Touch positions are scaled by the window's size to match the mouse's pixels: 0.5 across
        // a window 800 wide becomes 400.
        p.position = {t.position.x * screen.x, t.position.y * screen.y};
        p.pressed = t.phase == TouchPhase::Began;
        p.released = t.phase == TouchPhase::Ended;
        p.held = t.phase != TouchPhase::Ended;
        in.pointers.push_back(p);
    }
    auto axis = [](const char* neg, const char* pos, const char* padNeg, const char* padPos, const char* stick,
                   float stickSign) {
        float v = 0;
        // A key or pad button let go within the frame it went down in (a quick tap on a slow
        // frame, a browser's synthetic key) still counts for that frame.
        auto on = [](const char* key, const char* pad) {
            return Input::getKey(key) || Input::getKeyDown(key) || Input::getPadButton(pad) ||
                   Input::getPadButtonDown(pad);
        };
        if (on(pos, padPos)) v += 1;
        if (on(neg, padNeg)) v -= 1;
        // The stick counts only when the keys give nothing, which includes two opposite keys
        // cancelling out. It must pass half way: 0.6 gives 1, while 0.5 gives 0.
        if (v == 0) {
            const float s = Input::getPadAxis(stick) * stickSign;
            if (s > 0.5f) v = 1;
            else if (s < -0.5f) v = -1;
        }
        return v;
    };
    in.direction.x = axis("Left", "Right", "dpleft", "dpright", "leftx", 1);
    in.direction.y = axis("Down", "Up", "dpdown", "dpup", "lefty", -1);  // the stick's y runs down
    in.submitNoSpace = Input::getKeyDown("Return") || Input::getKeyDown("Keypad Enter") || Input::getPadButtonDown("a");
    in.submit = in.submitNoSpace || Input::getKeyDown("Space");
    in.cancel = Input::getKeyDown("Escape") || Input::getPadButtonDown("b");
    in.text = Input::textThisFrame();
    in.backspaces = Input::getKeyDown("Backspace") ? 1 : 0;
    in.backspaceHeld = Input::getKey("Backspace");
    in.mouseHovers = Input::lastDevice() != InputDevice::Touch;
    return in;
}

void SelectionSystem::onCreate() { slot_.claim(this); }

void SelectionSystem::onStart() {
    // A selection made before the start is kept; firstSelected only fills an empty one.
    if (!selected_ && firstSelected) setSelected(firstSelected.get());
}

void SelectionSystem::onDestroy() { slot_.release(this); }

// Returns the first enabled selectable even if it takes no input at present; callers that care,
// such as keepSelectionUsable(), ask isInteractable() themselves.
Selectable* SelectionSystem::selectedSelectable() const {
    Object* o = selected_.get();
    if (!o) return nullptr;
    for (Selectable* s : o->getComponents<Selectable>())
        if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

void SelectionSystem::setSelected(Object* obj) {
    if (selected_.get() == obj) return;
    // The old widget is looked up before selected_ changes, and both callbacks run after it, so
    // they already see the new selection. The widget to tell onSelect() is looked up after
    // onDeselect(), in case that call changed the selection again.
    Selectable* before = selectedSelectable();
    selected_ = Ref<Object>(obj);
    selectionGiven_ = obj != nullptr;
    if (before) before->onDeselect();
    if (Selectable* now = selectedSelectable()) now->onSelect();
}

PointerTarget SelectionSystem::pointerTarget(Vec2 window) {
    PointerTarget out;
    auto canvases = Canvas::all();
    std::vector<UiHit> hits;
    // Canvases and their hits come in drawing order, so both are walked backwards to meet the
    // topmost first.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        hits.clear();
        (*c)->hits(hits);
        const Vec2 p = (*c)->screenToTarget(window);
        for (auto h = hits.rbegin(); h != hits.rend(); ++h) {
            // Graphics that do not block let the point through. The first blocking one ends the
            // search even with no selectable above it, so a plain panel background hides the
            // buttons beneath it.
            if (!h->blocks || !h->target.contains(p)) continue;
            out.graphic = h->graphic;
            out.canvas = *c;
            out.point = p;
            // The walk up the parents lets a label or icon inside a button stand for the button.
            for (Transform* t = &h->graphic->transform(); t && !out.selectable; t = t->parent())
                for (Selectable* s : t->object().getComponents<Selectable>())
                    if (s->isActiveAndEnabled()) {
                        out.selectable = s;
                        break;
                    }
            return out;
        }
    }
    return out;
}

PointerTarget SelectionSystem::fingerTarget(Vec2 window, float reach) {
    const PointerTarget direct = pointerTarget(window);
    auto takes = [](const Selectable* s) { return s && s->isInteractable() && s->fingerTaps; };
    if (takes(direct.selectable) || reach <= 0) return direct;
    // The nearest widget whose box lies within reach, measured to the nearest point of its
    // box, so that a tap between two widgets goes to the nearer one; one covered at that
    // point by something else is not reached there.
    PointerTarget best = direct;
    // Starting at `reach` makes the limit and the best so far one test. A box exactly at the limit
    // is refused, and of two equally near boxes the first found stays.
    float bestDistance = reach;
    std::vector<UiHit> hits;
    for (const Canvas* canvas : Canvas::all()) {
        hits.clear();
        canvas->hits(hits);
        const Vec2 p = canvas->screenToTarget(window);
        for (const UiHit& h : hits) {
            if (!h.blocks) continue;
            const Selectable* owner = nullptr;
            for (Transform* t = &h.graphic->transform(); t && !owner; t = t->parent())
                for (Selectable* s : t->object().getComponents<Selectable>())
                    if (s->isActiveAndEnabled()) {
                        owner = s;
                        break;
                    }
            if (!takes(owner)) continue;
            // The nearest point of the box, a little inside it.
            const RectF& r = h.target;
            // The inset is at most half of each side, so the clamp's lower bound never passes its
            // upper one. With x 100, width 40 and the finger at 90, q.x is 100.5; a box 0.2 wide
            // gives its centre.
            const float inset = std::min({0.5f, r.w / 2, r.h / 2});
            const Vec2 q{std::clamp(p.x, r.x + inset, r.x + r.w - inset), std::clamp(p.y, r.y + inset, r.y + r.h - inset)};
            // Distances are taken in window pixels, so boxes on canvases of different scale can be
            // compared.
            const Vec2 at = canvas->targetToScreen(q);
            const float d = std::hypot(at.x - window.x, at.y - window.y);
            if (d >= bestDistance) continue;
            // This hit-test goes over the canvases again, so it comes after the distance check has
            // dropped the far boxes.
            const PointerTarget there = pointerTarget(at);
            if (there.selectable != owner) continue;
            // The result carries the point inside the widget's box, not the fingertip's own, so
            // onPointerDown() gets a position on the widget.
            best = there;
            bestDistance = d;
        }
    }
    return best;
}

void SelectionSystem::update() {
    UiInput in = UiInput::fromEngineInput();
    process(in, Time::unscaledDeltaTime());
}

// A finger's press names what it took and that widget's box in window pixels (y down),
// so that the player's log, and the browser test, tell where a tap lands.
void SelectionSystem::logFinger(const Selectable* under, Vec2 at) {
    const UiRect* rect = under ? under->object().getComponent<UiRect>() : nullptr;
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    // Without a widget there is no rect and so no canvas; this one test covers each of those
    // cases.
    if (!canvas) {
        Log::info(cat("Finger at ", std::lround(at.x), ",", std::lround(at.y), " on nothing"));
        return;
    }
    const RectF box = canvas->toScreen(rect->canvasRect());
    Log::info(cat("Finger at ", std::lround(at.x), ",", std::lround(at.y), " on ", under->object().path(), " (box ",
                  std::lround(box.x), ",", std::lround(box.y), " ", std::lround(box.w), "x", std::lround(box.h), " px)"));
}

void SelectionSystem::processPointer(const UiInput::Pointer& p, bool hoverAllowed) {
    // An open list takes the pointer first (the mouse highlights its rows as it moves).
    const bool mouseMoved = p.id == -1 && !(p.position == lastMouse_);
    // Stored before the open list can return early, so that the next frame still measures movement
    // from this one.
    if (p.id == -1) lastMouse_ = p.position;
    if (auto* sel = selectedSelectable()) {
        if (auto* d = dynamic_cast<Dropdown*>(sel);
            d && d->isExpanded() && (p.pressed || p.released || p.held || mouseMoved)) {
            Vec2 at = p.position;
            if (auto* c = d->object().getComponentInParent<Canvas>()) at = c->screenToTarget(p.position);
            if (d->handlePointer(at, p.pressed, p.released)) {
                // The return below skips the release handling further down, so a press that began
                // on the list's own widget has to end here.
                if (p.released && pressed_.get() == d) pressed_.reset();
                return;
            }
        }
    }
    // A finger's press and lift reach a little beside the point; the mouse's hit only what is under it.
    const Vec2 screen = Canvas::screenSize();
    // Only a finger's press and lift search around the point: fingerReach 0.03 in a 1280x720
    // window gives 21.6 pixels. A mouse without a press or release this frame uses the kept
    // hit-test; a mouse click and a sliding finger are tested afresh.
    const PointerTarget t = p.id >= 0 && (p.pressed || p.released)
                                ? fingerTarget(p.position, fingerReach * std::min(screen.x, screen.y))
                            : p.id == -1 && !p.pressed && !p.released ? mouseHits_.at(p.position)
                                                                        : pointerTarget(p.position);
    const bool finger = p.id >= 0;
    // `under` is null for a widget that takes no input while t.selectable still names it, so
    // pressing such a widget neither selects it nor clears the selection.
    Selectable* under =
        t.selectable && t.selectable->isInteractable() && (!finger || t.selectable->fingerTaps) ? t.selectable : nullptr;
    // One highlight at a time: a resting mouse stops highlighting once the keys move the
    // selection, and starts again when it moves or presses.
    if (p.id == -1 && (mouseMoved || p.pressed)) hoverHidden_ = false;
    if (hoverAllowed) hovered_ = Ref<Selectable>(hoverHidden_ ? nullptr : under);

    if (p.pressed && finger) logFinger(under, p.position);
    if (p.pressed) {
        pressed_ = Ref<Selectable>(under);
        // One press is followed at a time. A second finger's press replaces the first, whose drag
        // and lift are then ignored because the id no longer matches.
        pressedId_ = p.id;
        // A press selects what it presses; one over nothing clears the selection.
        if (under) setSelected(&under->object());
        else if (!t.selectable) setSelected(nullptr);
        if (under) under->onPointerDown(t.point);
    } else if (p.held && pressed_ && pressedId_ == p.id) {
        // The drag goes to the pressed widget even when the pointer has left it, in its canvas's
        // pixels like the point given to onPointerDown().
        Vec2 at = p.position;
        if (auto* c = pressed_->object().getComponentInParent<Canvas>()) at = c->screenToTarget(p.position);
        pressed_->onPointerDrag(at);
    }
    // Not an else of the press: a tap that begins and ends in one frame gets down, up and click in
    // a row.
    if (p.released && pressedId_ == p.id) {
        if (Selectable* s = pressed_.get()) {
            s->onPointerUp();
            // Sliding off before letting go still ends the press but does not click.
            if (s == under) {
                s->onPointerClick();
                onSubmitted.raise();
            }
        }
        pressed_.reset();
    }
}

void SelectionSystem::navigate(Vec2 dir) {
    Selectable* sel = selectedSelectable();
    if (!sel) return;
    // The widget may use the direction itself, as a slider does for a step; then the selection
    // stays where it is.
    if (sel->onMove(dir)) {
        onMoved.raise();
        return;
    }
    Selectable* next = sel->neighbour(dir);
    if (next && !mayHold(&next->object())) {
        // Not past the edge of the panel on top.
        const SelectionLayers layers = SelectionLayers::now();
        // The neighbour lies outside the layer on top, so the search by position is repeated among
        // that layer's widgets alone.
        next = layers.onTop().empty() ? nullptr : sel->findByPosition(dir, layers.onTop());
    }
    if (!next || next == sel) return;
    setSelected(&next->object());
    hoverHidden_ = true;
    // The pointers were handled earlier in this frame and may have set the hover, so it is cleared
    // here as well as hidden from now on.
    hovered_.reset();
    onMoved.raise();
}

void SelectionSystem::process(const UiInput& in, float dt) {
    bool mouseSeen = false;
    for (const auto& p : in.pointers) {
        processPointer(p, p.id == -1 && in.mouseHovers);
        mouseSeen = mouseSeen || p.id == -1;
    }
    if (!mouseSeen || !in.mouseHovers) hovered_.reset();
    // Dropping the press keeps a later lift from clicking a widget that stopped taking input
    // meanwhile.
    if (pressed_ && !pressed_->isInteractable()) pressed_.reset();
    // A press meant for a widget that went away in this frame does not reach the one that
    // takes its place.
    const bool moved = keepSelectionUsable(false);

    Selectable* sel = selectedSelectable();
    auto* field = dynamic_cast<InputField*>(sel);
    if (field && field->isFocused()) {
        // A focused field keeps the keyboard: text, backspace, and its own submit and cancel.
        if (!in.text.empty()) field->typeText(in.text);
        for (int i = 0; i < in.backspaces; ++i) field->backspace();
        if (in.backspaces > 0) {
            backspaceTime_ = 0;
            nextBackspace_ = repeatDelay;
        } else if (in.backspaceHeld) {
            backspaceTime_ += dt;
            // A long frame catches up: with delay 0.5 and interval 0.1, a held time of 0.75
            // deletes three times, for 0.5, 0.6 and 0.7. The fallback interval keeps the loop
            // finite when repeatInterval is zero or less.
            while (backspaceTime_ >= nextBackspace_) {
                nextBackspace_ += repeatInterval > 0 ? repeatInterval : 0.1f;
                field->backspace();
            }
        }
        if (in.submitNoSpace) field->onSubmit();
        else if (in.cancel) field->onCancel();
        // Forgetting the direction makes an arrow still held when editing ends count as new, so it
        // moves at once. The return keeps the field's cancel from raising onCancel.
        heldDir_ = {};
        return;
    }

    if (sendNavigation) {
        Vec2 dir{};
        // The stronger axis wins and a tie goes to the vertical: {1,1} becomes {0,1}, so diagonals
        // never reach navigate().
        if (std::fabs(in.direction.x) > std::fabs(in.direction.y)) dir = {in.direction.x > 0 ? 1.0f : -1.0f, 0};
        else if (in.direction.y != 0) dir = {0, in.direction.y > 0 ? 1.0f : -1.0f};
        if (dir.x == 0 && dir.y == 0) {
            heldDir_ = {};
        } else if (!(dir == heldDir_)) {
            heldDir_ = dir;
            heldTime_ = 0;
            nextRepeat_ = repeatDelay;
            navigate(dir);
        } else {
            heldTime_ += dt;
            // Unlike Backspace, at most one step per frame; steps missed in a long frame follow
            // one by one in the next ones.
            if (heldTime_ >= nextRepeat_) {
                nextRepeat_ += repeatInterval > 0 ? repeatInterval : 0.1f;
                navigate(dir);
            }
        }
    }
    sel = selectedSelectable();
    if (in.submit && !moved) {
        if (sel) {
            // Read before onSubmit(), which may itself switch the widget off or close its panel.
            const bool takes = sel->isInteractable();
            sel->onSubmit();
            if (takes) onSubmitted.raise();
        }
    } else if (in.cancel) {
        auto* list = dynamic_cast<Dropdown*>(sel);
        // Asked before onCancel() closes the list; afterwards it would look as if no list had
        // taken the cancel, and the scene would be told too.
        const bool listOpen = list && list->isExpanded();
        if (sel) sel->onCancel();
        if (!listOpen) onCancel.raise();
    }
}

}  // namespace engine::ui
