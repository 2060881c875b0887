#pragma once
// The selection system of a scene: which widget is selected, and the routing of
// the player's input to widgets.
//
//   keys, d-pad and left stick  move the selection by position (Selectable),
//                               repeating while held (first after repeatDelay,
//                               then every repeatInterval, in unscaled time so
//                               that pause menus work)
//   Return, Keypad Enter, Space, pad A   submit the selected widget
//   Escape, pad B                        cancel (close a list, end editing);
//                                        a cancel that no widget takes raises
//                                        onCancel (the scene closes its panel)
//   mouse and touch             press, drag and click the topmost widget under
//                               the pointer; a press selects what it presses (or
//                               clears the selection over nothing); the mouse
//                               highlights what it hovers, until the keys or
//                               the pad move the selection (then until it moves)
//   typed text, Backspace       go to the focused text input field, which also
//                               keeps the arrows, Space and the rest to itself;
//                               a held Backspace repeats like a held direction
//
// The selection only rests on a widget of the layer on top (SelectionLayers.h):
// one that is hidden, switched off or covered by a panel gives way, at once, to
// what that layer held last, else to firstSelected when it is there, else to
// the layer's first widget (a submit in that frame presses nothing); with no
// widget taking input, nothing stays selected. Moving never leaves the layer on
// top. restoreSelection() is the way back for menus that bring a lost
// selection back on a key.
//
// One per scene: the first registers itself, a second removes its object.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/data/ListenerList.h"
#include "engine/ui/PointerHitCache.h"

namespace engine {
class Object;
}

namespace engine::ui {

class Selectable;
class Canvas;
class Graphic;

// One frame of the input the interface reacts to.
struct UiInput {
    struct Pointer {
        long long id = -1;      // -1 the mouse, else a finger
        Vec2 position;          // window pixels
        bool pressed = false;   // went down this frame
        bool released = false;  // went up this frame
        bool held = false;
    };
    std::vector<Pointer> pointers;
    Vec2 direction;             // held direction, each axis -1, 0 or 1; +y is up
    bool submit = false;        // a submit key went down (Space included)
    bool submitNoSpace = false; // the same without Space (ends a text field's editing)
    bool cancel = false;
    std::string text;           // typed this frame
    int backspaces = 0;         // Backspace went down
    bool backspaceHeld = false;
    // The mouse's position highlights what it is over; not while the player plays by
    // touch, where it is only where a browser's made-up mouse was left.
    bool mouseHovers = true;

    // The present state of the engine's input.
    static UiInput fromEngineInput();
};

// What the pointer is over.
struct PointerTarget {
    Graphic* graphic = nullptr;
    Selectable* selectable = nullptr;  // the nearest enabled selectable at or above the graphic
    Canvas* canvas = nullptr;
    Vec2 point;                        // in the canvas's target pixels
};

class SelectionSystem : public Component {
public:
    Ref<Object> firstSelected;  // selected at start
    float repeatDelay = 0.5f;
    float repeatInterval = 0.1f;
    bool sendNavigation = true;
    // A cancel that no open list or focused text field took.
    ListenerList<> onCancel;
    // The selection moved (keys, d-pad or stick; a slider's step counts too), and
    // an interactable widget was submitted or clicked: what menus make heard.
    ListenerList<> onMoved;
    ListenerList<> onSubmitted;

    static SelectionSystem* current();

    Object* selected() const { return selected_.get(); }
    // Selects an object (null clears), telling the widgets that lose and get it.
    void setSelected(Object* obj);
    void clearSelection() { setSelected(nullptr); }
    Selectable* selectedSelectable() const;

    Selectable* hovered() const { return hovered_.get(); }
    Selectable* pressed() const { return pressed_.get(); }
    bool pointerIsMouse() const { return pressedId_ == -1; }

    // The topmost graphic under a window point that takes the pointer.
    static PointerTarget pointerTarget(Vec2 window);
    // The same for a fingertip: where nothing interactable is right under the point,
    // the nearest interactable widget within `fingerReach` of it (a finger covers more
    // than a point, and the art's buttons are small on a phone). What covers the
    // widget there still covers it.
    static PointerTarget fingerTarget(Vec2 window, float reach);

    // How far a tap reaches beside the point, as a part of the window's shorter side
    // (about 11 CSS pixels on a phone held sideways).
    float fingerReach = 0.03f;

    // Whether an object's widget may hold the selection now (SelectionLayers.h).
    static bool mayHold(const Object* obj);
    // Brings the selection back to the layer on top: `preferred` when it may hold it,
    // else what that layer held last, else firstSelected, else its first widget;
    // nothing when no widget takes input.
    void restoreSelection(Object* preferred = nullptr);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void update() override;
    void lateUpdate() override;

    // Reacts to one frame of input; dt in unscaled seconds (update() reads the engine's input).
    void process(const UiInput& in, float dt);

private:
    void processPointer(const UiInput::Pointer& p, bool hoverAllowed);
    void navigate(Vec2 dir);
    // Moves a selection that may not stay to the layer on top; true when it moved.
    // `everything` also checks the layer (a walk of the world's widgets); otherwise only
    // whether the widget still takes input.
    bool keepSelectionUsable(bool everything);

    Ref<Object> selected_;
    Ref<Selectable> hovered_;
    Ref<Selectable> pressed_;
    long long pressedId_ = -1;
    Vec2 heldDir_{};
    float heldTime_ = 0;
    float nextRepeat_ = 0;
    Vec2 lastMouse_{-1, -1};
    void logFinger(const Selectable* under, Vec2 at);
    bool hoverHidden_ = false;  // the keys or the pad moved the selection since the mouse last moved
    PointerHitCache mouseHits_;  // the resting mouse's hit-test, kept while it holds
    float backspaceTime_ = 0;
    float nextBackspace_ = 0;
    // What each layer held last (by the layer's address, which is only compared).
    std::vector<std::pair<const Object*, Ref<Object>>> remembered_;
    bool selectionGiven_ = false;  // an object was selected (it may have been removed since)
    static SingletonSlot<SelectionSystem> slot_;
};

}  // namespace engine::ui
