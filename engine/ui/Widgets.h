#pragma once
// The interface widgets: buttons, toggles, sliders, drop-down lists and text
// input fields. Their notifications are listener lists, so scene data binds
// them to operations ("onClick": [{"target": ..., "operation": ...}]).
#include <string>
#include <vector>

#include "engine/data/ListenerList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class UiRect;

// Clicked by the pointer (press and release over it), a touch, or the submit
// key / pad A while it is selected.
class Button : public Selectable {
public:
    ListenerList<> onClick;

    // Raises onClick when interactable.
    void press();
    void onSubmit() override { press(); }
    void onPointerClick() override { press(); }
    unsigned clicks() const { return clicks_; }

private:
    unsigned clicks_ = 0;
};

class Toggle : public Selectable {
public:
    bool isOn = true;
    Ref<Graphic> checkmark;  // shown while on
    ListenerList<bool> onValueChanged;

    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn = on; }
    void onSubmit() override;
    void onPointerClick() override { onSubmit(); }
    void lateUpdate() override;
};

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    float minValue = 0, maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    // Change per key press or pad step; 0: a tenth of the range (1 with whole numbers).
    float step = 0;
    Direction direction = Direction::LeftToRight;
    Ref<UiRect> fillRect;    // stretched from the start to the value
    Ref<UiRect> handleRect;  // placed at the value
    ListenerList<float> onValueChanged;

    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }
    float stepSize() const;

    bool onMove(Vec2 dir) override;
    void onPointerDown(Vec2 screen) override { onPointerDrag(screen); }
    void onPointerDrag(Vec2 screen) override;
    void lateUpdate() override;

private:
    float clampValue(float v) const;
    bool horizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
};

class DropdownList;

// Shows the chosen option in its caption; submitting or clicking opens the
// list of options over everything else, where up/down (or the pointer) picks
// one and submit (or a click) takes it; cancel or a click elsewhere closes it.
class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    int value = 0;
    Ref<Label> captionText;
    ListenerList<int> onValueChanged;
    // The look of the open list.
    std::string font = "default";
    float itemHeight = 12;  // canvas units
    Color listColor{0.08f, 0.08f, 0.12f, 1};  // opaque: nothing under the open list shows through
    Color itemHighlightColor{0.35f, 0.35f, 0.55f, 1};
    Color itemTextColor{1, 1, 1, 1};

    void setValue(int v);
    void setValueWithoutNotify(int v);
    void clearOptions();
    void addOptions(const std::vector<std::string>& more);
    void refreshShownValue();

    bool isExpanded() const { return expanded_; }
    int highlightedItem() const { return highlight_; }
    void show();
    void hide();
    // The open list's rows in screen pixels.
    std::vector<RectF> itemRects() const;
    // A pointer event while the list is open; true when the list took it.
    bool handlePointer(Vec2 screen, bool pressed, bool released);

    void onCreate() override;
    void onSubmit() override;
    void onCancel() override { hide(); }
    void onPointerClick() override;
    bool onMove(Vec2 dir) override;
    void onDeselect() override { hide(); }
    void onDisable() override;
    void lateUpdate() override;

private:
    friend class DropdownList;
    bool expanded_ = false;
    int highlight_ = 0;
    long long openedFrame_ = -1;
};

// Draws a drop-down's open list (added by the drop-down itself).
class DropdownList : public Graphic {
public:
    DropdownList() { raycastTarget = false; }
    void draw(DrawList& out, const DrawContext& ctx) override;

private:
    std::vector<std::unique_ptr<Label>> rows_;
};

// A line of text typed by the player: focused by a click or submit, it takes
// SDL text input (any script, Cyrillic included) and backspace; submit or
// cancel ends the editing, and so does losing the selection.
class InputField : public Selectable {
public:
    std::string text;
    Ref<Label> textComponent;  // shows the text (drawn without colour tags)
    Ref<Label> placeholder;    // shown while the text is empty
    int characterLimit = 0;    // code points; 0 for no limit
    ListenerList<std::string> onValueChanged;
    ListenerList<std::string> onEndEdit;

    void setText(const std::string& t);
    const std::string& getText() const { return text; }
    void clear() { setText(""); }
    bool isFocused() const { return focused_; }
    void activate();
    void deactivate();
    // Typed text and backspace, as the selection system delivers them while focused.
    void typeText(const std::string& typed);
    void backspace();

    void onSubmit() override;
    void onCancel() override { deactivate(); }
    void onPointerClick() override { activate(); }
    void onDeselect() override { deactivate(); }
    void onDisable() override;
    void lateUpdate() override;

private:
    bool focused_ = false;
    double focusTime_ = 0;
};

}  // namespace engine::ui
