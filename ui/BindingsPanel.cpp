/*
 * Lets the player rebind one control at a time and keeps the cells and the message line up to
 * date. A pressed cell starts a capture, update() waits for a fitting key, button or axis, and
 * applyKey or applyPad edits a copy of the bindings, installs it and saves it. captureRow_ is the
 * shared state: -1 means idle. The selection system is off during a capture and comes back one
 * frame after it ends, so the captured press does not also work the menu.
 */
#include "ui/BindingsPanel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/InputMapping.h"
#include "engine/l10n/Localization.h"
#include "engine/ui/Label.h"
#include "engine/ui/SelectionSystem.h"

namespace game {

using engine::InputAction;
using engine::InputBinding;
using engine::InputBindings;
using Source = InputBinding::Source;

namespace {

// Without a localization the key itself is shown.
std::string text(const std::string& key, bool touch = false) {
    engine::Localization* l = engine::Localization::instance();
    return l && engine::Localization::available() ? l->T(key, touch) : key;
}

// A finger put on the screen this frame: on a phone, the only way out of a capture.
bool tapped() {
    const auto touches = engine::Input::touches();
    return std::any_of(touches.begin(), touches.end(),
                       [](const engine::Touch& t) { return t.phase == engine::TouchPhase::Began; });
}

bool isKeyboard(const InputBinding& b) { return b.source == Source::Key || b.source == Source::Mouse; }

// The binding a row's keyboard cell stands for; null when the action has none.
InputBinding* keyboardBinding(InputAction& a, int direction) {
    // The first match wins, so later keys of the same action are neither shown nor changed by the
    // panel. The result points into a.bindings and holds only until that vector changes.
    for (InputBinding& b : a.bindings)
        if (direction == 0 ? isKeyboard(b) : b.source == Source::KeyPair) return &b;
    return nullptr;
}

InputBinding* padBinding(InputAction& a, int direction) {
    for (InputBinding& b : a.bindings)
        if (direction == 0 ? engine::isPadBinding(b) : b.source == Source::PadAxis) return &b;
    return nullptr;
}

// One thing the player presses, as the conflict check sees it: keys, mouse buttons, pad buttons and pad axes.
struct Part {
    // Keeps the code ranges apart: key 1 and mouse button 1 are different parts.
    int kind;  // 0 key, 1 mouse, 2 pad button, 3 pad axis
    int code;
    bool operator<(const Part& o) const { return std::tie(kind, code) < std::tie(o.kind, o.code); }
};

Part keyboardPart(const InputBinding& b, int direction) {
    // A pair holds two keys, and the sign of the direction picks one: -1 gives code, +1 gives
    // positive.
    if (b.source == Source::KeyPair) return {0, direction < 0 ? b.code : b.positive};
    return {b.source == Source::Mouse ? 1 : 0, b.code};
}

Part padPart(const InputBinding& b) { return {b.source == Source::PadButton ? 2 : 3, b.code}; }

// Every use of each part: (action, side) pairs. A part with two different uses is a conflict.
std::map<Part, std::set<std::pair<std::string, int>>> uses(const InputBindings& bindings) {
    // Being a set, it counts the same action and side once even if bound twice. Key 32 on "Fire1"
    // and on the positive side of "Move Vertical" gives ("Fire1", 0) and ("Move Vertical", 1), two
    // uses and so a conflict.
    std::map<Part, std::set<std::pair<std::string, int>>> out;
    for (const InputAction& a : bindings.actions)
        for (const InputBinding& b : a.bindings) {
            if (b.source == Source::KeyPair) {
                out[{0, b.code}].insert({a.name, -1});
                out[{0, b.positive}].insert({a.name, 1});
            } else if (engine::isPadBinding(b)) {
                // Side 0 even for a stick, since one axis binding serves both directions of its
                // action.
                out[padPart(b)].insert({a.name, 0});
            } else {
                out[keyboardPart(b, 0)].insert({a.name, 0});
            }
        }
    return out;
}

// What a cell shows: the key, button or stick direction by its name in the player's
// language ("Left stick up", "Пробел"); a key named by its letter keeps it.
std::string shownName(const std::string& name) {
    if (name.empty()) return name;
    engine::Localization* l = engine::Localization::instance();
    if (!l || !engine::Localization::available()) return name;
    const std::string key = "input/" + name;
    // Asking first keeps a name without a translation readable instead of showing its lookup key.
    return l->hasKey(key) ? l->T(key) : name;
}

std::string padName(const InputBinding& b, int direction) {
    std::string name = engine::bindingName(b);
    // An inverted axis swaps the sign: direction +1 reads "+" normally and "-" when inverted,
    // direction -1 the other way round. Triggers get no sign.
    if (b.source == Source::PadAxis && direction != 0 && !engine::Input::isPadTrigger(b.code))
        name += (direction > 0) != b.invert ? "+" : "-";
    return name;
}

}  // namespace

void BindingsPanel::CaptureKeyboard(int row) { startCapture(row, false); }
void BindingsPanel::CapturePad(int row) { startCapture(row, true); }

void BindingsPanel::startCapture(int row, bool pad) {
    // The negative test has to come first, as the cast would turn -1 into a huge index.
    if (row < 0 || static_cast<std::size_t>(row) >= Rows.size()) {
        engine::Log::warning(engine::cat("Controls: there is no row ", row));
        return;
    }
    // A capture already running is simply replaced: row, device, frame and resting marks all start
    // afresh.
    captureRow_ = row;
    capturePad_ = pad;
    captureFrame_ = engine::Input::frame();
    // No axis counts as resting yet, so a stick already pushed when the capture opens is not taken
    // until it has been let go.
    axisResting_.assign(engine::Input::kPadAxisCount, false);
    // The selection system would take Escape as "close the panel" and Return as "press again".
    if (engine::ui::SelectionSystem* s = eventSystem.get()) s->setEnabled(false);
    refresh();
}

void BindingsPanel::endCapture() {
    captureRow_ = -1;
    // The key that ended the capture must not reach the menu in this frame.
    resumeSelectionFrame_ = engine::Input::frame() + 1;
    refresh();
}

void BindingsPanel::onDisable() {
    if (capturing()) endCapture();
    // Switched on directly instead of waiting for a later update(), and the frame that endCapture
    // scheduled is then dropped.
    if (engine::ui::SelectionSystem* s = eventSystem.get()) s->setEnabled(true);
    resumeSelectionFrame_ = -1;
}

void BindingsPanel::ResetBindings() {
    if (capturing()) endCapture();
    InputBindings b = InputBindings::defaults();
    b.options = engine::InputMapping::bindings().options;  // the switches are not bindings
    engine::InputMapping::setBindings(std::move(b));
    engine::Log::info("Controls: the default bindings are back");
    // saveBindings takes no argument, so the new set has to be installed before it is called.
    engine::InputMapping::saveBindings();
    refresh();
}

void BindingsPanel::applyKey(const Row& row, int keycode) {
    // Work is done on a copy, so the early returns below leave the bindings in use untouched. The
    // pointers into it must not be used after the move.
    InputBindings b = engine::InputMapping::bindings();
    InputAction* a = b.find(row.Action);
    if (!a) {
        engine::Log::warning(engine::cat("Controls: no action named \"", row.Action, "\""));
        return;
    }
    if (InputBinding* k = keyboardBinding(*a, row.Direction)) {
        // A button row replaces the whole binding, so a mouse button can become a key. A direction
        // changes one half of the pair and the opposite key stays.
        if (row.Direction == 0) *k = InputBinding::key(keycode);
        else (row.Direction < 0 ? k->code : k->positive) = keycode;
    } else if (row.Direction == 0) {
        a->bindings.insert(a->bindings.begin(), InputBinding::key(keycode));
    } else {
        // A single key cannot fill both sides, so no pair is created here.
        engine::Log::warning(engine::cat("Controls: \"", row.Action, "\" has no key pair to change"));
        return;
    }
    engine::InputMapping::setBindings(std::move(b));
    engine::Log::info(engine::cat("Controls: ", row.Action, row.Direction < 0 ? " -" : row.Direction > 0 ? " +" : "",
                                  " keyboard ", engine::bindingName(InputBinding::key(keycode))));
    engine::InputMapping::saveBindings();
}

// For a direction +1 row, a push to -0.8 gives an inverted axis and +0.8 a plain one; for -1 it is
// the reverse. A button ignores the value.
void BindingsPanel::applyPad(const Row& row, bool axis, int code, float value) {
    InputBindings b = engine::InputMapping::bindings();
    InputAction* a = b.find(row.Action);
    if (!a) {
        engine::Log::warning(engine::cat("Controls: no action named \"", row.Action, "\""));
        return;
    }
    // A direction takes the stick the way it was pushed: pushed against the row's side, the axis reads inverted.
    const InputBinding made = !axis ? InputBinding::padButton(code)
                                    : InputBinding::padAxis(code, row.Direction != 0 && (value > 0) != (row.Direction > 0));
    // Both direction rows of an action find the same first axis, so rebinding one side moves the
    // opposite side to that stick as well.
    if (InputBinding* p = padBinding(*a, row.Direction)) *p = made;
    else a->bindings.push_back(made);
    engine::InputMapping::setBindings(std::move(b));
    engine::Log::info(engine::cat("Controls: ", row.Action, row.Direction < 0 ? " -" : row.Direction > 0 ? " +" : "",
                                  " pad ", padName(made, row.Direction)));
    engine::InputMapping::saveBindings();
}

void BindingsPanel::update() {
    if (!capturing()) {
        if (resumeSelectionFrame_ >= 0 && engine::Input::frame() >= resumeSelectionFrame_) {
            if (engine::ui::SelectionSystem* s = eventSystem.get()) s->setEnabled(true);
            resumeSelectionFrame_ = -1;
        }
        // Redrawn every idle frame, so the colours follow the selection as it moves between cells.
        refresh();
        return;
    }
    // The press that opened the capture (Return, pad A, a click) is not its answer.
    if (engine::Input::frame() <= captureFrame_) return;
    const Row row = Rows[static_cast<std::size_t>(captureRow_)];
    // Tested before any key is taken, so Escape cancels a pad capture too and cannot itself be
    // bound here.
    if (engine::Input::getKeyDown("Escape") || tapped()) {
        engine::Log::info("Controls: rebinding cancelled");
        endCapture();
        return;
    }
    if (!capturePad_) {
        // A key the keyboard's driver does not know comes as keycode 0: it is not taken.
        const std::vector<int> keys = engine::Input::keysDownThisFrame();
        if (const auto key = std::find_if(keys.begin(), keys.end(), [](int k) { return k != 0; }); key != keys.end()) {
            applyKey(row, *key);
            endCapture();
        }
        // Pad input is ignored while a key is awaited, and the capture stays open until a key or a
        // cancel comes.
        return;
    }
    // Pad buttons are offered to button rows only; a direction needs an axis.
    if (row.Direction == 0) {
        const std::vector<int> buttons = engine::Input::padButtonsDownThisFrame();
        if (!buttons.empty()) {
            applyPad(row, false, buttons.front(), 1);
            endCapture();
            return;
        }
    }
    for (int axis = 0; axis < engine::Input::kPadAxisCount; ++axis) {
        // Sticks make directions, triggers make buttons.
        if (engine::Input::isPadTrigger(axis) == (row.Direction != 0)) continue;
        const float v = engine::Input::padAxisValue(axis);
        // An axis must be seen below the press point before a push counts. With that point at 0.5,
        // readings of 0.9, 0.2 and 0.7 are taken at 0.7, not at the first 0.9.
        if (std::fabs(v) < engine::Input::kAxisPressPoint) {
            axisResting_[static_cast<std::size_t>(axis)] = true;
        } else if (axisResting_[static_cast<std::size_t>(axis)]) {
            applyPad(row, true, axis, v);
            endCapture();
            return;
        }
    }
}

void BindingsPanel::refresh() {
    InputBindings b = engine::InputMapping::bindings();
    // Built from all actions, so a row can clash with an action that has no row on the panel.
    const auto used = uses(b);
    std::vector<std::string> conflicts;
    auto mark = [&](engine::ui::Label* label, const std::string& name, const Part* part, bool waiting) {
        if (!label) return;
        const bool clash = part && used.count(*part) && used.at(*part).size() > 1;
        // Two cells sharing a key both come through here with the same name, which the message
        // line should list once.
        if (clash && std::find(conflicts.begin(), conflicts.end(), name) == conflicts.end()) conflicts.push_back(name);
        label->setText(waiting ? text("controls/Press a key") : name.empty() ? std::string("-") : name);
        const engine::ui::SelectionSystem* s = engine::ui::SelectionSystem::current();
        const engine::Transform* cell = label->transform().parent();
        // The selectable cell is taken to be the label's parent object.
        const bool onSelected = s && cell && s->selected() == &cell->object();
        // Waiting outranks a clash, and a clash outranks the plain colour.
        label->color = waiting ? WaitingColor : clash ? (onSelected ? ConflictSelectedColor : ConflictColor) : TextColor;
    };
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        const Row& row = Rows[i];
        InputAction* a = b.find(row.Action);
        const InputBinding* k = a ? keyboardBinding(*a, row.Direction) : nullptr;
        const InputBinding* p = a ? padBinding(*a, row.Direction) : nullptr;
        const bool waiting = captureRow_ == static_cast<int>(i);
        Part kp{}, pp{};
        std::string kn, pn;
        if (k) {
            kp = keyboardPart(*k, row.Direction);
            // A key is wrapped in a binding of its own so that only this row's side of a pair is
            // named; a mouse button is named from its own binding.
            kn = shownName(engine::bindingName(kp.kind == 1 ? *k : InputBinding::key(kp.code)));
        }
        if (p) {
            pp = padPart(*p);
            pn = shownName(padName(*p, row.Direction));
        }
        // Null stands for no binding. The empty part would otherwise be looked up as key code 0.
        mark(row.KeyboardText.get(), kn, k ? &kp : nullptr, waiting && !capturePad_);
        mark(row.PadText.get(), pn, p ? &pp : nullptr, waiting && capturePad_);
    }
    if (engine::ui::Label* m = Message.get()) {
        std::string line;
        // A running capture takes the message line; conflicts return to it once the capture ends.
        if (capturing()) {
            line = text(capturePad_ ? "controls/Waiting for the pad" : "controls/Waiting for a key",
                        engine::Input::lastDevice() == engine::InputDevice::Touch);
        } else if (!conflicts.empty()) {
            line = text("controls/Used twice") + " ";
            for (std::size_t i = 0; i < conflicts.size(); ++i) line += (i ? ", " : "") + conflicts[i];
        }
        m->setText(line);
        m->color = !capturing() && !conflicts.empty() ? ConflictColor : TextColor;
    }
}

}  // namespace game
