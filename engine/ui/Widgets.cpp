/*
 * Turns presses, moves, drags and typed text into widget state, tells listeners about it, and
 * shows it through other interface elements. Input handlers check isInteractable() and then go
 * through a setter, which stores the new value before raising its event, so listeners read the
 * current state. lateUpdate() copies the state to labels, fills and handles, which lets values
 * written directly by scene data or code appear as well. An open drop-down keeps its state in
 * Dropdown, while a DropdownList on the same object paints it.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SelectionSystem.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {

// --- Button -------------------------------------------------------------------------

void Button::press() {
    if (!isInteractable()) return;
    // Counted before the event, so a listener that reads clicks() sees this press included.
    ++clicks_;
    onClick.raise();
}

// --- Toggle -------------------------------------------------------------------------

void Toggle::setIsOn(bool on) {
    // Without this check, two toggles whose listeners set each other to the same state would call
    // back and forth without end.
    if (on == isOn) return;
    isOn = on;
    onValueChanged.raise(isOn);
}

void Toggle::onSubmit() {
    if (isInteractable()) setIsOn(!isOn);
}

void Toggle::lateUpdate() {
    Selectable::lateUpdate();
    if (Graphic* g = checkmark.get()) g->setEnabled(isOn);
}

// --- Slider -------------------------------------------------------------------------

float Slider::clampValue(float v) const {
    // The limits are sorted because std::clamp is undefined when the low bound exceeds the high
    // one, and a slider may have minValue above maxValue.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValueWithoutNotify(float v) { value = clampValue(v); }

void Slider::setValue(float v) {
    const float before = value;
    value = clampValue(v);
    // The comparison uses the clamped result: on a 0..1 slider already at 1, setValue(1.5) raises
    // nothing.
    if (value != before) onValueChanged.raise(value);
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero below. An inverted range still works: from 20 to 10, the
    // value 15 gives -5 / -10 = 0.5.
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

float Slider::stepSize() const {
    if (step > 0) return step;
    return wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
}

bool Slider::onMove(Vec2 dir) {
    // An exact diagonal counts as horizontal.
    const bool h = std::fabs(dir.x) >= std::fabs(dir.y);
    if (h != horizontal()) return false;  // across the slider: navigate away
    if (!isInteractable()) return false;
    float sign = h ? (dir.x > 0 ? 1.0f : -1.0f) : (dir.y > 0 ? 1.0f : -1.0f);
    // Keeps the handle moving the way that was pressed. With TopToBottom the minimum is at the
    // top, so pressing up turns +1 into -1 and lowers the value.
    if (reversed()) sign = -sign;
    // Moves along the slider always step it (and stop at the ends); only moves across it navigate.
    setValue(value + sign * stepSize());
    return true;
}

void Slider::onPointerDrag(Vec2 p) {
    if (!isInteractable()) return;
    const RectF r = screenRect();
    float t;
    if (horizontal()) t = r.w > 0 ? (p.x - r.x) / r.w : 0;
    else t = r.h > 0 ? (r.y + r.h - p.y) / r.h : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    if (reversed()) t = 1 - t;
    setNormalizedValue(t);
}

void Slider::lateUpdate() {
    Selectable::lateUpdate();
    // Brings a directly written value, or one left outside changed limits, back through
    // clampValue() without raising the event.
    value = clampValue(value);
    const float t = normalizedValue();
    // `a` is the place along the axis from the left or bottom edge. For RightToLeft with t 0.25 it
    // is 0.75, and the fill spans 0.75 to 1.
    const float a = reversed() ? 1 - t : t;
    if (UiRect* f = fillRect.get()) {
        if (horizontal()) {
            f->anchorMin = {reversed() ? a : 0.0f, 0};
            f->anchorMax = {reversed() ? 1.0f : a, 1};
        } else {
            f->anchorMin = {0, reversed() ? a : 0.0f};
            f->anchorMax = {1, reversed() ? 1.0f : a};
        }
    }
    if (UiRect* hd = handleRect.get()) {
        if (horizontal()) {
            hd->anchorMin = {a, 0};
            hd->anchorMax = {a, 1};
        } else {
            hd->anchorMin = {0, a};
            hd->anchorMax = {1, a};
        }
    }
}

// --- Dropdown -----------------------------------------------------------------------

void Dropdown::onCreate() {
    // A list already present on the object is kept, so the options are not painted twice.
    if (!object().getComponent<DropdownList>()) object().addComponent<DropdownList>();
}

void Dropdown::setValueWithoutNotify(int v) {
    // The empty case is handled apart because the upper bound would be -1, below the lower one.
    value = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    refreshShownValue();
}

void Dropdown::setValue(int v) {
    const int before = value;
    setValueWithoutNotify(v);
    if (value != before) onValueChanged.raise(value);
}

void Dropdown::clearOptions() {
    options.clear();
    value = 0;
    refreshShownValue();
}

void Dropdown::addOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    refreshShownValue();
}

void Dropdown::refreshShownValue() {
    if (Label* l = captionText.get())
        l->text = value >= 0 && value < static_cast<int>(options.size()) ? options[static_cast<std::size_t>(value)] : "";
}

void Dropdown::show() {
    // Requiring at least one option also keeps the bounds of the clamp below in order.
    if (expanded_ || !isInteractable() || options.empty()) return;
    expanded_ = true;
    highlight_ = std::clamp(value, 0, static_cast<int>(options.size()) - 1);
    openedFrame_ = Time::frameCount();
}

void Dropdown::hide() { expanded_ = false; }

void Dropdown::onDisable() {
    hide();
    Selectable::onDisable();
}

void Dropdown::onSubmit() {
    if (!isInteractable()) return;
    if (!expanded_) {
        show();
        return;
    }
    // The list closes before the value is set, so listeners of onValueChanged find it already
    // closed. Choosing the current value again raises nothing.
    hide();
    setValue(highlight_);
}

void Dropdown::onPointerClick() {
    // A click on the caption of an open list only closes it; taking a row is the work of
    // handlePointer().
    if (expanded_) hide();
    else show();
}

bool Dropdown::onMove(Vec2 dir) {
    if (!expanded_) return false;
    if (std::fabs(dir.y) > std::fabs(dir.x)) {
        const int n = static_cast<int>(options.size());
        // Direction y points up while rows are numbered downwards, so a move down adds one. The
        // highlight stops at the ends and does not wrap.
        highlight_ = std::clamp(highlight_ + (dir.y < 0 ? 1 : -1), 0, n - 1);
    }
    return true;  // the open list keeps the selection
}

std::vector<RectF> Dropdown::itemRects() const {
    std::vector<RectF> out;
    const RectF me = screenRect();
    const Canvas* c = object().getComponentInParent<Canvas>();
    const float s = c ? c->scale() : 1;
    const float targetH = c ? c->targetSize().y : 1e9f;
    const float h = itemHeight * s;
    const float total = h * static_cast<float>(options.size());
    // Below the caption when it fits, else above it.
    const bool below = me.y + me.h + total <= targetH || me.y < total;
    float y = below ? me.y + me.h : me.y - total;
    for (std::size_t i = 0; i < options.size(); ++i, y += h) out.push_back({me.x, y, me.w, h});
    return out;
}

bool Dropdown::handlePointer(Vec2 p, bool pressed, bool released) {
    if (!expanded_) return false;
    const auto rows = itemRects();
    int hit = -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].contains(p)) hit = static_cast<int>(i);
    if (hit >= 0) highlight_ = hit;
    if (pressed && hit < 0) {
        hide();  // a press elsewhere closes the list and does nothing else
        return true;
    }
    if (released && hit >= 0) {
        hide();
        setValue(hit);
    }
    // Mere hovering and a release outside the rows are taken too, so the release that follows the
    // opening press does not close the list.
    return true;
}

void Dropdown::lateUpdate() {
    Selectable::lateUpdate();
    if (!options.empty() && (value < 0 || value >= static_cast<int>(options.size())))
        value = std::clamp(value, 0, static_cast<int>(options.size()) - 1);
    refreshShownValue();
}

// Paints into the overlay list instead of the ordinary commands. The row labels are kept between
// frames as painters and refilled from the drop-down on each draw, so changed options or colours
// show at once.
void DropdownList::draw(DrawList& out, const DrawContext& ctx) {
    auto* d = object().getComponent<Dropdown>();
    if (!d || !d->isExpanded()) return;
    const auto rows = d->itemRects();
    rows_.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        DrawCommand bg;
        bg.kind = DrawCommand::Kind::Fill;
        bg.dst = rows[i];
        bg.color = static_cast<int>(i) == d->highlightedItem() ? d->itemHighlightColor : d->listColor;
        bg.color.a *= ctx.alpha;
        bg.source = this;
        out.overlay.push_back(bg);
        if (!rows_[i]) rows_[i] = std::make_unique<Label>();
        Label& l = *rows_[i];
        l.text = d->options[i];
        l.font = d->font;
        l.color = d->itemTextColor;
        l.alignment = TextAnchor::MiddleLeft;
        l.wrap = false;
        l.richText = true;
        DrawList row;
        DrawContext rc = ctx;
        // The text is inset by 3 canvas units on both sides, hence 6 off the width; at scale 2
        // that is 6 and 12 pixels.
        rc.target = {rows[i].x + 3 * ctx.scale, rows[i].y, rows[i].w - 6 * ctx.scale, rows[i].h};
        l.draw(row, rc);
        for (auto& c : row.commands) out.overlay.push_back(c);
    }
}

// --- InputField ---------------------------------------------------------------------

void InputField::setText(const std::string& t) {
    std::string v = t;
    if (characterLimit > 0) {
        std::u32string cps = decodeUtf8(v);
        if (cps.size() > static_cast<std::size_t>(characterLimit)) {
            cps.resize(static_cast<std::size_t>(characterLimit));
            v = encodeUtf8(cps);
        }
    }
    // Compared after cutting to the limit, so a text that differs only beyond the limit raises
    // nothing.
    if (v == text) return;
    text = v;
    onValueChanged.raise(text);
}

void InputField::activate() {
    if (focused_ || !isInteractable()) return;
    // Set before the selection changes, so a call that comes back into activate() from there
    // returns at once.
    focused_ = true;
    focusTime_ = Time::unscaledTime();
    if (auto* s = SelectionSystem::current(); s && s->selected() != &object()) s->setSelected(&object());
    Input::startTextInput();
}

void InputField::deactivate() {
    if (!focused_) return;
    // Cleared before onEndEdit, so a listener that moves the selection away cannot end the same
    // edit twice.
    focused_ = false;
    Input::stopTextInput();
    onEndEdit.raise(text);
}

void InputField::typeText(const std::string& typed) {
    if (!focused_ || typed.empty()) return;
    std::string add;
    // Line breaks and other control characters are not part of a one-line field.
    for (char32_t c : decodeUtf8(typed))
        if (c >= 0x20 && c != 0x7F) appendUtf8(add, c);
    if (characterLimit > 0) {
        const std::size_t have = utf8Length(text);
        // This return also keeps the unsigned subtraction below from wrapping. With a limit of 5
        // and 3 code points present, four typed ones are cut to two.
        if (have >= static_cast<std::size_t>(characterLimit)) return;
        std::u32string cps = decodeUtf8(add);
        if (have + cps.size() > static_cast<std::size_t>(characterLimit)) {
            cps.resize(static_cast<std::size_t>(characterLimit) - have);
            add = encodeUtf8(cps);
        }
    }
    if (add.empty()) return;
    text += add;
    onValueChanged.raise(text);
}

void InputField::backspace() {
    if (!focused_) return;
    if (popLastCodePoint(text)) onValueChanged.raise(text);
}

void InputField::onSubmit() {
    if (!isInteractable()) return;
    if (focused_) deactivate();
    else activate();
}

void InputField::onDisable() {
    deactivate();
    Selectable::onDisable();
}

void InputField::lateUpdate() {
    Selectable::lateUpdate();
    if (Label* l = textComponent.get()) {
        l->richText = false;
        l->wrap = false;
        l->clip = true;
        // The caret shows for the first half of each second since focusing: on at 0.3 s, off at
        // 1.7 s. Unscaled time is independent of the game's time scale.
        const bool caretOn = focused_ && std::fmod(Time::unscaledTime() - focusTime_, 1.0) < 0.5;
        l->text = text + (caretOn ? "_" : "");
        // A text longer than the field (with its caret) shows its end, where the typing is.
        const float room = l->rect() ? l->rect()->size().x : 0;
        // The width is measured with the caret even while it is blinked off, otherwise a text that
        // only just fits would jump sideways twice a second.
        const Font* f = l->fontAsset();
        const bool tooLong = f && room > 0 &&
                             static_cast<float>(f->measure(decodeUtf8(text + "_")) * std::max(1, l->fontScale)) > room;
        // Relies on TextAnchor values running three to a row, left first and right third. The
        // vertical row is kept: value 4 is row 1 and becomes 3 or 5.
        const int row = static_cast<int>(l->alignment) / 3;
        l->alignment = static_cast<TextAnchor>(row * 3 + (tooLong ? 2 : 0));
    }
    if (Label* p = placeholder.get()) {
        p->clip = true;
        p->setEnabled(text.empty() && !focused_);
    }
}

}  // namespace engine::ui
