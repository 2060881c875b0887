/*
 * Steps one selection through the entries of the current menu and tracks which menus are open on
 * top of each other. A move first changes the menu's index, take() then copies that entry into
 * SelectObject, and Select() hands it to the selection system. SelectNewMenu tells going back from
 * opening anew by looking in opened_.
 */
#include "ui/UIInputManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/SelectionSystem.h"
#include "engine/ui/Widgets.h"

namespace game {

void UIInputManager::UIMenu::indexSelectButton(int value) {
    // The size is cast before the subtraction, and max() keeps the upper bound at 0 for an empty
    // list, as std::clamp needs bounds in order. With three entries, 7 becomes 2.
    const int last = std::max(0, static_cast<int>(UIInteractive.size()) - 1);
    IndexSelectButton = std::clamp(value, 0, last);
}

void UIInputManager::UIMenu::take() {
    SelectObject = UIInteractive.empty() ? engine::Ref<engine::Object>()
                                         : UIInteractive[static_cast<std::size_t>(IndexSelectButton)];
}

namespace {
// A switched-off entry (one a build does not show) is stepped over.
bool shown(const engine::Ref<engine::Object>& o) { return o && o->activeInHierarchy(); }
}  // namespace

// With entry 2 of 0 to 3 hidden, a step up from 1 starts at 2 and lands on 3. From 3 it starts at
// 4, the loop does not run, and the index stays.
void UIInputManager::UIMenu::step(int from, int direction) {
    for (int i = from; i >= 0 && i < static_cast<int>(UIInteractive.size()); i += direction)
        if (shown(UIInteractive[static_cast<std::size_t>(i)])) {
            IndexSelectButton = i;
            break;
        }
    take();
}

void UIInputManager::UIMenu::Reset() {
    // Index 0 is set first because step() leaves the index alone when no entry is shown.
    indexSelectButton(0);
    step(0, +1);
}

// Changes only the menu's own choice; the caller still has to call Select(). On false the index is
// untouched.
bool UIInputManager::UIMenu::SelectEntry(engine::Object* obj) {
    if (!obj || !obj->activeInHierarchy()) return false;
    for (std::size_t i = 0; i < UIInteractive.size(); ++i)
        if (UIInteractive[i].get() == obj) {
            IndexSelectButton = static_cast<int>(i);
            take();
            return true;
        }
    return false;
}

// Up goes towards higher indices. The search starts one past the present entry, which would
// otherwise find itself.
void UIInputManager::UIMenu::Up() { step(IndexSelectButton + 1, +1); }

void UIInputManager::UIMenu::Down() { step(IndexSelectButton - 1, -1); }

void UIInputManager::UIMenu::Exit() {
    engine::ui::Button* b = ExitButton.get();
    if (!b) return;
    // Selected before the press, because the button's action may move the selection, as
    // SelectNewMenu does, and a later call here would override that.
    if (auto* s = engine::ui::SelectionSystem::current()) s->setSelected(&b->object());
    b->press();
}

engine::ui::SelectionSystem* UIInputManager::selection() const {
    if (eventSystem) return eventSystem.get();
    return engine::ui::SelectionSystem::current();
}

UIInputManager::UIMenu* UIInputManager::current() {
    if (SelectUIMenu < 0 || SelectUIMenu >= static_cast<int>(UIMenus.size())) return nullptr;
    return &UIMenus[static_cast<std::size_t>(SelectUIMenu)];
}

void UIInputManager::Select() {
    UIMenu* m = current();
    engine::ui::SelectionSystem* s = selection();
    if (m && s) s->setSelected(m->GetSelectObject());
}

void UIInputManager::SelectNewMenu(engine::Object* menu) {
    int to = -1;
    for (std::size_t i = 0; i < UIMenus.size() && to < 0; ++i)
        if (UIMenus[i].GetMenu() == menu) to = static_cast<int>(i);
    engine::ui::SelectionSystem* s = selection();
    const auto back = std::find(opened_.begin(), opened_.end(), to);
    if (to >= 0 && back != opened_.end()) {
        // Going back: the menus above it are closed, and its entry left from is selected again.
        opened_.erase(back + 1, opened_.end());
        SelectUIMenu = to;
        UIMenu& m = UIMenus[static_cast<std::size_t>(to)];
        // An entry that is gone or hidden by now gives way to the first shown one.
        if (!m.SelectEntry(m.leftFrom.get())) m.Reset();
        Select();
        return;
    }
    // Must precede the change of SelectUIMenu, since current() reads it.
    if (UIMenu* from = current(); from && s) from->leftFrom = engine::Ref<engine::Object>(s->selected());
    SelectUIMenu = to;
    // An unknown panel leaves no menu current, so Up, Down and Exit do nothing, but opened_ is
    // kept and a return to one of its menus still counts as going back.
    if (to < 0) return;
    opened_.push_back(to);
    UIMenus[static_cast<std::size_t>(to)].Reset();
    Select();
}

void UIInputManager::Up() {
    if (UIMenu* m = current()) {
        m->Up();
        Select();
    }
}

void UIInputManager::Down() {
    if (UIMenu* m = current()) {
        m->Down();
        Select();
    }
}

void UIInputManager::Exit() {
    if (UIMenu* m = current()) m->Exit();
}

void UIInputManager::onStart() { SelectNewMenu(StartSelectUIMenu.get()); }

void UIInputManager::update() {
    engine::ui::SelectionSystem* s = selection();
    if (!s) return;
    if (s->selected()) lastSelected = s->selected();
    else if (engine::Input::getButtonDown("Vertical") && lastSelected) s->restoreSelection(lastSelected.get());
    const std::string line = s->selected() ? "Selected: " + s->selected()->path() : std::string("Selected: nothing");
    if (!loggedOnce_ || line != logged_) engine::Log::info(line);
    logged_ = line;
    loggedOnce_ = true;
}

}  // namespace game
