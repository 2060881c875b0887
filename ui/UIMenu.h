#pragma once
// The menu controller of a scene. In a level scene it opens the pause panel on
// the "Pause" action (time scale 0), shows the score, brings keyboard and pad
// selection back when nothing is selected, opens the finish and game-finished
// panels at the level's end, and carries the buttons that load the next level,
// reload, go to another scene or quit.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class InputPlayer;
}  // namespace engine
namespace engine::ui {
class Label;
class SelectionSystem;
}  // namespace engine::ui

namespace game {

class UIMenu : public engine::Component {
public:
    // --- authored ------------------------------------------------------------------
    engine::Ref<engine::ui::SelectionSystem> eventSystem;  // none: the scene's selection system
    engine::Ref<engine::Object> firstSelected;             // selected first when navigation begins
    engine::Ref<engine::Object> lastSelected;              // the remembered selection
    engine::Ref<engine::Object> PauseMenuObj;              // level scenes only
    engine::Ref<engine::Object> FinishMenuObj;
    engine::Ref<engine::Object> FinishGameMenuObj;
    engine::Ref<engine::Object> PauseMenuObjButton;
    engine::Ref<engine::Object> FinishMenuObjButton;
    engine::Ref<engine::ui::Label> CountPlayer;  // the score
    // --- run time --------------------------------------------------------------------
    engine::InputPlayer* player = nullptr;  // player 0 of the input mapping
    bool openworld = false;  // the next-level button replays the scene

    // --- buttons ------------------------------------------------------------------
    void NextLevelButton();
    void RealoadButton();
    void ScaneButton(const std::string& nameScane);
    void ExitButton();
    void PauseButton();
    void FinishButton();
    void OpenFinishMenu();
    void OpenFinishGameMenu();
    void MenuOpen(engine::Object* obj);
    void MenuClose(engine::Object* obj);
    // The two selection forwarders.
    void SetSelectedGameObject(engine::Object* obj);
    void SetLastSelected(engine::Object* obj);

    void onCreate() override;
    void onStart() override;
    void update() override;

private:
    engine::ui::SelectionSystem* selection() const;
    void select(engine::Object* obj);
    void setCursorVisible(bool on);
};

}  // namespace game
