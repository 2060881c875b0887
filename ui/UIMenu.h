#pragma once
// The menu controller of a scene; the same class serves the main menu and the
// level scenes, and four switches choose its groups:
//   EnablePlayer    the player card: name, portrait, level line, experience bar
//   EnableLevels    the chapter map, chapter title and description, level progress
//   EnableSettings  the settings panel: resolution, language, sound, full screen
//   EnableInventory the store and inventory group
// Every frame it brings keyboard and pad selection back when nothing is selected,
// feeds the sound slider's moves to the volume, opens the pause panel on the
// "Pause" action in level scenes (time scale 0), and on losing focus, closes it
// again on Pause and on the panel's cancel, and shows the score. At a
// level's end it opens the finish and game-finished panels, whose buttons load
// the next level, reload, go to another scene or quit.
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class InputPlayer;
class AudioSource;
class Localization;
struct Sprite;
}  // namespace engine
namespace engine::ui {
class Dropdown;
class InputField;
class Image;
class Label;
class SelectionSystem;
class Slider;
class Toggle;
class UiRect;
}  // namespace engine::ui

namespace game {

class UIInputManager;
class WeaponStoreUI;
class WeaponStorePlayerUI;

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
    engine::Ref<engine::ui::Label> FinishRecordText;  // the level's best beside this run's, on the finish panel

    bool EnablePlayer = false;
    engine::Ref<engine::ui::Label> NamePlayer;
    engine::Ref<engine::ui::Image> IconPlayer;
    engine::Ref<engine::ui::Label> CountPlayer;  // the score
    engine::Ref<engine::ui::Label> LevelPlayer;
    engine::Ref<engine::ui::Image> ExpPlayer;
    engine::Ref<engine::ui::InputField> PilotNameUI;  // the pilot panel's name field
    // The pilot panel's profile buttons' texts: each profile's pilot, the one in use marked.
    std::vector<engine::Ref<engine::ui::Label>> ProfileNames;

    bool EnableSettings = false;
    engine::Ref<engine::ui::Dropdown> ScreenResolutionsUI;
    engine::Ref<engine::ui::Dropdown> LanguageUI;  // English, Russian, Spanish
    engine::Ref<engine::ui::Toggle> FullScreenUI;
    engine::Ref<engine::ui::Toggle> ShakeAndFlashesUI;
    // After the war: the chooser of the level that Play starts again.
    engine::Ref<engine::Object> ReplayObj;
    engine::Ref<engine::ui::Label> ReplayText;
    engine::Ref<engine::ui::Toggle> GlitchUI;  // on the panel; nothing reads it
    engine::Ref<engine::ui::Slider> SoundUI;
    engine::Ref<engine::ui::Dropdown> SeasonUI;  // by the date, winter, spring, summer, autumn
    engine::Ref<engine::ui::Dropdown> DifficultyUI;         // the settings' Easy, Normal, Hard
    engine::Ref<engine::ui::Dropdown> NewGameDifficultyUI;  // the one New game's question offers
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
    // The open world's button: it opens once chapter 1 is won (a newcomer dropped among the
    // enemies of all three chapters lasts half a minute) and says so until then.
    engine::Ref<engine::Object> OpenWorldButton;
    std::string PassedPatch;  // the passed-path word; replaced by LanguagePassedPatch

    bool EnableInventory = false;
    engine::Ref<engine::Object> NoMoney;  // notice: the purchase failed
    engine::Ref<engine::Object> Buy;      // notice: the item was bought (and dressed)
    engine::Ref<engine::Object> Dressed;  // notice: the item was dressed
    engine::Ref<engine::Object> NoMoneyButton;
    engine::Ref<engine::Object> BuyButton;
    engine::Ref<engine::Object> DressedButton;
    engine::Ref<engine::Object> ItemMenu;
    engine::Ref<engine::Object> ItemMenuButtonBuy;  // the action button, selected when the menu opens
    engine::Ref<engine::ui::Image> ItemIcon;
    engine::Ref<engine::ui::Label> ItemName;
    engine::Ref<engine::ui::Label> ItemDiscrirtion;
    engine::Ref<engine::ui::Label> ItemPrice;   // the price, or the name of the item's slot
    engine::Ref<engine::ui::UiRect> ItemPriceCoin;  // the coin, put after a price, hidden beside a slot name
    engine::Ref<engine::Object> ItemMenuButtonClose;  // selected when the action button has nothing to do
    engine::Ref<engine::AudioSource> BuySound;        // an item bought
    engine::Ref<engine::ui::Label> ItemButton;  // the action button's caption
    engine::Ref<engine::Object> storeBackButton;
    engine::Ref<engine::Object> storeNextButton;
    std::vector<engine::Ref<engine::ui::Image>> ButtonsPanelsImage;  // tab highlights, in tab order
    std::vector<engine::Ref<WeaponStoreUI>> waeponUIInventory;       // the cards of a page, top to bottom
    engine::Ref<WeaponStorePlayerUI> ItemsDressedCentral;
    engine::Ref<WeaponStorePlayerUI> ItemsDressedLateral;
    engine::Ref<WeaponStorePlayerUI> ItemsDressedExtreme;
    engine::Ref<engine::ui::UiRect> PlayerWeaponsUI;  // parent of the preview pictures
    // The store screen and the scene's menu navigation: the item menu and the notices
    // tell the navigation which panel is open, so that Escape and pad B close it, and
    // closing them brings the selection back to where it was on the store screen.
    engine::Ref<engine::Object> StoreMenuObj;
    engine::Ref<UIInputManager> inputManager;
    engine::Ref<engine::ui::Label> StoreScore;  // the score shown on the store screen
    engine::Ref<engine::ui::Label> StorePage;   // "page/pages" between the page buttons
    int _storePanel = 0;  // the tab: 0 weapons, 1 bonuses, 2 skins
    int _storeBlock = 0;  // the page of the tab's list, five entries a page

    // --- run time --------------------------------------------------------------------
    engine::InputPlayer* player = nullptr;  // player 0 of the input mapping
    bool openworld = false;                 // the next-level button replays the scene
    float soundBuffer = 0;                  // the slider value seen last
    // The preview pictures now shown on the store's figure.
    engine::Ref<engine::Object> ItemsDressedCentralPlayer;
    engine::Ref<engine::Object> ItemsDressedLateralPlayer;
    engine::Ref<engine::Object> ItemsDressedExtremePlayer;
    engine::Ref<engine::Object> ItemsDressedSkinPlayer;
    GameManager::ItemPtr _item;  // the item of the item menu

    // --- buttons ------------------------------------------------------------------
    void Play();
    void NextLevelButton();
    void RealoadButton();
    void ScaneButton(const std::string& nameScane);
    void ExitButton();
    void MoreGames();
    // The pilot panel: the typed name (the field's end of editing), and the confirmed new game,
    // after which the main menu loads again from the fresh record.
    void PilotName(const std::string& typed);
    void NewGame();
    // A profile button: the chosen profile's pilot takes over, and the menu starts again for them.
    void ChooseProfile(int profile);
    void LanguagePassedPatch(const std::string& _passedPatch);
    // Resume: closes the pause panel. PauseCancel is the panel's cancel (Escape, pad B).
    void PauseButton();
    void PauseCancel();
    bool paused() const { return pauseOpen_; }
    void FinishButton();
    void OpenFinishMenu();
    // The finish panel of a lost level: its first button (selected) reads "Try again", and the
    // restart button, which would do the same, is hidden (a won level shows it again).
    void OpenDefeatMenu();
    static constexpr const char* kTryAgainKey = "level/Try again";
    engine::Ref<engine::Object> FinishMenuRestartButton;
    engine::Ref<engine::ui::UiRect> FinishMenuMainMenuButton;  // moves to the middle, alone on its row
    static constexpr const char* kOpenWorldLockedKey = "menu/Open world locked";
    // The open world is open: chapter 1 won, or the whole game.
    static bool OpenWorldOpen(int activeChapter, bool finishedGame) { return finishedGame || activeChapter >= 1; }
    void OpenFinishGameMenu();
    // The finish panel's record line (empty hides it).
    void ShowFinishRecord(const std::string& text);
    void MenuOpen(engine::Object* obj);
    void MenuClose(engine::Object* obj);
    // The two selection forwarders.
    void SetSelectedGameObject(engine::Object* obj);
    void SetLastSelected(engine::Object* obj);

    // --- store and inventory ------------------------------------------------------------
    void SetInventory();
    void UploadInventory();
    void StorePanelButton(int index);
    void StoreBackButton();
    void StoreNextButton();
    void OpenItemMenuButton(const GameManager::ItemPtr& item);
    void BuyRemoveDressedItemButton();
    // Closes the item menu or a notice and gives the store screen the selection back.
    void CloseStorePanel(engine::Object* obj);

    // The number of store cards a page shows: `page` is stepped back first when it is
    // at or past the end of a list of `entries`.
    static int StorePageCards(int& page, int entries);

    // --- settings widgets -------------------------------------------------------------
    void ScreenResolution(int index);
    void Language(int index);
    void SoundVolume(float value);
    void FullScreen(bool on);
    // The shake-and-flashes switch: kept in the record and saved at once.
    void ShakeAndFlashes(bool on);
    // The difficulty (0 Easy, 1 Normal, 2 Hard): kept in the record and saved at once.
    void Difficulty(int index);
    static std::vector<std::string> DifficultyOptions();  // in the language in use
    // The level chooser after the war: one level back or on, across chapters.
    void ReplayPrevious();
    void ReplayNext();
    // 0 the season by the date, 1..4 winter, spring, summer, autumn.
    void Season(int index);
    static std::vector<std::string> SeasonOptions();

    // The scene that Play() loads now: the chapter's intro at its level 0, else its level scene.
    static std::string PlayScene();
    // The item menu's price line: "Price: 1,500" (the coin follows it), red when too dear.
    static std::string ItemPriceLine(int price, bool affordable = true);
    // The player card's level line and a chapter's title, in the current (or the given) language.
    static std::string PlayerLevelCaption(int level);
    static std::string ChapterTitle(int chapter, const engine::Localization* lm);
    // The address MoreGames() opens; empty when the build names none.
    static std::string MoreGamesUrl();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void update() override;
    // Losing focus (the window, the browser's tab) in a level opens the pause panel.
    void onApplicationPause(bool paused) override;

private:
    bool canPause() const;
    void openPause();
    void stepReplay(int step);
    void showReplay();
    engine::ui::SelectionSystem* selection() const;
    void select(engine::Object* obj);
    void setCursorVisible(bool on);
    void SetIconAndNamePlayer();
    void SetChapter(engine::Localization* lm);
    void onLanguageChanged(engine::Localization& lm);
    void fillSeasonOptions();
    void fillDifficultyOptions();
    void settingsSetUp();
    void openStorePanel(engine::Object* panel, engine::Object* button);
    void backToStore();
    engine::Ref<engine::Object> previewFor(const GameManager::ItemPtr& item);

    bool pauseOpen_ = false;
    bool pauseHeld_ = false;              // Pause was held in the last frame
    bool pauseOnFocusLoss_ = false;       // the focus went: the pause opens in the next frame
    long long pauseToggled_ = -1;         // the frame the pause last opened or closed in
    bool inventorySubscribed_ = false;
    engine::Ref<engine::Object> storeSelection_;
    void placePriceCoin(bool shown);
    void followToSlot(const GameManager::ItemPtr& item);  // selected on the store screen when the item menu opened

    engine::Localization* languageSource_ = nullptr;  // where SetChapter is subscribed
};

}  // namespace game
