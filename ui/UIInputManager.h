#pragma once
// Keyboard and pad navigation through a scene's menus: a list of menus, each a
// panel with its interactive objects in a fixed order and the button that
// leaves it. One menu is current; Up and Down step the selection through it
// (stopping at either end), Exit presses its exit button, SelectNewMenu makes
// another menu current from its first object. The scene binds these to
// buttons and inputs (in the main menu: the buttons that open and close the
// panels, and the selection system's unclaimed cancel, Escape or pad B).
//
// Menus open on top of each other: making a menu current that was opened
// before (going back) closes the menus above it in that count and selects the
// object the menu was left from (the button that opened the next one), while it
// is still shown; a menu opened anew starts from its first object.
//
// Every frame it remembers what is selected and, when the selection was lost,
// brings the remembered object back on a press of the "Vertical" button. It
// writes the selected object to the log when the selection changes (a line per
// frame would flood the log console).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}
namespace engine::ui {
class Button;
class SelectionSystem;
}  // namespace engine::ui

namespace game {

class UIInputManager : public engine::Component {
public:
    struct UIMenu {
        engine::Ref<engine::Object> Menu;  // the menu's panel
        std::vector<engine::Ref<engine::Object>> UIInteractive;
        engine::Ref<engine::ui::Button> ExitButton;
        int IndexSelectButton = 0;
        engine::Ref<engine::Object> SelectObject;
        engine::Ref<engine::Object> leftFrom;  // selected when another menu was opened from this one

        int indexSelectButton() const { return IndexSelectButton; }
        // Kept within the list (0 for an empty one).
        void indexSelectButton(int value);
        void Reset();
        void Up();
        void Down();
        void Exit();
        // Selects `obj` when it is a shown entry; false otherwise.
        bool SelectEntry(engine::Object* obj);
        engine::Object* GetSelectObject() const { return SelectObject.get(); }
        engine::Object* GetMenu() const { return Menu.get(); }

    private:
        void take();
        // The first shown entry from `from` on in `direction`; none: the entry stays.
        void step(int from, int direction);
    };

    // --- authored ------------------------------------------------------------------
    engine::Ref<engine::ui::SelectionSystem> eventSystem;  // none: the scene's selection system
    engine::Ref<engine::Object> StartSelectUIMenu;
    std::vector<UIMenu> UIMenus;
    // --- run time --------------------------------------------------------------------
    int SelectUIMenu = -1;  // index into UIMenus, -1 for none
    engine::Ref<engine::Object> lastSelected;

    void SelectNewMenu(engine::Object* menu);
    void Up();
    void Down();
    void Exit();
    UIMenu* current();

    void onStart() override;
    void update() override;

private:
    engine::ui::SelectionSystem* selection() const;
    void Select();
    std::vector<int> opened_;  // the menus open on top of each other, the current one last
    std::string logged_;
    bool loggedOnce_ = false;
};

}  // namespace game
