#include "ui/UIMenu.h"

#include <algorithm>

#include "core/Data.h"
#include "core/GameManager.h"
#include "core/Services.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputMapping.h"
#include "engine/l10n/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SelectionSystem.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"
#include "ui/Language.h"
#include "ui/Texts.h"
#include "ui/UIManager.h"

namespace game {

using engine::cat;
using engine::Log;

namespace {

// The language codes of the language drop-down, by option index.
constexpr const char* kLanguageCodes[] = {"en", "ru", "es"};
// The season choices of the season drop-down, by option index; "" is by the date.
constexpr const char* kSeasonChoices[] = {"", "winter", "spring", "summer", "autumn"};

// A width of 1920 and a height of 1080 read "1920 x 1080".
std::string resolutionText(int w, int h) { return cat(w, " x ", h); }

// A scene the build does not have (an intro that is not made yet) cannot be
// loaded; the chapter then starts at its level scene and the log says why.
std::string loadableOr(const std::string& wanted, const std::string& fallback) {
    engine::World* w = engine::World::current();
    // Without a world or with an empty scene list nothing can be checked, so the wanted name is
    // returned as it is. Only a list that lacks the name leads to the fallback.
    if (!w || w->scenes().sceneList().empty() || w->scenes().buildIndexOf(wanted) >= 0) return wanted;
    Log::warning(cat("UIMenu: the scene \"", wanted, "\" is not in the build; loading \"", fallback, "\" instead"));
    return fallback;
}

// The scene that starts chapter c at its present level.
std::string chapterScene(const GameManager::Chapter& c, int level) {
    // Only level 0 tries ScreencaverName, with ScaneName as the fallback; level 3, say, takes
    // ScaneName directly, without the build check.
    return level == 0 ? loadableOr(c.ScreencaverName, c.ScaneName) : c.ScaneName;
}

}  // namespace

// update tests this pointer before it asks for the "Pause" button, so without an input player only
// pausing is lost.
void UIMenu::onCreate() { player = engine::InputMapping::player(0); }

void UIMenu::onStart() {
    Log::info("StartInventory");
    // Menu scenes show the cursor, level scenes (with a pause panel) hide it.
    setCursorVisible(!PauseMenuObj);
    engine::Time::setTimeScale(1);
    if (EnableSettings) settingsSetUp();
    if (EnablePlayer) SetIconAndNamePlayer();
    if (EnableLevels || EnablePlayer || SeasonUI) {
        engine::Localization* lm = engine::Localization::instance();
        if (EnableLevels) SetChapter(lm);
        if (lm) {
            lm->languageChanged().add(this, &UIMenu::onLanguageChanged);
            languageSource_ = lm;
        }
    }
    if (EnableInventory) SetInventory();
    if (GameManager* gm = GameManager::gameManager()) {
        soundBuffer = gm->data().SoundVolume;
        if (engine::ui::Slider* s = SoundUI.get()) s->setValueWithoutNotify(soundBuffer);
    }
}

void UIMenu::onDestroy() {
    // The kept pointer is compared with the live instance before it is used, because the
    // Localization may have been destroyed or replaced before this menu.
    if (languageSource_ && engine::Localization::instance() == languageSource_)
        languageSource_->languageChanged().remove(this, &UIMenu::onLanguageChanged);
    languageSource_ = nullptr;
    // The manager is looked up again here, not kept, as it may already be gone when the scene is
    // torn down.
    if (inventorySubscribed_)
        if (GameManager* gm = GameManager::gameManager()) gm->data().uploadedItems.remove(this, &UIMenu::UploadInventory);
    inventorySubscribed_ = false;
}

// The authored system wins over the current one. The result can be null, so callers test it.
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
    // Whenever nothing is selected, the first direction brings keyboard and pad navigation back
    // (to a widget that is shown: a level's hidden panels are left alone while the ship flies).
    if (s && (engine::Input::getAxisRaw("Horizontal") != 0 || engine::Input::getAxisRaw("Vertical") != 0) &&
        !s->selected()) {
        engine::Object* back = lastSelected ? lastSelected.get() : firstSelected.get();
        if (back && back->activeInHierarchy()) s->restoreSelection(back);
    }
    if (s && s->selected() && s->selected() != lastSelected.get()) lastSelected = s->selected();

    if (engine::ui::Slider* slider = SoundUI.get(); slider && slider->value != soundBuffer) {
        soundBuffer = slider->value;
        SoundVolume(slider->value);
    }
    // F11 or Alt+Enter also switch full screen; the toggle shows what the screen does.
    if (engine::ui::Toggle* t = FullScreenUI.get(); t && t->isOn != services::fullScreen())
        t->setIsOnWithoutNotify(services::fullScreen());

    // A press of Pause, however short (down and up within one frame), counts once; so does an
    // on-screen button held from a frame on. It opens the pause, and closes it again.
    const bool pauseHeld = player && player->getButton("Pause");
    const bool pausePressed = player && (player->getButtonDown("Pause") || (pauseHeld && !pauseHeld_));
    pauseHeld_ = pauseHeld;
    if (pausePressed && pauseOpen_) PauseButton();
    else if ((pausePressed || pauseOnFocusLoss_) && canPause()) openPause();
    pauseOnFocusLoss_ = false;
    if (GameManager* gm = GameManager::gameManager()) {
        const std::string score = texts::count(gm->data().PlayerScore());
        if (engine::ui::Label* l = CountPlayer.get()) l->setText(score);
        if (engine::ui::Label* l = StoreScore.get()) l->setText(score);
    }
}

// --- player card and chapters -------------------------------------------------------------

void UIMenu::SetIconAndNamePlayer() {
    GameManager* gm = GameManager::gameManager();
    if (!gm) return;
    const GameManager::Data& d = gm->data();
    if (engine::ui::Label* l = NamePlayer.get()) l->setText(d.NamePlayer.value_or(""));
    if (engine::ui::InputField* f = PilotNameUI.get()) {
        f->characterLimit = GameManager::kNameLimit;
        f->setText(d.NamePlayer.value_or(""));
    }
    std::string profiles;
    for (std::size_t i = 0; i < ProfileNames.size(); ++i) {
        engine::ui::Label* l = ProfileNames[i].get();
        if (!l) continue;
        const int profile = static_cast<int>(i) + 1;
        const std::string name = gm->ProfileName(profile);
        l->setText(cat(profile, ". ", name.empty() ? texts::T("pilot/New pilot") : name));
        // A long name in the small letters, so that all sixteen show.
        l->font = "default";
        if (const auto* box = l->object().getComponent<engine::ui::UiRect>();
            box && l->preferredSize().x > box->size().x)
            l->font = "small";
        profiles += cat(profiles.empty() ? "" : ", ", l->text, profile == GameManager::profile() ? " (in use)" : "");
        // The pilot in use in the card's gold; a free place dimmed.
        l->color = profile == GameManager::profile() ? engine::Color{1, 0.82f, 0.35f, 1}
                   : name.empty()                    ? engine::Color{0.62f, 0.66f, 0.76f, 1}
                                                     : engine::Color::white();
    }
    if (!profiles.empty()) Log::info(cat("Profiles: ", profiles));
    if (engine::ui::Image* i = IconPlayer.get()) i->setSprite(gm->IconPlayer);
    if (engine::ui::Label* l = LevelPlayer.get()) l->setText(PlayerLevelCaption(d.PlayerLevel()));
    if (engine::ui::Image* i = ExpPlayer.get()) {
        // A record with no next threshold (damaged) shows an empty bar, not a division by zero.
        const int next = d.NextPlayerExperience();
        i->fillAmount = next > 0 ? std::clamp(static_cast<float>(d.PlayerExperience()) / static_cast<float>(next), 0.0f, 1.0f) : 0;
    }
}

std::string UIMenu::PlayerLevelCaption(int level) { return cat(texts::T("Level"), ": ", level); }

// A language chosen in the settings rewrites the chapter display and the card's one
// translated word, so that no English "Level" stays on a Russian menu.
void UIMenu::onLanguageChanged(engine::Localization& lm) {
    if (EnableLevels) SetChapter(&lm);
    fillSeasonOptions();
    fillDifficultyOptions();
    if (!EnablePlayer) return;
    if (GameManager* gm = GameManager::gameManager())
        if (engine::ui::Label* l = LevelPlayer.get()) l->setText(PlayerLevelCaption(gm->data().PlayerLevel()));
}

std::string UIMenu::ChapterTitle(int chapter, const engine::Localization* lm) {
    auto T = [lm](const std::string& key) { return lm ? lm->T(key) : texts::T(key); };
    const GameManager::ChapterTable& table = GameManager::chapters();
    const std::string name = chapter >= 1 && chapter <= static_cast<int>(table.size())
                                 ? T(table[static_cast<std::size_t>(chapter - 1)].Name)
                                 : std::string();
    return cat(T("Chapter"), " ", chapter, " - \"", name, "\"");
}

void UIMenu::SetChapter(engine::Localization* lm) {
    GameManager* gm = GameManager::gameManager();
    if (!gm) return;
    auto T = [lm](const std::string& key) { return lm ? lm->T(key) : texts::T(key); };
    const GameManager::Data& d = gm->data();
    const auto& table = gm->Chapters();
    const int count = static_cast<int>(table.size());
    const bool finished = d.FinishGame();
    const int a = std::clamp(finished ? count - 1 : d.activeChapter(), 0, count - 1);

    const int n = std::min(a + 1, static_cast<int>(Chapters.size()));
    for (int i = 0; i < n; ++i)
        if (engine::ui::Image* icon = Chapters[static_cast<std::size_t>(i)].get()) icon->setSprite(ChapterTrue);
    if (n > 0 && n - 1 < static_cast<int>(LinePoints.size()))
        if (engine::Object* marker = LinePoints[static_cast<std::size_t>(n - 1)].get()) marker->setActive(true);

    const int m = table[static_cast<std::size_t>(a)].MaxLevels;
    if (engine::ui::Label* l = ChapterNameLanguage.get()) l->setText(ChapterTitle(a + 1, lm));
    showReplay();
    // After the war the description says so, and what is left to play.
    if (engine::ui::Label* l = ChapterDiscrirtionLanguage.get())
        l->setText(finished ? T("menu/War won") : T(table[static_cast<std::size_t>(a)].Discription));
    if (engine::Object* button = OpenWorldButton.get()) {
        const bool open = OpenWorldOpen(d.activeChapter(), finished);
        if (auto* b = button->getComponent<engine::ui::Selectable>()) b->interactable = open;
        if (auto* caption = button->getComponentInChildren<game::Language>(true)) {
            caption->Key = open ? "menu/Open world" : kOpenWorldLockedKey;
            caption->NewLanguage();
        }
    }

    const int passed = finished ? m : d.activeLevel();
    if (engine::ui::Image* bar = LevelLine.get())
        bar->fillAmount = m > 0 ? static_cast<float>(passed) / static_cast<float>(m) : 1;
    if (engine::ui::Label* l = LevelText.get()) l->setText(cat(PassedPatch, " ", passed, "/", m));
}

void UIMenu::LanguagePassedPatch(const std::string& _passedPatch) {
    // Stored before the early return, so that a later SetChapter uses the new word even when the
    // label is not rewritten now.
    PassedPatch = _passedPatch;
    GameManager* gm = GameManager::gameManager();
    if (!gm || gm->data().FinishGame() || !LevelText) return;
    const GameManager::Data& d = gm->data();
    const auto& table = gm->Chapters();
    const int c = std::clamp(d.activeChapter(), 0, static_cast<int>(table.size()) - 1);
    LevelText->setText(cat(_passedPatch, " ", d.activeLevel(), "/", table[static_cast<std::size_t>(c)].MaxLevels, " KM"));
}

// --- settings ------------------------------------------------------------------------------

void UIMenu::settingsSetUp() {
    GameManager* gm = GameManager::gameManager();
    if (!gm) return;
    GameManager::Data& d = gm->data();
    if (engine::ui::Dropdown* dd = ScreenResolutionsUI.get()) {
        d.NewScreenResolutions();
        std::vector<std::string> options;
        if (const auto& list = d.ScreenResolutions())
            for (const auto& [w, h] : *list) options.push_back(resolutionText(w, h));
        dd->clearOptions();
        dd->addOptions(options);
        dd->setValueWithoutNotify(d.ScreenResolutionIndex());
    }
    if (engine::ui::Dropdown* dd = LanguageUI.get(); dd && d.LanguageName()) {
        for (int i = 0; i < 3; ++i)
            if (*d.LanguageName() == kLanguageCodes[i]) dd->setValueWithoutNotify(i);
    }
    if (engine::ui::Slider* s = SoundUI.get()) s->setValueWithoutNotify(d.SoundVolume);
    if (engine::ui::Toggle* t = FullScreenUI.get()) t->setIsOnWithoutNotify(services::fullScreen());
    if (engine::ui::Toggle* t = ShakeAndFlashesUI.get()) t->setIsOnWithoutNotify(d.ShakeAndFlashes);
    fillSeasonOptions();
    fillDifficultyOptions();
    if (engine::Object* more = MoreGamesObj.get(); more && MoreGamesUrl().empty())
        more->setActive(false);
}

void UIMenu::ScreenResolution(int index) {
    if (GameManager* gm = GameManager::gameManager()) gm->data().SetScreenResolution(index);
}

void UIMenu::Language(int index) {
    // The bounds follow the three entries of kLanguageCodes; index 1 stores "ru". Any other index
    // is ignored.
    if (index < 0 || index > 2) return;
    if (GameManager* gm = GameManager::gameManager()) gm->data().SetLanguage(kLanguageCodes[index]);
}

void UIMenu::SoundVolume(float value) {
    GameManager* gm = GameManager::gameManager();
    if (!gm) return;
    gm->data().SoundVolume = value;
    services::setListenerVolume(gm->data().SoundVolume);
    GameManager::progressChanged(gm->data(), "a volume change");
}

std::vector<std::string> UIMenu::SeasonOptions() {
    return {texts::TOr("menu/Season by date", "By the date"), texts::TOr("menu/Winter", "Winter"),
            texts::TOr("menu/Spring", "Spring"), texts::TOr("menu/Summer", "Summer"),
            texts::TOr("menu/Autumn", "Autumn")};
}

void UIMenu::fillSeasonOptions() {
    engine::ui::Dropdown* dd = SeasonUI.get();
    GameManager* gm = GameManager::gameManager();
    if (!dd || !gm) return;
    dd->clearOptions();
    dd->addOptions(SeasonOptions());
    int at = 0;
    for (int i = 0; i < 5; ++i)
        if (gm->data().SeasonChoice == kSeasonChoices[i]) at = i;
    dd->setValueWithoutNotify(at);
}

void UIMenu::Season(int index) {
    if (index < 0 || index > 4) return;
    GameManager* gm = GameManager::gameManager();
    if (!gm) return;
    gm->SetSeasonChoice(kSeasonChoices[index]);
    gm->saveProgress();
}

std::vector<std::string> UIMenu::DifficultyOptions() {
    return {texts::TOr("menu/Easy", "Easy"), texts::TOr("menu/Normal", "Normal"), texts::TOr("menu/Hard", "Hard")};
}

// Both lists show the record's difficulty: New game offers to keep it.
void UIMenu::fillDifficultyOptions() {
    GameManager* gm = GameManager::gameManager();
    if (!gm) return;
    for (engine::ui::Dropdown* dd : {DifficultyUI.get(), NewGameDifficultyUI.get()}) {
        if (!dd) continue;
        dd->clearOptions();
        dd->addOptions(DifficultyOptions());
        dd->setValueWithoutNotify(static_cast<int>(gm->data().difficulty));
    }
}

void UIMenu::Difficulty(int index) {
    if (index < 0 || index >= difficulty::kCount) return;
    GameManager* gm = GameManager::gameManager();
    if (!gm) return;
    gm->SetDifficulty(static_cast<game::Difficulty>(index));
    if (engine::ui::Dropdown* dd = NewGameDifficultyUI.get()) dd->setValueWithoutNotify(index);
}

void UIMenu::FullScreen(bool on) {
    if (on == services::fullScreen()) return;
    services::setFullScreen(on);
    Log::info(cat("Full screen: ", on ? "on" : "off"));
    // Kept for the next run (the save notes the screen's mode).
    if (GameManager* gm = GameManager::gameManager()) GameManager::progressChanged(gm->data(), "a screen size change");
}

void UIMenu::ShakeAndFlashes(bool on) {
    GameManager* gm = GameManager::gameManager();
    if (!gm || gm->data().ShakeAndFlashes == on) return;
    gm->data().ShakeAndFlashes = on;
    Log::info(cat("Shake and flashes: ", on ? "on" : "off"));
    gm->saveProgress();
}

// --- pause and finish panels ------------------------------------------------------------

bool UIMenu::canPause() const {
    return PauseMenuObj && !pauseOpen_ && !(FinishMenuObj && FinishMenuObj->activeSelf()) &&
           !(FinishGameMenuObj && FinishGameMenuObj->activeSelf()) && pauseToggled_ != world().time().frameCount;
}

void UIMenu::openPause() {
    pauseOpen_ = true;
    pauseToggled_ = world().time().frameCount;
    select(PauseMenuObjButton.get());
    MenuOpen(PauseMenuObj.get());
    setCursorVisible(true);
    engine::Time::setTimeScale(0);
    Log::info("Level paused");
}

void UIMenu::PauseCancel() {
    if (pauseOpen_) PauseButton();
}

void UIMenu::onApplicationPause(bool paused) {
    // Called outside a frame too (a browser hiding the page): only this world's own time is used.
    if (!paused || !canPause()) return;
    // The game stops now (a browser may run no frame before the page comes back); the
    // panel opens in the next frame, so the player comes back to it.
    pauseOnFocusLoss_ = true;
    world().time().timeScale = 0;
}

void UIMenu::PauseButton() {
    // Escape is both the Pause control and the panel's cancel: one press closes it once,
    // and the press that opened it does not close it in the same frame.
    if (!PauseMenuObj || !pauseOpen_ || pauseToggled_ == world().time().frameCount) return;
    pauseOpen_ = false;
    pauseToggled_ = world().time().frameCount;
    MenuClose(PauseMenuObj.get());
    setCursorVisible(false);
    engine::Time::setTimeScale(1);
    Log::info("Level resumed");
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
    // Unlike the pause panel, this one leaves time running behind it.
    engine::Time::setTimeScale(1);
}

void UIMenu::OpenDefeatMenu() {
    // After a defeat the record has not moved on, so the first button replays the level: say so,
    // and take away the restart button, which would only do the same.
    if (engine::Object* button = FinishMenuObjButton.get())
        if (auto* caption = button->getComponentInChildren<game::Language>(true)) {
            caption->Key = kTryAgainKey;
            caption->NewLanguage();
        }
    if (engine::Object* restart = FinishMenuRestartButton.get()) restart->setActive(false);
    if (engine::ui::UiRect* menu = FinishMenuMainMenuButton.get()) menu->anchoredPosition.x = 0;
    OpenFinishMenu();
}

void UIMenu::ShowFinishRecord(const std::string& text) {
    if (engine::ui::Label* l = FinishRecordText.get()) l->setText(text);
    if (!text.empty()) Log::info(cat("Finish record: ", text));
}

void UIMenu::OpenFinishGameMenu() {
    GameManager* gm = GameManager::gameManager();
    // The caller need not know whether the game is over: until the record says so, this does
    // nothing.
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
// Changes only the memory, not the current selection. If another object is selected, the next
// update remembers that one instead.
void UIMenu::SetLastSelected(engine::Object* obj) { lastSelected = obj; }

// --- scene buttons ----------------------------------------------------------------------

std::string UIMenu::PlayScene() {
    GameManager* gm = GameManager::gameManager();
    const GameManager::ChapterTable& chapters = GameManager::chapters();
    if (!gm) return chapterScene(chapters.front(), 0);
    const auto& d = gm->data();
    const int c = d.activeChapter();
    if (d.FinishGame()) {
        // After the war Play starts the level chosen in the menu, as a replay.
        GameManager::Replay& r = GameManager::state(gm->world()).replay;
        r.active = true;
        r.chapter = std::clamp(r.chapter, 0, static_cast<int>(chapters.size()) - 1);
        return chapterScene(chapters[static_cast<std::size_t>(r.chapter)], r.level);
    }
    if (c < 0 || c >= static_cast<int>(chapters.size())) return chapters.back().ScaneName;
    return chapterScene(chapters[static_cast<std::size_t>(c)], d.activeLevel());
}

void UIMenu::ReplayPrevious() { stepReplay(-1); }
void UIMenu::ReplayNext() { stepReplay(1); }

void UIMenu::stepReplay(int step) {
    GameManager::state(world()).replay = GameManager::nextReplay(GameManager::state(world()).replay, step);
    showReplay();
}

void UIMenu::showReplay() {
    GameManager* gm = GameManager::gameManager();
    const bool finished = gm && gm->data().FinishGame();
    if (engine::Object* o = ReplayObj.get()) o->setActive(finished);
    if (!finished) return;
    const GameManager::Replay& r = GameManager::state(world()).replay;
    if (engine::ui::Label* l = ReplayText.get())
        l->setText(cat(texts::T("Chapter"), " ", r.chapter + 1, ", ", texts::T("menu/Level of chapter"), " ", r.level + 1));
}

void UIMenu::Play() {
    if (!GameManager::gameManager()) return;
    GameManager::LoadScane(PlayScene());
}

void UIMenu::NextLevelButton() {
    if (openworld) {
        RealoadButton();
        return;
    }
    if (!GameManager::gameManager()) return;
    // The scene follows from the record at the moment of the click, so a won level must be
    // recorded before this button is used.
    GameManager::LoadScane(PlayScene());
}

void UIMenu::PilotName(const std::string& typed) {
    GameManager* gm = GameManager::gameManager();
    if (!gm) return;
    gm->RenamePilot(typed);
    SetIconAndNamePlayer();  // the card, and the field with the name as kept (an empty one undone)
}

void UIMenu::NewGame() {
    GameManager* gm = GameManager::gameManager();
    if (!gm) return;
    const engine::ui::Dropdown* dd = NewGameDifficultyUI.get();
    if (dd && dd->value >= 0 && dd->value < difficulty::kCount) gm->NewGame(static_cast<game::Difficulty>(dd->value));
    else gm->NewGame();
    GameManager::LoadScane("MainMenu");
}

void UIMenu::ChooseProfile(int profile) {
    GameManager* gm = GameManager::gameManager();
    if (!gm || !gm->ChooseProfile(profile)) return;
    GameManager::LoadScane("MainMenu");
}

void UIMenu::RealoadButton() { GameManager::ReloadScane(); }
void UIMenu::ScaneButton(const std::string& nameScane) { GameManager::LoadScane(nameScane); }
void UIMenu::ExitButton() { GameManager::Quit(); }

// The maker's page: "more_games_url", else the build's store page address.
std::string UIMenu::MoreGamesUrl() {
    const std::string url = engine::Application::setting("more_games_url", "");
    // A setting that is present but empty counts as not set, so the store page is tried then too.
    return url.empty() ? engine::Application::setting("store_page", "") : url;
}

void UIMenu::MoreGames() {
    const std::string url = MoreGamesUrl();
    // Still needed although settingsSetUp hides the button, since that happens only in scenes with
    // EnableSettings.
    if (url.empty()) {
        Log::info("MoreGames: the build has no more_games_url (or store_page) setting; nothing to open");
        return;
    }
    engine::Application::openUrl(url);
}

}  // namespace game
