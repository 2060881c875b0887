#pragma once
// The menu controller of a scene; the same class serves the main menu and the
// level scenes, and four switches choose its groups:
//   EnablePlayer    the player card: name, portrait, level line, experience bar
//   EnableLevels    the chapter map, chapter title and description, level progress
//   EnableSettings  the settings panel: resolution, language, sound, full screen
//   EnableInventory the store and inventory group
// Every frame it brings keyboard and pad selection back when nothing is selected,
// feeds the sound slider's moves to the volume, opens the pause panel on the
// "Pause" action in level scenes (time scale 0) and shows the score. At a
// level's end it opens the finish and game-finished panels, whose buttons load
// the next level, reload, go to another scene or quit.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class InputPlayer;
class Localization;
struct Sprite;
}  // namespace engine
namespace engine::ui {
class Dropdown;
class Image;
class Label;
class SelectionSystem;
class Slider;
class Toggle;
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

    bool EnablePlayer = false;
    engine::Ref<engine::ui::Label> NamePlayer;
    engine::Ref<engine::ui::Image> IconPlayer;
    engine::Ref<engine::ui::Label> CountPlayer;  // the score
    engine::Ref<engine::ui::Label> LevelPlayer;
    engine::Ref<engine::ui::Image> ExpPlayer;

    bool EnableSettings = false;
    engine::Ref<engine::ui::Dropdown> ScreenResolutionsUI;
    engine::Ref<engine::ui::Dropdown> LanguageUI;  // English, Russian, Spanish
    engine::Ref<engine::ui::Toggle> FullScreenUI;
    engine::Ref<engine::ui::Toggle> GlitchUI;  // on the panel; nothing reads it
    engine::Ref<engine::ui::Slider> SoundUI;
    // The more-games button: hidden at start when the build has no "more_games_url" (or "store_page").
    engine::Ref<engine::Object> MoreGamesObj;

    bool EnableLevels = false;
    std::vector<engine::Ref<engine::ui::Image>> Chapters;  // one icon per chapter
    engine::Ref<engine::ui::Image> LevelLine;
    engine::Ref<engine::ui::Label> LevelText;
    std::shared_ptr<engine::Sprite> ChapterTrue;  // icon of a reached chapter
    std::vector<engine::Ref<engine::Object>> LinePoints;  // one marker per chapter
    engine::Ref<engine::ui::Label> ChapterNameLanguage;
    engine::Ref<engine::ui::Label> ChapterDiscrirtionLanguage;
    std::string PassedPatch;  // the passed-path word; replaced by LanguagePassedPatch

    bool EnableInventory = false;

    // --- run time --------------------------------------------------------------------
    engine::InputPlayer* player = nullptr;  // player 0 of the input mapping
    bool openworld = false;                 // the next-level button replays the scene
    float soundBuffer = 0;                  // the slider value seen last

    // --- buttons ------------------------------------------------------------------
    void Play();
    void NextLevelButton();
    void RealoadButton();
    void ScaneButton(const std::string& nameScane);
    void ExitButton();
    void MoreGames();
    void LanguagePassedPatch(const std::string& _passedPatch);
    void PauseButton();
    void FinishButton();
    void OpenFinishMenu();
    // The finish panel of a lost level: its first button (selected) reads "Try again".
    void OpenDefeatMenu();
    static constexpr const char* kTryAgainKey = "level/Try again";
    void OpenFinishGameMenu();
    void MenuOpen(engine::Object* obj);
    void MenuClose(engine::Object* obj);
    // The two selection forwarders.
    void SetSelectedGameObject(engine::Object* obj);
    void SetLastSelected(engine::Object* obj);

    // --- settings widgets -------------------------------------------------------------
    void ScreenResolution(int index);
    void Language(int index);
    void SoundVolume(float value);
    void FullScreen(bool on);

    // The scene that Play() loads now: the chapter's intro at its level 0, else its level scene.
    static std::string PlayScene();
    // The player card's level line and a chapter's title, in the current (or the given) language.
    static std::string PlayerLevelCaption(int level);
    static std::string ChapterTitle(int chapter, const engine::Localization* lm);
    // The address MoreGames() opens; empty when the build names none.
    static std::string MoreGamesUrl();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void update() override;

private:
    engine::ui::SelectionSystem* selection() const;
    void select(engine::Object* obj);
    void setCursorVisible(bool on);
    void SetIconAndNamePlayer();
    void SetChapter(engine::Localization* lm);
    void onLanguageChanged(engine::Localization& lm) { SetChapter(&lm); }
    void settingsSetUp();

    engine::Localization* languageSource_ = nullptr;  // where SetChapter is subscribed
};

}  // namespace game
