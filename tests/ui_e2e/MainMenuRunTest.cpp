// The main menu in the real game binary, headless, from a fresh data folder and
// scripted input only: Play starts the first level, the settings panel changes
// the language, the volume and the resolution, and Quit ends the run with the
// record saved. The canvas is 480 art pixels wide; at 1280 x 720 one art pixel
// is 8/3 screen pixels and the canvas centre is (640, 360).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/GameProcess.h"
#include "support/ScreenPicture.h"

namespace fs = std::filesystem;

namespace {

using test_support::press;
using test_support::presses;
using test_support::readFile;
using test_support::setSaved;

struct GameRun {
    int exitCode = -1;
    std::string log;
    fs::path dir;
    std::string saved;  // the UTF-8 save file
    bool contains(const std::string& s) const { return log.find(s) != std::string::npos; }
    // The text of a saved field, empty when it is not there.
    std::string field(const std::string& name) const {
        const std::string open = "<" + name + ">", close = "</" + name + ">";
        const auto a = saved.find(open);
        if (a == std::string::npos) return "";
        const auto b = saved.find(close, a);
        return saved.substr(a + open.size(), b - a - open.size());
    }
    int count(const std::string& s) const {
        int n = 0;
        for (auto at = log.find(s); at != std::string::npos; at = log.find(s, at + 1)) ++n;
        return n;
    }
};

// The menu is ready once start-up has faded into it (about frame 250); every script starts at 300.
// `shots`: frame and file name of each screenshot, written into the run's folder.
GameRun runGame(const std::string& name, const std::string& script, int frames, const std::string& window,
            const std::vector<std::pair<int, std::string>>& shots = {}, bool freshData = true) {
    GameRun r;
    r.dir = fs::path(::testing::TempDir()) / ("main_menu_" + name + "_" + std::to_string(::getpid()));
    if (freshData) {
        fs::remove_all(r.dir);
        fs::create_directories(r.dir);
    }
    std::vector<std::string> argv = {"--seed", "5", "--frames", std::to_string(frames), "--input",
                                     (r.dir / "input.txt").string(), "--window", window};
    for (const auto& [frame, file] : shots)
        argv.insert(argv.end(), {"--screenshot", std::to_string(frame) + ":" + (r.dir / file).string()});
    std::ofstream(r.dir / "input.txt") << script;
    const test_support::GameRun run = test_support::runGame(r.dir, argv, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    r.exitCode = run.exitCode;
    r.log = run.log;
    r.saved = readFile(r.dir / "data" / "sdt45.kv7");
    return r;
}



// Error lines of the menus and scenes.
std::string menuErrors(const std::string& log) {
    std::stringstream in(log);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("[error]", 0) == 0) out += line + "\n";
    return out;
}

using Picture = test_support::ScreenPicture;

TEST(MainMenuRun, AFreshStartReachesTheMenuAndReturnPlaysTheFirstLevel) {
    // The second Return skips the chapter's intro where the build has one (a dialog page otherwise).
    const GameRun r = runGame("play", press(300, "Return") + press(660, "Return"), 1400, "1280x720");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.contains("[warning] No Data...")) << "not a fresh data folder";
    EXPECT_TRUE(r.contains("LOADED SCENE: MainMenu")) << r.log;
    EXPECT_TRUE(r.contains("[info] Selected: Canvas/Main/Play\n")) << "Play is selected when the menu opens";
    EXPECT_TRUE(r.contains("LOADED SCENE: Level0")) << r.log;
    EXPECT_EQ(menuErrors(r.log), "");
}

// Open world is three down from Play. It opens once chapter 1 is won: before, the button
// is switched off and says so; after, it loads the endless level, whose spawn manager
// starts its one wave (and places no boss at the announcement).
TEST(MainMenuRun, TheOpenWorldButtonStartsTheEndlessLevelOnceChapterOneIsWon) {
    const std::string script = presses(300, {"Down", "Down", "Down", "Return"});
    const GameRun fresh = runGame("openworld", script + "500 mouse move 218 539\n510 mouse down left\n512 mouse up left\n",
                                  800, "1280x720");
    EXPECT_EQ(fresh.exitCode, 0);
    EXPECT_FALSE(fresh.contains("LOADED SCENE: OpenWorld")) << fresh.log;  // neither Return nor a click
    EXPECT_FALSE(fresh.contains("[info] Selected: Canvas/Main/Open World\n"));
    for (const auto& [file, utf16] : {std::pair{"sd45.kv7", true}, {"sda45.kv7", true}, {"sdt45.kv7", false}})
        ASSERT_TRUE(setSaved(fresh.dir / "data" / file, "activeChapter", 1, utf16)) << file;
    const GameRun r = runGame("openworld", script, 1400, "1280x720", {}, false);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.contains("[info] Selected: Canvas/Main/Open World\n")) << r.log;
    EXPECT_TRUE(r.contains("LOADED SCENE: OpenWorld")) << r.log;
    EXPECT_FALSE(r.contains("LOADED SCENE: Level0"));
    EXPECT_FALSE(r.contains("Boss = "));
    EXPECT_EQ(menuErrors(r.log), "");
}

// Settings is two down from Play; in the panel the language list is two down from the
// resolution. Escape closes the panel and selects Settings again; Quit is two down from it
// (further presses stay on Quit, the last button).
const std::string kOpenSettings = presses(300, {"Down", "Down", "Return"});
const std::string kQuitFrom440 = presses(440, {"Down", "Down", "Down", "Down", "Return"});

TEST(MainMenuRun, RussianChosenInTheSettingsShowsInTheMenuAndIsSavedAtQuit) {
    const std::string script = kOpenSettings + presses(330, {"Down", "Down", "Return", "Down", "Return"}) +
                               press(390, "Escape") + kQuitFrom440;
    const GameRun r = runGame("russian", script, 2000, "1280x720",
                          {{290, "en.png"}, {385, "settings_ru.png"}, {435, "menu_ru.png"}});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.contains("New Language: ru")) << r.log;
    EXPECT_TRUE(r.contains("[info] Selected: Canvas/Settings/Language\n"));
    EXPECT_TRUE(r.contains("[info] Selected: Canvas/Main/Quit\n"));
    EXPECT_FALSE(r.contains("Game ended after 2000 frames")) << "Quit ends the run before the frame limit";
    EXPECT_TRUE(r.contains("//ДАННЫЕ СОХРАНЕНЫ..."));
    EXPECT_EQ(r.field("LanguageName"), "ru");
    EXPECT_EQ(menuErrors(r.log), "");

    // The player's name is the same in both pictures; the Play button's word is not.
    const Picture en(r.dir / "en.png"), ru(r.dir / "menu_ru.png");
    ASSERT_TRUE(en.s && ru.s);
    ASSERT_EQ(en.s->w, 1280);
    EXPECT_EQ(en.differing(ru, 125, 150, 403, 176), 0) << "the name on the player card";
    EXPECT_GT(en.differing(ru, 60, 312, 380, 344), 100) << "the Play button";
}

TEST(MainMenuRun, TheSoundSliderMovedByKeysIsSaved) {
    // The slider is three down from the resolution; each Left is a tenth less than the fresh 0.5.
    const std::string script =
        kOpenSettings + presses(330, {"Down", "Down", "Down", "Left", "Left"}) + press(390, "Escape") + kQuitFrom440;
    const GameRun r = runGame("sound", script, 2000, "960x540");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.contains("[info] Selected: Canvas/Settings/Sound\n")) << r.log;
    EXPECT_NEAR(std::atof(r.field("SoundVolume").c_str()), 0.3, 1e-4) << r.field("SoundVolume");
    EXPECT_EQ(menuErrors(r.log), "");
}

TEST(MainMenuRun, AResolutionFromTheListResizesTheWindow) {
    // A window size of its own is offered in its place among the common sizes: one up is 1280 x 720.
    const std::string script = kOpenSettings + presses(330, {"Return", "Up", "Return"}) + press(390, "Escape") +
                               kQuitFrom440;
    const GameRun r = runGame("resolution", script, 2000, "1000x600", {{300, "before.png"}, {380, "after.png"}});
    EXPECT_EQ(r.exitCode, 0);
    const std::string saved = r.field("OldScreenResolutions");  // the screen size at the save
    EXPECT_NE(saved.find("<x>1280</x>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<y>720</y>"), std::string::npos) << saved;
    const Picture before(r.dir / "before.png"), after(r.dir / "after.png");
    ASSERT_TRUE(before.s && after.s);
    EXPECT_EQ(before.s->w, 1000);
    EXPECT_EQ(after.s->w, 1280);
    EXPECT_EQ(after.s->h, 720);
    EXPECT_EQ(menuErrors(r.log), "");
}

// What the lines "Selected: ..." of the log name, from the last one naming `from` on.
std::vector<std::string> selectedFrom(const std::string& log, const std::string& from) {
    std::vector<std::string> out;
    std::stringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("[info] Selected: ", 0) != 0) continue;
        const std::string what = line.substr(17);
        if (what == from) out.clear();
        out.push_back(what);
    }
    if (!out.empty() && out.front() != from) out.clear();
    return out;
}

TEST(MainMenuRun, ClosingAPanelSelectsTheButtonThatOpenedIt) {
    // Settings, then Controls (six down from the resolution list, past Back) and back with
    // Escape, then Escape again: Controls Menu, then Settings, are selected again.
    const std::string script = kOpenSettings + presses(330, {"Down", "Down", "Down", "Down", "Down", "Down", "Return"}) +
                               press(420, "Escape") + press(450, "Escape");
    const GameRun r = runGame("back_to_opener", script, 520, "1280x720", {{500, "menu.png"}});
    EXPECT_EQ(r.exitCode, 0);
    const auto lines = selectedFrom(r.log, "Canvas/Controls/Move up Keyboard");
    EXPECT_EQ(lines, (std::vector<std::string>{"Canvas/Controls/Move up Keyboard", "Canvas/Settings/Controls Menu",
                                               "Canvas/Main/Settings"}))
        << r.log;
    // The Settings button is drawn selected (its highlighted sprite) once the panel has gone.
    // Settings' row is at window y 469, Store's at 400; x 70 is the bare button left of the words.
    const Picture shot(r.dir / "menu.png");
    ASSERT_TRUE(shot.s);
    EXPECT_NE(shot.rgb(70, 469), shot.rgb(70, 400)) << "Settings looks like Store, which is not selected";
}

TEST(MainMenuRun, AfterTheControlsAndSettingsCloseTheKeysStayInTheMainMenu) {
    // Settings, Controls, Return on Auto-fire (seven down from the first cell), Escape,
    // Escape, Up: the panels were still fading out, and Up went into the hidden settings.
    const std::string script = kOpenSettings + presses(330, {"Down", "Down", "Down", "Down", "Down", "Down", "Return"}) +
                               presses(400, {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"}, 6) +
                               presses(460, {"Escape", "Escape", "Up"}, 4) + presses(520, {"Up", "Down", "Down"});
    const GameRun r = runGame("stay_in_menu", script, 600, "1280x720");
    EXPECT_EQ(r.exitCode, 0);
    const auto lines = selectedFrom(r.log, "Canvas/Controls/Auto Fire");
    EXPECT_EQ(lines, (std::vector<std::string>{"Canvas/Controls/Auto Fire", "Canvas/Settings/Controls Menu",
                                               "Canvas/Main/Settings", "Canvas/Main/Store", "Canvas/Main/Play",
                                               "Canvas/Main/Store", "Canvas/Main/Settings"}))
        << r.log;
}

TEST(MainMenuRun, TheMouseOpensTheSettingsAndThePadClosesThemAndQuits) {
    // Settings at canvas (-158, -41): window (219, 469). Pad B closes the panel; Quit is four down.
    std::string script = "300 mouse move 219 469\n301 mouse down left\n303 mouse up left\n"
                         "340 pad connect\n350 pad button down b\n352 pad button up b\n";
    for (int i = 0; i < 4; ++i)
        script += std::to_string(380 + 10 * i) + " pad button down dpdown\n" + std::to_string(382 + 10 * i) +
                  " pad button up dpdown\n";
    script += "430 pad button down a\n432 pad button up a\n";
    const GameRun r = runGame("mouse_pad", script, 2000, "1280x720");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.contains("[info] Selected: Canvas/Settings/Resolution\n")) << r.log;
    EXPECT_TRUE(r.contains("[info] Selected: Canvas/Main/Quit\n")) << r.log;
    EXPECT_FALSE(r.contains("Game ended after 2000 frames"));
    EXPECT_LT(r.count("[info] Selected: "), 20) << "one line per change, not one per frame";
    EXPECT_EQ(menuErrors(r.log), "");
}

}  // namespace
