#include "ui/UIMenu.h"

#include "core/Data.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputMapping.h"
#include "engine/ui/Label.h"
#include "engine/ui/SelectionSystem.h"
#include "ui/UIManager.h"

namespace game {

void UIMenu::onCreate() { player = engine::InputMapping::player(0); }

void UIMenu::onStart() {
    engine::Log::info("StartInventory");
    // Menu scenes show the cursor, level scenes (with a pause panel) hide it.
    setCursorVisible(!PauseMenuObj);
    engine::Time::setTimeScale(1);
}

engine::ui::SelectionSystem* UIMenu::selection() const {
    if (eventSystem) return eventSystem.get();
    return engine::ui::SelectionSystem::current();
}

void UIMenu::select(engine::Object* obj) {
    if (engine::ui::SelectionSystem* s = selection()) s->setSelected(obj);
}

void UIMenu::setCursorVisible(bool on) {
    if (UIManager* m = UIManager::uiManager()) m->CursorVisible = on;
}

void UIMenu::update() {
    engine::ui::SelectionSystem* s = selection();
    // Whenever nothing is selected, the first direction brings keyboard and pad navigation back.
    if (s && (engine::Input::getAxisRaw("Horizontal") != 0 || engine::Input::getAxisRaw("Vertical") != 0) &&
        !s->selected()) {
        s->setSelected(lastSelected ? lastSelected.get() : firstSelected.get());
    }
    if (s && s->selected() && s->selected() != lastSelected.get()) lastSelected = s->selected();

    if (PauseMenuObj && !(FinishMenuObj && FinishMenuObj->activeSelf()) &&
        !(FinishGameMenuObj && FinishGameMenuObj->activeSelf()) && player && player->getButton("Pause") &&
        !PauseMenuObj->activeSelf()) {
        select(PauseMenuObjButton.get());
        MenuOpen(PauseMenuObj.get());
        setCursorVisible(true);
        engine::Time::setTimeScale(0);
    }
    if (engine::ui::Label* l = CountPlayer.get())
        if (GameManager* gm = GameManager::gameManager()) l->setText(std::to_string(gm->data().PlayerScore()));
}

// --- pause and finish panels ------------------------------------------------------------

void UIMenu::PauseButton() {
    if (!PauseMenuObj) return;
    MenuClose(PauseMenuObj.get());
    setCursorVisible(false);
    engine::Time::setTimeScale(1);
}

void UIMenu::FinishButton() {
    if (!FinishMenuObj) return;
    MenuClose(FinishMenuObj.get());
    setCursorVisible(false);
    engine::Time::setTimeScale(1);
}

void UIMenu::OpenFinishMenu() {
    select(FinishMenuObjButton.get());
    MenuOpen(FinishMenuObj.get());
    setCursorVisible(true);
    engine::Time::setTimeScale(1);
}

void UIMenu::OpenFinishGameMenu() {
    GameManager* gm = GameManager::gameManager();
    if (!gm || !gm->data().FinishGame()) return;
    MenuOpen(FinishGameMenuObj.get());
    setCursorVisible(false);
    engine::Time::setTimeScale(1);
}

void UIMenu::MenuOpen(engine::Object* obj) {
    if (UIManager* m = UIManager::uiManager()) m->MenuOpen(obj);
    else if (obj) obj->setActive(true);  // no interface manager (a scene run on its own): no fade
}

void UIMenu::MenuClose(engine::Object* obj) {
    if (UIManager* m = UIManager::uiManager()) m->MenuClose(obj);
    else if (obj) obj->setActive(false);
}

void UIMenu::SetSelectedGameObject(engine::Object* obj) { select(obj); }
void UIMenu::SetLastSelected(engine::Object* obj) { lastSelected = obj; }

// --- scene buttons ----------------------------------------------------------------------

void UIMenu::NextLevelButton() {
    if (openworld) {
        RealoadButton();
        return;
    }
    GameManager* gm = GameManager::gameManager();
    if (!gm) return;
    const auto& d = gm->data();
    const auto& chapters = gm->Chapters();
    const int c = d.activeChapter();
    if (c >= 0 && c < static_cast<int>(chapters.size())) {
        const auto& ch = chapters[static_cast<std::size_t>(c)];
        GameManager::LoadScane(d.activeLevel() == 0 ? ch.ScreencaverName : ch.ScaneName);
    } else {
        GameManager::LoadScane(chapters.back().ScaneName);
    }
}

void UIMenu::RealoadButton() { GameManager::ReloadScane(); }
void UIMenu::ScaneButton(const std::string& nameScane) { GameManager::LoadScane(nameScane); }
void UIMenu::ExitButton() { GameManager::Quit(); }

}  // namespace game
