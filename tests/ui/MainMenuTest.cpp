// The main menu's groups of UIMenu (player card, chapter display, scene choice,
// settings widgets, more games) and the menu navigation of UIInputManager.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiScene.h"
#include "core/Data.h"
#include "core/GameManager.h"
#include "core/Services.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/l10n/Localization.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SelectionSystem.h"
#include "engine/ui/Widgets.h"
#include "ui/UIInputManager.h"
#include "ui/UIMenu.h"

namespace {

namespace fs = std::filesystem;
using game::UIInputManager;
using game::UIMenu;
using namespace ui_test;

// Each call makes a new object, so two sprites with the same name still differ when their pointers
// are compared, and the tests below compare pointers.
std::shared_ptr<engine::Sprite> sprite(const std::string& name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    return s;
}

// Language tables of our own, so that the texts under test do not follow the game's wording.
struct Tables {
    // The process id in the name keeps two test processes that run at once from writing into, or
    // deleting, each other's tables.
    fs::path dir = fs::path(::testing::TempDir()) / ("main_menu_l10n_" + std::to_string(::getpid()));
    Tables() {
        fs::create_directories(dir);
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a Localization is built on the directory.
        std::ofstream(dir / "en.json") << R"({"Chapter": "Chapter", "Chapter 1 Name": "Border",
            "Chapter 1 Discription": "Hold the border.", "Chapter 2 Name": "Swarm",
            "Chapter 2 Discription": "The swarm comes.", "Level": "Level"})";
        std::ofstream(dir / "ru.json") << R"({"Chapter": "Глава", "Chapter 1 Name": "Граница",
            "Chapter 1 Discription": "Удержи границу.", "Chapter 2 Name": "Рой",
            "Chapter 2 Discription": "Рой идёт.", "Level": "Уровень"})";
        // Both Chapter 2 keys are left out here. The language change test relies on that gap, so
        // filling it in would break its expected Spanish title.
        std::ofstream(dir / "es.json") << R"({"Chapter": "Capítulo", "Chapter 1 Name": "Frontera",
            "Chapter 1 Discription": "Defiende la frontera.", "Level": "Nivel"})";
    }
    // The tests declare the tables before the Localization, and locals are destroyed in reverse
    // order, so the directory goes only after the service that reads it.
    ~Tables() { fs::remove_all(dir); }
};

// A main menu built in code: the card, three chapter icons with markers, the
// chapter texts and the settings widgets, under a live game manager.
struct MainMenuScene : UiScene {
    game::GameManager* gm = nullptr;
    UIMenu* menu = nullptr;
    engine::Object* menuObj = nullptr;
    engine::ui::SelectionSystem* sel = nullptr;
    // These pointers have no initial value. The constructor sets them all before it calls
    // `before`, so that callback may use any of them.
    engine::ui::Label *name, *level, *score, *title, *description, *levelText;
    engine::ui::Image *icon, *exp, *bar;
    engine::ui::Image* chapters[3];
    engine::Object* markers[3];
    engine::ui::Dropdown *resolutions, *languages;
    engine::ui::Slider* sound;
    engine::ui::Toggle* fullScreen;
    engine::Object* moreGames;
    // The menu gets `reached` as its ChapterTrue sprite, while the icons start with `locked`. An
    // icon holding `reached` was therefore changed by the menu.
    std::shared_ptr<engine::Sprite> locked = sprite("locked"), reached = sprite("reached");

    // `before` runs on the record and the menu before the start hooks.
    explicit MainMenuScene(const std::function<void(MainMenuScene&)>& before = {}) {
        // The manager is finished before the menu is created. Its record can then be changed by
        // `before`, and the menu starts from the changed record.
        engine::Object* g = h.world().createObjectForBuilding("GameManager");
        gm = g->addComponent<game::GameManager>();
        gm->IconPlayer = sprite("portrait");
        h.world().finishBuilding(g);
        sel = h.object("EventSystem")->addComponent<engine::ui::SelectionSystem>();
        auto lbl = [&](const char* n) { return h.object(n)->addComponent<engine::ui::Label>(); };
        auto img = [&](const char* n) { return h.object(n)->addComponent<engine::ui::Image>(); };
        name = lbl("Name");
        level = lbl("Level");
        score = lbl("Score");
        title = lbl("Title");
        description = lbl("Description");
        levelText = lbl("Progress Text");
        icon = img("Portrait");
        exp = img("Experience");
        bar = img("Progress");
        for (int i = 0; i < 3; ++i) {
            chapters[i] = img("Chapter");
            chapters[i]->sprite = locked;
            markers[i] = h.object("Marker");
            // Every marker starts switched off, so one found on later was switched on by the menu.
            markers[i]->setActive(false);
        }
        resolutions = h.object("Resolution")->addComponent<engine::ui::Dropdown>();
        languages = h.object("Language")->addComponent<engine::ui::Dropdown>();
        // The position in this list is the index that UIMenu::Language() takes: 0 is English, 1
        // Russian and 2 Spanish. Reordering it breaks the language tests.
        languages->options = {"English", "Русский", "Español"};
        sound = h.object("Sound")->addComponent<engine::ui::Slider>();
        fullScreen = h.object("Full Screen")->addComponent<engine::ui::Toggle>();
        moreGames = h.object("More Games");

        menuObj = h.world().createObjectForBuilding("UIMenu");
        menu = menuObj->addComponent<UIMenu>();
        // These switches decide which groups the menu fills. The card test turns the first two off
        // and expects the labels to stay as they were.
        menu->EnablePlayer = menu->EnableLevels = menu->EnableSettings = true;
        menu->NamePlayer = name;
        menu->LevelPlayer = level;
        menu->CountPlayer = score;
        menu->IconPlayer = icon;
        menu->ExpPlayer = exp;
        // Entry i of both lists belongs to the same chapter, which lets markerOn() be read as a
        // zero-based chapter index.
        for (int i = 0; i < 3; ++i) {
            menu->Chapters.emplace_back(chapters[i]);
            menu->LinePoints.emplace_back(markers[i]);
        }
        menu->ChapterTrue = reached;
        menu->ChapterNameLanguage = title;
        menu->ChapterDiscrirtionLanguage = description;
        menu->LevelLine = bar;
        menu->LevelText = levelText;
        menu->PassedPatch = "Passed";
        menu->ScreenResolutionsUI = resolutions;
        menu->LanguageUI = languages;
        menu->SoundUI = sound;
        menu->FullScreenUI = fullScreen;
        menu->MoreGamesObj = moreGames;
        // This is the last point at which references and widgets can be changed before the menu
        // starts. Tests use it to empty a reference or to give a dropdown an authored value.
        if (before) before(*this);
        h.world().finishBuilding(menuObj);
        h.frames(1);
    }
    // Full screen is held by the services and not by the scene, so it is put back here and cannot
    // leak into the next test, even when an assertion ends this one early.
    ~MainMenuScene() { game::services::setFullScreen(false); }
    int reachedIcons() const {
        int n = 0;
        // The comparison adds 1 for each icon that holds the very `reached` object and 0 for the
        // others.
        for (auto* c : chapters) n += c->sprite == reached;
        return n;
    }
    int markerOn() const {
        // The result is -1 when no marker is on, so a missing marker fails a comparison with 0 to
        // 2 just as a doubled one does.
        int on = -1;
        for (int i = 0; i < 3; ++i)
            if (markers[i]->activeSelf()) on = on < 0 ? i : 9;  // 9: more than one
        return on;
    }
};

// Progress goes through NextLevel() so that the record rolls over into the next chapter by itself.
// The chapters have 5, 10 and 15 levels: 5 calls reach the start of the second chapter, 7 calls
// its level 2, and 30 calls finish the game.
void advance(game::GameManager::Data& d, int levels) {
    for (int i = 0; i < levels; ++i) d.NextLevel();
}

TEST(MainMenuChapters, TheDisplayShowsTheChapterReached) {
    // Without a localisation service a key reads as itself.
    struct Case {
        int levels;  // NextLevel() calls on a fresh record
        // The first number counts icons, including the one of the current chapter, and the second
        // is a zero-based index. After 7 levels two icons are reached and marker 1 is on.
        int reached, marker;
        const char* title;
        float fill;
        const char* text;
        const char* description;
    } cases[] = {
        {0, 1, 0, "Chapter 1 - \"Chapter 1 Name\"", 0, "Passed 0/5", "Chapter 1 Discription"},
        {7, 2, 1, "Chapter 2 - \"Chapter 2 Name\"", 0.2f, "Passed 2/10", "Chapter 2 Discription"},
        // The game finished: the last chapter full, and the description says the war is won.
        {30, 3, 2, "Chapter 3 - \"Chapter 3 Name\"", 1, "Passed 15/15", "menu/War won"},
    };
    // Every case builds a fresh scene, because the level counts start from a new record and would
    // add up on a shared one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        MainMenuScene s([&](MainMenuScene& m) { advance(m.gm->data(), c.levels); });
        EXPECT_EQ(s.reachedIcons(), c.reached);
        // Checks the first icon past those reached, which must still be locked. When all three are
        // reached there is no such icon, so the last one is checked as reached instead.
        EXPECT_EQ(s.chapters[c.reached < 3 ? c.reached : 2]->sprite, c.reached < 3 ? s.locked : s.reached);
        EXPECT_EQ(s.markerOn(), c.marker);
        EXPECT_EQ(s.title->getText(), c.title);
        EXPECT_EQ(s.description->getText(), c.description);
        EXPECT_FLOAT_EQ(s.bar->fillAmount, c.fill);
        EXPECT_EQ(s.levelText->getText(), c.text);
    }
}

TEST(MainMenuChapters, ALanguageChangeRewritesTheChapterAndTheCardsLevel) {
    Tables t;
    engine::Localization l10n(t.dir.string());
    MainMenuScene s([](MainMenuScene& m) { advance(m.gm->data(), 5); });  // chapter 2, level 0
    EXPECT_EQ(s.title->getText(), "Chapter 2 - \"Swarm\"");
    // The number is taken from the record, so the test fixes the wording of the card and not the
    // rule that turns experience into a level.
    EXPECT_EQ(s.level->getText(), "Level: " + std::to_string(s.gm->data().PlayerLevel()));

    // The cases run in order on one scene, each starting from the language the previous one left.
    // The two indexes outside the list expect "ru" only because the first case chose it.
    struct Case {
        int index;
        const char* language;  // the record's language afterwards
        const char* title;
    } cases[] = {
        {1, "ru", "Глава 2 - \"Рой\""},
        {3, "ru", "Глава 2 - \"Рой\""},  // no such option: nothing changes
        {-1, "ru", "Глава 2 - \"Рой\""},
        {2, "es", "Capítulo 2 - \"Chapter 2 Name\""},  // a key the table lacks reads as itself
        {0, "en", "Chapter 2 - \"Swarm\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        s.menu->Language(c.index);
        // The record may hold no language name at all. The empty fallback turns that into a failed
        // comparison instead of an access to an empty optional.
        EXPECT_EQ(s.gm->data().LanguageName().value_or(""), c.language);
        EXPECT_EQ(s.title->getText(), c.title);
    }
    // The loop ended in English, so Russian is chosen again before the remaining texts are
    // checked.
    s.menu->Language(1);
    EXPECT_EQ(s.description->getText(), "Рой идёт.");
    // The word in front stays "Passed" because it comes from the menu's PassedPatch field and not
    // from the tables. Five levels are the whole first chapter, hence 0 of the second chapter's
    // 10.
    EXPECT_EQ(s.levelText->getText(), "Passed 0/10");
    EXPECT_EQ(s.level->getText(), "Уровень: " + std::to_string(s.gm->data().PlayerLevel()));
    EXPECT_EQ(s.name->getText(), s.gm->data().NamePlayer.value_or(""));

    // The destroy hook drops the subscription: a later change must not reach the removed menu.
    s.h.world().destroy(s.menuObj);
    s.h.frames(1);
    // The component went with its object, so the pointer is cleared to keep later lines from using
    // it.
    s.menu = nullptr;
    // The change goes straight to the service, since there is no menu left to ask. The title label
    // is a separate object that outlives the menu, so its unchanged Russian text shows that
    // nothing was written.
    l10n.changeLanguage("en");
    EXPECT_EQ(s.title->getText(), "Глава 2 - \"Рой\"");
}

TEST(MainMenuChapters, ThePassedWordWriterAddsTheUnitUnlessTheGameIsFinished) {
    MainMenuScene s([](MainMenuScene& m) { advance(m.gm->data(), 2); });
    s.menu->LanguagePassedPatch("Пройдено");
    EXPECT_EQ(s.menu->PassedPatch, "Пройдено");
    // The unit appears only through this writer: the chapter display that ran at the start writes
    // the count without it, as in "Passed 0/5".
    EXPECT_EQ(s.levelText->getText(), "Пройдено 2/5 KM");
    // Together with the 2 levels from the start this makes 30, which finishes the game.
    advance(s.gm->data(), 28);
    s.menu->LanguagePassedPatch("Superado");
    EXPECT_EQ(s.menu->PassedPatch, "Superado");
    EXPECT_EQ(s.levelText->getText(), "Пройдено 2/5 KM");  // finished: left as it was
    // An empty reference replaces the label, so the next call has nothing to write to and must
    // still store the word.
    s.menu->LevelText = engine::Ref<engine::ui::Label>();
    s.menu->LanguagePassedPatch("Passed");  // no label: only the word is kept
    EXPECT_EQ(s.menu->PassedPatch, "Passed");
}

TEST(MainMenuCard, TheCardShowsTheRecordAndSkipsMissingParts) {
    MainMenuScene s([](MainMenuScene& m) {
        m.gm->data().SetPlayerExperience(100);
        m.gm->data().SetPlayerScore(40);
    });
    const auto& d = s.gm->data();
    EXPECT_EQ(s.name->getText(), "CONVICT 07");
    EXPECT_EQ(s.icon->sprite, s.gm->IconPlayer);
    EXPECT_EQ(s.level->getText(), "Level: " + std::to_string(d.PlayerLevel()));
    // The expected share uses the record's own next threshold, so the test keeps holding if the
    // thresholds change. The 100 is the experience set before the start.
    EXPECT_FLOAT_EQ(s.exp->fillAmount, 100.0f / static_cast<float>(d.NextPlayerExperience()));
    EXPECT_EQ(s.score->getText(), "140");

    // With both groups off and the name reference empty, nothing on the card or the chapter
    // display may be written. `m.name` still points to the label in the scene, although the menu
    // no longer refers to it.
    MainMenuScene off([](MainMenuScene& m) {
        m.menu->EnablePlayer = m.menu->EnableLevels = false;
        m.menu->NamePlayer = engine::Ref<engine::ui::Label>();
        m.name->setText("authored");
    });
    EXPECT_EQ(off.name->getText(), "authored");
    // These labels were created without a text, so an empty string here means that the menu never
    // wrote to them.
    EXPECT_EQ(off.level->getText(), "");
    EXPECT_EQ(off.title->getText(), "");
    EXPECT_EQ(off.reachedIcons(), 0);
}

TEST(MainMenuButtons, PlayStartsTheChapterAtItsIntroOrItsLevel) {
    // Scene names come from the chapter table; -1 stands for the chapter's intro.
    struct Case {
        // With 3 levels the record stands inside the first chapter, so its intro is skipped
        // although the build has it. With 5 it stands at level 0 of the second chapter, which
        // starts with the intro.
        int levels;
        bool introInBuild;
        int chapter;
        bool intro;
    } cases[] = {
        {0, true, 0, true},
        {0, false, 0, false},  // an intro the build does not have: straight to the level
        {3, true, 0, false},
        {5, true, 1, true},
        {6, false, 1, false},
        {30, true, 0, true},  // the game finished: the level chosen to play again, at first chapter 1's first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        MainMenuScene s([&](MainMenuScene& m) { advance(m.gm->data(), c.levels); });
        const auto& chapters = s.gm->Chapters();
        // The list stands for the scenes in the build. It has to be set before Play(), which picks
        // an intro only when the list contains it.
        std::vector<std::string> list = {"StartScane", "MainMenu"};
        for (const auto& ch : chapters) {
            list.push_back(ch.ScaneName);
            if (c.introInBuild) list.push_back(ch.ScreencaverName);
        }
        s.h.world().scenes().setSceneList(list);
        s.menu->Play();
        const auto& want = chapters[static_cast<std::size_t>(c.chapter)];
        // Play() only requests the load. No frame is run afterwards, so the request is still
        // pending and its target can be read.
        EXPECT_TRUE(game::GameManager::LoadingLevel());
        EXPECT_EQ(game::GameManager::ToNameScane(), c.intro ? want.ScreencaverName : want.ScaneName);
    }
}

TEST(MainMenuSettings, TheWidgetsStartFromTheRecordAndTheSliderFeedsTheVolume) {
    MainMenuScene s([](MainMenuScene& m) {
        m.gm->data().SoundVolume = 0.3f;
        m.gm->data().SetLanguage("en");
    });
    const auto& list = s.gm->data().ScreenResolutions();
    // These are assertions that stop the test, because the lines below dereference the list and
    // index into it.
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->empty());
    ASSERT_EQ(s.resolutions->options.size(), list->size());
    const auto [w, h] = game::services::screenSize();
    // Option i of the dropdown describes entry i of the record's list. The selected option must
    // name the current screen size, and the record's own index must lead to the same pair.
    EXPECT_EQ(s.resolutions->options[static_cast<std::size_t>(s.resolutions->value)],
              std::to_string(w) + " x " + std::to_string(h));
    EXPECT_EQ((*list)[static_cast<std::size_t>(s.gm->data().ScreenResolutionIndex())], std::make_pair(w, h));
    EXPECT_EQ(s.languages->value, 0);
    EXPECT_FLOAT_EQ(s.sound->value, 0.3f);
    EXPECT_FLOAT_EQ(s.menu->soundBuffer, 0.3f);
    EXPECT_FALSE(s.fullScreen->isOn);
    EXPECT_FALSE(s.moreGames->activeSelf());  // no more_games_url in this build

    // The slider's moves reach the record and the master volume from the next frame tick.
    s.sound->setValue(0.8f);
    // The menu looks at the slider once a frame, so the new value is not in the record until a
    // frame has run.
    s.h.frames(1);
    EXPECT_FLOAT_EQ(s.gm->data().SoundVolume, 0.8f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.8f);
    // The record is changed behind the slider's back while the slider stays at 0.8. If the menu
    // copied the slider every frame, the 0.1 would be overwritten within these three frames.
    s.gm->data().SoundVolume = 0.1f;  // an unchanged slider calls nothing
    s.h.frames(3);
    EXPECT_FLOAT_EQ(s.gm->data().SoundVolume, 0.1f);
    // Keys step the selected slider by a tenth.
    s.sel->setSelected(&s.sound->object());
    // The step starts from the slider's own 0.8 and not from the 0.1 in the record, so the result
    // is 0.7. The comparison allows for float rounding.
    s.tap("Left");
    s.h.frames(1);
    EXPECT_NEAR(s.gm->data().SoundVolume, 0.7f, 1e-5);

    // The toggle switches full screen, and follows a switch made elsewhere (F11).
    s.fullScreen->onValueChanged.add(s.menu, &UIMenu::FullScreen);  // as the scene binds it
    // Setting the toggle calls the handler bound just above, which passes the state on to the
    // services.
    s.fullScreen->setIsOn(true);
    EXPECT_TRUE(game::services::fullScreen());
    // This bypasses the toggle, so the menu has to notice the difference in its next frame and
    // bring the widget back in line.
    game::services::setFullScreen(false);
    s.h.frames(1);
    EXPECT_FALSE(s.fullScreen->isOn);

    // The size is the first index past the end, the closest value that must be refused.
    s.menu->ScreenResolution(static_cast<int>(list->size()));  // outside the list: ignored
    EXPECT_EQ((*list)[static_cast<std::size_t>(s.gm->data().ScreenResolutionIndex())], std::make_pair(w, h));
}

TEST(MainMenuSettings, TheLanguageListShowsTheRecordsLanguage) {
    Tables t;
    engine::Localization l10n(t.dir.string());
    struct Case {
        const char* language;
        int option;
    } cases[] = {{"en", 0}, {"ru", 1}, {"es", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is set before the menu starts, because that is when it chooses the option
        // to show. The service lives outside the loop and serves all three scenes.
        MainMenuScene s([&](MainMenuScene& m) { m.gm->data().SetLanguage(c.language); });
        EXPECT_EQ(s.languages->value, c.option);
    }
    // A language the list does not offer keeps the authored option.
    std::ofstream(t.dir / "de.json") << R"({"Level": "Stufe"})";
    // The service was built before de.json existed, so it has to read the directory again to know
    // the language.
    l10n.reload();
    MainMenuScene other([](MainMenuScene& m) {
        m.gm->data().SetLanguage("de");
        // The last option is used and not the first, so a fall back to option 0 would be noticed.
        m.languages->value = 2;
    });
    // Shows that the record did accept "de". Otherwise the option could have stayed the same
    // merely because the language was refused.
    EXPECT_EQ(other.gm->data().LanguageName().value_or(""), "de");
    EXPECT_EQ(other.languages->value, 2);
}

TEST(MainMenuButtons, MoreGamesOpensTheConfiguredAddress) {
    // Being static, the list can be used by the lambda without a capture. It also keeps its
    // content between repeated runs of the test, which is why it is cleared first.
    static std::vector<std::string> opened;
    opened.clear();
    // Replaces the opener for the whole process, so the test records addresses and opens no
    // browser.
    engine::Application::setUrlOpener([](const std::string& url) { opened.push_back(url); });
    {
        MainMenuScene s;
        s.menu->MoreGames();
        EXPECT_TRUE(opened.empty());  // no address: nothing opens (the log says so)
    }
    // The setting is made before the scene is built, because the button object has already been
    // shown or hidden by the time the constructor returns. Each scene has its own block so that it
    // is gone before the settings change.
    engine::Application::setSetting("more_games_url", "https://example.invalid/maker");
    {
        MainMenuScene s;
        EXPECT_TRUE(s.moreGames->activeSelf());
        s.menu->MoreGames();
        EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/maker"});
    }
    // Removes the first address, so that only the store page is left for the next scene to find.
    engine::Application::clearSettings();
    engine::Application::setSetting("store_page", "https://example.invalid/store");
    {
        MainMenuScene s;  // the store page stands in for a missing more_games_url
        EXPECT_TRUE(s.moreGames->activeSelf());
        s.menu->MoreGames();
        // The list still holds the address opened earlier, so only the newest entry is compared.
        EXPECT_EQ(opened.back(), "https://example.invalid/store");
    }
    // Settings and opener belong to the application and outlive the test, so both are reset for
    // those that follow.
    engine::Application::clearSettings();
    engine::Application::setUrlOpener(nullptr);
}

// --- UIInputManager -----------------------------------------------------------------------

struct NavigationScene : UiScene {
    engine::ui::SelectionSystem* sel = nullptr;
    UIInputManager* im = nullptr;
    engine::Object *menuA, *menuB;
    engine::Object* a[3];
    engine::ui::Button* exitB = nullptr;
    std::vector<std::string> selectedLines;

    NavigationScene() {
        // The listener is added before anything is built, so that the very first selection is
        // recorded too. Only lines that start with the prefix are kept.
        engine::Log::messageReceived().add(this, [this](const std::string& t, engine::LogLevel) {
            if (t.rfind("Selected: ", 0) == 0) selectedLines.push_back(t);
        });
        sel = h.object("EventSystem")->addComponent<engine::ui::SelectionSystem>();
        menuA = h.object("A");
        menuB = h.object("B");
        for (int i = 0; i < 3; ++i) {
            a[i] = h.object("a" + std::to_string(i), menuA);
            a[i]->addComponent<engine::ui::Button>();
        }
        exitB = h.object("Back", menuB)->addComponent<engine::ui::Button>();
        engine::Object* o = h.world().createObjectForBuilding("UIInputManager");
        im = o->addComponent<UIInputManager>();
        im->StartSelectUIMenu = menuA;
        UIInputManager::UIMenu ra, rb;
        ra.Menu = menuA;
        // The order of this list is the order of stepping: Up moves to a higher index and Down to
        // a lower one.
        for (auto* x : a) ra.UIInteractive.emplace_back(x);
        rb.Menu = menuB;
        // The button is both the only entry of the second menu and its exit button, so Exit() can
        // be seen to press it and to select it.
        rb.UIInteractive.emplace_back(&exitB->object());
        rb.ExitButton = exitB;
        // The two descriptions are copied into the manager. Later changes have to go through
        // im->UIMenus, as the tests do.
        im->UIMenus = {ra, rb};
        h.world().finishBuilding(o);
        h.frames(1);
    }
    // Runs before the members and the base scene are destroyed, so a line logged during their
    // teardown cannot reach the dead list.
    ~NavigationScene() { engine::Log::messageReceived().remove(this); }
    // The dash stands for no selection, which lets the tests compare names without checking for
    // null first.
    std::string selected() const { return sel->selected() ? sel->selected()->name : "-"; }
};

TEST(UIInputManager, StepsThroughTheMenuAndStopsAtTheEnds) {
    NavigationScene s;
    EXPECT_EQ(s.selected(), "a0");  // the start menu, reset to its first object
    // The steps build on each other. The third Up and the last Down meet the ends of the list,
    // where the selection stays put and does not wrap around.
    struct Step {
        void (UIInputManager::*op)();
        const char* want;
    } steps[] = {{&UIInputManager::Up, "a1"},   {&UIInputManager::Up, "a2"},   {&UIInputManager::Up, "a2"},
                 {&UIInputManager::Down, "a1"}, {&UIInputManager::Down, "a0"}, {&UIInputManager::Down, "a0"}};
    for (const Step& st : steps) {
        (s.im->*st.op)();
        EXPECT_EQ(s.selected(), st.want);
    }
    // Moves off the first entry, since otherwise the reset by the next call could not be seen.
    s.im->Up();
    s.im->SelectNewMenu(s.menuA);  // a switch resets the menu to its first object
    EXPECT_EQ(s.selected(), "a0");
    EXPECT_EQ(s.im->UIMenus[0].indexSelectButton(), 0);
    // The setter shares its name with the getter and clamps to the list. With three entries 7
    // becomes 2, and -3 becomes 0.
    s.im->UIMenus[0].indexSelectButton(7);
    EXPECT_EQ(s.im->UIMenus[0].indexSelectButton(), 2);
    s.im->UIMenus[0].indexSelectButton(-3);
    EXPECT_EQ(s.im->UIMenus[0].indexSelectButton(), 0);
}

TEST(UIInputManager, SwitchedOffEntriesAreSteppedOver) {
    NavigationScene s;
    s.a[1]->setActive(false);
    s.im->Up();
    EXPECT_EQ(s.selected(), "a2");
    s.im->Up();  // nothing shown above: stays
    EXPECT_EQ(s.selected(), "a2");
    s.im->Down();
    EXPECT_EQ(s.selected(), "a0");
    // Now only a2 is shown, so it is the first choice on a switch and Down finds nothing below it.
    s.a[0]->setActive(false);
    s.im->SelectNewMenu(s.menuA);  // the first shown entry, not a hidden first one
    EXPECT_EQ(s.selected(), "a2");
    s.im->Down();
    EXPECT_EQ(s.selected(), "a2");
}

TEST(UIInputManager, ExitPressesTheExitButtonOnceAndUnknownMenusClearTheCurrentOne) {
    NavigationScene s;
    s.im->Exit();  // the first menu has no exit button
    EXPECT_EQ(s.exitB->clicks(), 0u);
    s.im->SelectNewMenu(s.menuB);
    EXPECT_EQ(s.selected(), "Back");
    // Clearing the selection first makes the check below meaningful: it is Exit() that puts the
    // selection on the button.
    s.sel->clearSelection();
    s.im->Exit();
    EXPECT_EQ(s.exitB->clicks(), 1u);
    EXPECT_EQ(s.selected(), "Back");

    // This object is in no entry of UIMenus, so switching to it leaves no current menu. The three
    // calls that follow must then do nothing: the click count stays 1 and the selection stays
    // where it was.
    engine::Object* stranger = s.h.object("Stranger");
    s.im->SelectNewMenu(stranger);
    EXPECT_EQ(s.im->current(), nullptr);
    s.im->Up();
    s.im->Down();
    s.im->Exit();
    EXPECT_EQ(s.exitB->clicks(), 1u);
    EXPECT_EQ(s.selected(), "Back");
}

TEST(UIInputManager, AVerticalPressBringsTheLostSelectionBackAndTheLogSeesOnlyChanges) {
    NavigationScene s;
    s.im->Up();
    // A frame runs after each change so that it is logged before the next one. Without it the step
    // to a1 could be missing from the expected lines.
    s.h.frames(1);
    s.sel->clearSelection();
    s.h.frames(1);
    EXPECT_EQ(s.selected(), "-");
    s.tap("Left");  // Horizontal alone does not bring it back
    EXPECT_EQ(s.selected(), "-");
    // The press only restores a1. It does not also step down to a0.
    s.tap("Down");
    EXPECT_EQ(s.selected(), "a1");
    s.h.frames(30);
    // One line per change of selection, not one per frame.
    EXPECT_EQ(s.selectedLines,
              (std::vector<std::string>{"Selected: A/a0", "Selected: A/a1", "Selected: nothing", "Selected: A/a1"}));
}

}  // namespace
