// Whole levels in the real game binary, headless: a defeat in the first level of
// the chapter, a won test level that moves the saved record on, and the ends of
// chapter 2 and of the whole game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::readFile;
using test_support::setSaved;

// Error lines of the level's own parts (the scene, spawn manager, menus and dialogs).
std::string levelErrors(const std::string& log) {
    std::stringstream in(log);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("[error]", 0) == 0)
            for (const char* part : {"Level", "SpawnManager", "Dialogs", "UIMenu", "UIManager", "OpenWorld", "scenes/"})
                if (line.find(part) != std::string::npos) {
                    out += line + "\n";
                    break;
                }
    return out;
}

struct GameRun {
    int exitCode;
    std::string log;
    fs::path data;
};

fs::path runDir(const std::string& name) {
    return fs::path(::testing::TempDir()) / ("level_" + name + "_" + std::to_string(::getpid()));
}

GameRun runGame(const std::string& name, const std::string& args, const std::string& script = "",
                bool freshData = true, const std::vector<std::string>& more = {}) {
    const fs::path dir = runDir(name);
    if (freshData) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    std::vector<std::string> argv = {"--seed", "3", "--window", "480x270"};
    const std::vector<std::string> options = test_support::words(args);
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), more.begin(), more.end());
    if (!script.empty()) {
        std::ofstream(dir / "input.txt") << script;
        argv.insert(argv.end(), {"--input", (dir / "input.txt").string()});
    }
    const test_support::GameRun run = test_support::runGame(dir, argv);
    return {run.exitCode, run.log, dir / "data"};
}

// A whole number of the record in the UTF-8 save file, -1 when it is not there.
int savedNumber(const fs::path& data, const std::string& field) {
    const std::string s = readFile(data / "sdt45.kv7");
    const std::string tag = "<" + field + ">";
    const auto at = s.find(tag);
    if (at == std::string::npos) return -1;
    return std::atoi(s.c_str() + at + tag.size());
}

int savedActiveLevel(const fs::path& data) { return savedNumber(data, "activeLevel"); }

// A saved record at a chapter and level (0-based): a fresh record saved at quit, then
// moved there in all three save files.
void recordAt(const std::string& name, int chapter, int level, const std::vector<std::string>& more = {}) {
    const GameRun fresh = runGame(name, "--frames 5", "", true, more);
    ASSERT_EQ(fresh.exitCode, 0);
    for (const auto& [file, utf16] : {std::pair{"sd45.kv7", true}, {"sda45.kv7", true}, {"sdt45.kv7", false}}) {
        ASSERT_TRUE(setSaved(fresh.data / file, "activeChapter", chapter, utf16)) << file;
        ASSERT_TRUE(setSaved(fresh.data / file, "activeLevel", level, utf16)) << file;
    }
}

// The log from the first occurrence of `from` on ("" when it is not there).
std::string logFrom(const std::string& log, const std::string& from) {
    const auto at = log.find(from);
    return at == std::string::npos ? std::string() : log.substr(at);
}

// Presses Return now and then: the only input, to turn the pages of the level's dialogs.
std::string pageTurns(int from, int to, int every) {
    std::string s = "# confirms dialog pages, nothing else\n";
    for (int f = from; f < to; f += every)
        s += std::to_string(f) + " key down Return\n" + std::to_string(f + 2) + " key up Return\n";
    return s;
}

TEST(LevelRun, WithoutPlayingTheFirstLevelIsLostAndTheRecordStays) {
    const GameRun r = runGame("defeat", "--scene Level0 --frames 12000", pageTurns(300, 2400, 150));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.log.find("LOADED SCENE: Level0"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("[info] Defeat\n"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("[info] Victory\n"), std::string::npos);
    EXPECT_EQ(levelErrors(r.log), "");
    EXPECT_EQ(savedActiveLevel(r.data), 0);
}

TEST(LevelRun, EachHeldFireButtonKillsEnemiesOfTheFirstWaveWithTheStarterGun) {
    // A new pilot has only the central gun; the first fire control a player tries (Space, the
    // left mouse button) fires it as well as its own (Left Shift). The ship stays in the middle.
    const struct {
        const char* name;
        const char* hold;
    } cases[] = {{"space", "200 key down Space\n"},
                 {"mouse", "190 mouse move 640 200\n200 mouse down left\n"},
                 {"shift", "200 key down Left Shift\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GameRun r = runGame(std::string("fire_") + c.name, "--scene Level0 --frames 3000",
                                  c.hold + pageTurns(300, 3000, 150));
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.log.find("Spawn Weapon Player C: ITEM_GUN_FAST"), std::string::npos) << r.log;
        EXPECT_EQ(r.log.find("Spawn Weapon Player L:"), std::string::npos);  // no side weapon dressed
        EXPECT_EQ(levelErrors(r.log), "");
        EXPECT_GE(savedNumber(r.data, "NumberOfKills"), 1) << r.log;
        EXPECT_GT(savedNumber(r.data, "PlayerScore"), 100);  // the starter score, before any kill
    }
}

TEST(LevelRun, ATapOfFireShorterThanAFrameStillShoots) {
    // Down and up between two frames, as a quick tap on a phone or a fast finger on a key.
    std::string taps;
    for (int f = 400; f < 1400; f += 25)
        taps += std::to_string(f) + " key down Left Shift\n" + std::to_string(f) + " key up Left Shift\n";
    const GameRun r = runGame("fire_tap", "--scene Level0 --frames 1500", taps);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_GE(savedNumber(r.data, "NumberOfShots"), 20) << "40 taps, one shot each when the gun is ready";
}

TEST(LevelRun, AWonLevelIsLoggedAndTheSavedRecordMovesOn) {
    const GameRun r = runGame("victory", "--scene LevelTest --frames 2400");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.log.find("[info] Victory\n"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("[info] Defeat\n"), std::string::npos);
    EXPECT_EQ(levelErrors(r.log), "");
    EXPECT_EQ(savedActiveLevel(r.data), 1);
}

TEST(LevelRun, TheOpenWorldRunsItsEndlessWave) {
    const GameRun r = runGame("openworld", "--scene OpenWorld --frames 1500");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.log.find("LOADED SCENE: OpenWorld"), std::string::npos) << r.log;
    EXPECT_EQ(levelErrors(r.log), "");
    EXPECT_EQ(r.log.find("Boss = "), std::string::npos);  // no boss at the announcement in the open world
}

// The last level of chapter 2 with every enemy a dud that leaves on its own: the
// level's dialogs and waves run through to a victory, the record moves to chapter 3,
// the finish panel's Next (Return) opens chapter 3's intro and the intro its level.
TEST(LevelRun, WinningTheLastLevelOfChapterTwoOpensChapterThreesIntro) {
    recordAt("chapter2", 1, 9);
    if (HasFatalFailure()) return;
    const GameRun r = runGame("chapter2", "--scene Level1 --set wave_enemies=WaveTestDud --frames 14000",
                              pageTurns(300, 14000, 150), false);
    EXPECT_EQ(r.exitCode, 0);
    const std::string level = logFrom(r.log, "LOADED SCENE: Level1");
    ASSERT_NE(level, "") << r.log;
    const std::string won = logFrom(level, "[info] Victory\n");
    ASSERT_NE(won, "") << r.log;
    EXPECT_EQ(level.find("[info] Defeat\n"), std::string::npos);
    const std::string intro = logFrom(won, "LOADED SCENE: Screensaver2");
    ASSERT_NE(intro, "") << r.log;
    // Return skips the intro, which goes on to chapter 3's own scene.
    EXPECT_NE(intro.find("LOADED SCENE: Level2"), std::string::npos) << r.log;
    EXPECT_EQ(levelErrors(r.log), "");
    EXPECT_EQ(savedNumber(r.data, "activeChapter"), 2);
}

// The last level of the game: its victory opens the game-finished panel (which logs
// no "Victory", unlike an ordinary win); a key after it plays the closing scene, whose
// credits a later key cuts short, and the achievements of the war are told there; then
// the main menu, with the record finished.
TEST(LevelRun, WinningTheLastLevelOfTheGameEndsWithTheCreditsThenTheMainMenu) {
    recordAt("chapter3", 2, 14);
    if (HasFatalFailure()) return;
    const GameRun r = runGame("chapter3", "--scene Level2 --set wave_enemies=WaveTestDud --frames 12000",
                              pageTurns(300, 12000, 150), false);
    EXPECT_EQ(r.exitCode, 0);
    const std::string level = logFrom(r.log, "LOADED SCENE: Level2");
    ASSERT_NE(level, "") << r.log;
    const auto ending = level.find("LOADED SCENE: Ending");
    const auto menu = level.find("LOADED SCENE: MainMenu");
    ASSERT_NE(ending, std::string::npos) << r.log;
    ASSERT_NE(menu, std::string::npos) << r.log;
    ASSERT_LT(ending, menu);
    const std::string played = level.substr(0, ending);
    EXPECT_NE(played.find("Boss = WaveTestDud"), std::string::npos) << "the last wave's boss was placed";
    EXPECT_EQ(played.find("[info] Victory\n"), std::string::npos);
    EXPECT_EQ(played.find("[info] Defeat\n"), std::string::npos);
    const std::string credits = level.substr(ending, menu - ending);
    EXPECT_NE(credits.find("[info] Credits skipped\n"), std::string::npos) << credits;
    EXPECT_NE(credits.find("ОТКРЫТО ДОСТИЖЕНИЕ"), std::string::npos) << "the war's achievements are told during the credits";
    EXPECT_EQ(levelErrors(r.log), "");
    EXPECT_EQ(savedNumber(r.data, "activeChapter"), 3);  // past the last chapter: the game is finished
    EXPECT_EQ(savedActiveLevel(r.data), 0);
}

// After the war the main menu's chooser picks any chapter's level: one step on from
// chapter 1's first level, Play starts chapter 1's second level (no intro), which is won
// like any other level, and the record stays finished.
TEST(LevelRun, AfterTheWarTheMenuReplaysAChosenLevelAndTheRecordStaysFinished) {
    recordAt("replay", 3, 0);
    if (HasFatalFailure()) return;
    // At 480x270 the chooser's ">" is at (439, 184) and Play at (82, 123).
    const std::string clicks = "300 mouse move 439 184\n302 mouse down left\n304 mouse up left\n"
                               "320 mouse move 82 123\n322 mouse down left\n324 mouse up left\n";
    const GameRun r = runGame("replay", "--set wave_enemies=WaveTestDud --frames 6000", clicks + pageTurns(600, 6000, 150),
                              false);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.log.find("Selected: Canvas/Main/Chapters/Replay/Next"), std::string::npos) << r.log;
    const std::string level = logFrom(r.log, "LOADED SCENE: Level0");
    ASSERT_NE(level, "") << r.log;
    EXPECT_EQ(r.log.find("LOADED SCENE: Screensaver0"), std::string::npos) << "a second level has no intro";
    EXPECT_NE(level.find("[info] Replay: chapter 1, level 2\n"), std::string::npos) << level;
    EXPECT_NE(level.find("[info] Victory\n"), std::string::npos) << "a level played again ends like any other";
    EXPECT_EQ(levelErrors(r.log), "");
    EXPECT_EQ(savedNumber(r.data, "activeChapter"), 3) << "the record stays finished";
}

}  // namespace

// An assets folder of the game's own files with `overlay`'s files in place of (or beside)
// them, one folder deep: what a maintainer's change of data alone would make.
fs::path assetsWith(const std::string& name, const fs::path& overlay) {
    fs::path assets = runDir(name + "_assets");
    const fs::path game = fs::path(GAME_SOURCE_DIR) / "assets";
    fs::remove_all(assets);
    fs::create_directories(assets);
    for (const auto& e : fs::directory_iterator(game)) {
        const fs::path own = overlay / e.path().filename();
        if (!fs::is_directory(e.path()) || !fs::exists(own)) {
            if (!fs::exists(own)) fs::create_symlink(e.path(), assets / e.path().filename());
            continue;
        }
        fs::create_directory(assets / e.path().filename());
        for (const auto& f : fs::directory_iterator(e.path()))
            if (!fs::exists(own / f.path().filename()))
                fs::create_symlink(f.path(), assets / e.path().filename() / f.path().filename());
    }
    for (const auto& e : fs::recursive_directory_iterator(overlay))
        if (e.is_regular_file())
            fs::copy_file(e.path(), assets / fs::relative(e.path(), overlay), fs::copy_options::overwrite_existing);
    return assets;
}

// A fourth chapter added by data alone (fourth_chapter/: the chapter file, the scene list,
// the chapter's intro scene and its texts; its five levels are the test level's): winning
// the last level of chapter 3 no longer ends the war, the finish panel's Next opens the
// fourth chapter's intro, the intro its level, and the war ends after its fifth level.
TEST(LevelRun, AFourthChapterAddedByDataAloneIsPlayedAfterTheThird) {
    const fs::path assets = assetsWith("fourth", fs::path(GAME_SOURCE_DIR) / "tests/level/e2e/fourth_chapter");
    const std::vector<std::string> fourth = {"--set", "assets=" + assets.string()};
    recordAt("fourth", 2, 14, fourth);
    if (HasFatalFailure()) return;
    const GameRun r = runGame("fourth", "--scene Level2 --set wave_enemies=WaveTestDud --frames 20000",
                              pageTurns(300, 20000, 150), false, fourth);
    EXPECT_EQ(r.exitCode, 0);
    const std::string level = logFrom(r.log, "LOADED SCENE: Level2");
    ASSERT_NE(level, "") << r.log;
    const std::string won = logFrom(level, "[info] Level record: chapter 3, level 15, ");
    ASSERT_NE(won, "") << r.log;
    const auto intro = won.find("LOADED SCENE: Screensaver3");
    const auto ending = won.find("LOADED SCENE: Ending");
    ASSERT_NE(intro, std::string::npos) << r.log;
    ASSERT_NE(ending, std::string::npos) << r.log;
    const std::string chapter4 = won.substr(intro, ending - intro);
    EXPECT_NE(won.substr(0, intro).find("[info] Victory\n"), std::string::npos)
        << "the third chapter's last level ends like any other now";
    EXPECT_NE(chapter4.find("ОТКРЫТО ДОСТИЖЕНИЕ: Chapter 3 - Sweet Home\n"), std::string::npos)
        << "the third chapter's achievement comes with its end";
    std::size_t at = chapter4.find("LOADED SCENE: LevelTest");
    for (int l = 1; l <= 5; ++l) {
        at = chapter4.find("[info] Level record: chapter 4, level " + std::to_string(l) + ", ", at);
        ASSERT_NE(at, std::string::npos) << "level " << l << " of the fourth chapter\n" << chapter4;
    }
    EXPECT_EQ(levelErrors(r.log), "");
    EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.log;
    EXPECT_EQ(savedNumber(r.data, "activeChapter"), 4) << "past the fourth chapter: the game is finished";
    EXPECT_EQ(readFile(r.data / "sdt45.kv7").find("<GameFinished>"), std::string::npos)
        << "a finished game at its chapter count reads as finished without it";
}
