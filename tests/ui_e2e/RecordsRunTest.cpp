// The achievements and statistics screen and the finish panel's records, in the real
// game binary, headless, with scripted keys: the screen lists what the record holds
// (an older save without the newer members included), the statistics of a won level
// survive a save and the next run, and a faster win says that the record fell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::press;
using test_support::presses;
using test_support::readFile;

struct GameRun {
    int exitCode = -1;
    std::string log;
    std::string saved;  // the UTF-8 save file
    bool contains(const std::string& s) const { return log.find(s) != std::string::npos; }
    // The text of a saved member, "" when it is not there.
    std::string field(const std::string& name) const {
        const std::string open = "<" + name + ">", close = "</" + name + ">";
        const auto a = saved.find(open);
        if (a == std::string::npos) return "";
        return saved.substr(a + open.size(), saved.find(close, a) - a - open.size());
    }
    // The rest of the log line that starts with `prefix`, "" when there is none.
    std::string line(const std::string& prefix) const {
        const auto a = log.find(prefix);
        if (a == std::string::npos) return "";
        return log.substr(a + prefix.size(), log.find('\n', a) - a - prefix.size());
    }
};

fs::path folderFor(const std::string& name) {
    return fs::path(::testing::TempDir()) / ("records_" + name + "_" + std::to_string(::getpid()));
}

// One run in `dir` (kept between runs of a test), with its data folder in dir/data.
GameRun runGame(const fs::path& dir, const std::string& args, const std::string& script) {
    fs::create_directories(dir / "data");
    std::ofstream(dir / "input.txt") << script;
    std::vector<std::string> argv = {"--seed", "3", "--window", "1280x720", "--input", (dir / "input.txt").string()};
    const std::vector<std::string> options = test_support::words(args);
    argv.insert(argv.end(), options.begin(), options.end());
    const test_support::GameRun run =
        test_support::runGame(dir, argv, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    GameRun r;
    r.exitCode = run.exitCode;
    r.log = run.log;
    r.saved = readFile(dir / "data" / "sdt45.kv7");
    return r;
}

// UTF-8 to the main save file's UTF-16 big-endian with its byte order mark (ASCII only).
void writeSave(const fs::path& dir, const std::string& members) {
    fs::create_directories(dir / "data");
    const std::string doc = "<?xml version=\"1.0\" encoding=\"unicodeFFFE\"?>\n<Data>\n" + members + "</Data>";
    std::string bytes = "\xFE\xFF";
    for (char c : doc) bytes += '\0', bytes += c;
    std::ofstream(dir / "data" / "sd45.kv7", std::ios::binary) << bytes;
}

// A save as the build before the statistics wrote it: none of the newer members.
std::string olderSave(const std::string& progress) {
    return "<OldScreenResolutions><x>1280</x><y>720</y></OldScreenResolutions>\n"
           "<SoundVolume>0.4</SoundVolume>\n<NamePlayer>ACE 11</NamePlayer>\n"
           "<_itemsStoreWeaponsSave />\n<_itemsStoreBonusesSave />\n"
           "<_itemsStoreSkinsSave><SaveItem><key>Standart</key><typePurchase>Dressed</typePurchase></SaveItem>"
           "</_itemsStoreSkinsSave>\n"
           "<_itemsDressedSkinIndex>Standart</_itemsDressedSkinIndex>\n"
           "<_itemsDressedCentralIndex>GunFast</_itemsDressedCentralIndex>\n"
           "<_itemsDressedLateralIndex />\n<_itemsDressedExtremeIndex />\n"
           "<NumberOfDamage>4321</NumberOfDamage>\n<Help>true</Help>\n<LanguageName>en</LanguageName>\n"
           "<NumberOfVisits>7</NumberOfVisits>\n<PlayerHealth>140</PlayerHealth>\n<PlayerScore>555</PlayerScore>\n"
           "<PlayerLevel>2</PlayerLevel>\n<PlayerExperience>50</PlayerExperience>\n"
           "<NextPlayerExperience>1200</NextPlayerExperience>\n" +
           progress;
}

std::string errors(const std::string& log) {
    std::string out;
    for (std::size_t a = 0; (a = log.find("[error]", a)) != std::string::npos; ++a)
        out += log.substr(a, log.find('\n', a) - a) + "\n";
    return out;
}

// Up from Play is the card's portrait, Right from it the card's Records button; on the
// screen Right and Return show the statistics.
const std::string kOpenRecords = presses(300, {"Up", "Right", "Return"});
const std::string kShowStatistics = presses(350, {"Right", "Return"});

TEST(RecordsRun, TheScreenListsWhatAnOlderSaveHoldsAndEscapeGoesBackToItsButton) {
    const fs::path dir = folderFor("older");
    fs::remove_all(dir);
    writeSave(dir, olderSave("<NumberOfKills>60</NumberOfKills>\n<NumberOfDeaths>2</NumberOfDeaths>\n"
                             "<GameTime>12.5</GameTime>\n<activeChapter>1</activeChapter>\n"
                             "<activeLevel>3</activeLevel>\n"));
    const GameRun r = runGame(dir, "--frames 460", kOpenRecords + kShowStatistics + press(390, "Escape"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.contains("[info] Records screen: 4 of 12 achievements earned\n")) << r.log;
    const std::string rows = r.line("[info] Records achievements: ");
    for (const char* want : {"Chapter 1 - Escape earned Earned", "Chapter 2 - Tremors 3/10", "Chapter 3 - Sweet Home 0/15",
                             "Newbie earned Earned", "Expert 2/20", "Tactician earned Earned",
                             "Invincible earned Earned", "Indestructible 60/150", "Killer 60/2,000"})
        EXPECT_NE(rows.find(want), std::string::npos) << want << " in " << rows;
    const std::string stats = r.line("[info] Records statistics: ");
    EXPECT_NE(stats.find("Kills 60, Deaths 2, Shots 0, Hits 0, Damage 4,321, Time played 12:3"), std::string::npos)
        << stats;
    EXPECT_NE(stats.find("Levels won 0, Achievements 4/12"), std::string::npos) << stats;
    EXPECT_TRUE(r.contains("[info] Records best: none\n"));
    // Escape on the statistics page closes the screen and gives its button the selection back.
    const auto tab = r.log.find("[info] Selected: Canvas/Records/Statistics Tab\n");
    ASSERT_NE(tab, std::string::npos) << r.log;
    EXPECT_NE(r.log.find("[info] Selected: Canvas/Main/Card/Records\n", tab), std::string::npos) << r.log;

    // The save of this run keeps every older member as it was and adds only what was earned.
    for (const auto& [name, value] :
         std::initializer_list<std::pair<const char*, const char*>>{{"NamePlayer", "ACE 11"},
                                                                    {"PlayerScore", "555"},
                                                                    {"PlayerLevel", "2"},
                                                                    {"NumberOfKills", "60"},
                                                                    {"NumberOfDeaths", "2"},
                                                                    {"NumberOfDamage", "4321"},
                                                                    {"SoundVolume", "0.4"},
                                                                    {"activeChapter", "1"},
                                                                    {"activeLevel", "3"},
                                                                    {"NumberOfVisits", "8"}})
        EXPECT_EQ(r.field(name), value) << name;
    EXPECT_EQ(r.field("NumberOfShots"), "") << "still zero, so not written";
    EXPECT_NE(r.field("AchievementDays").find("<name>Tactician</name>"), std::string::npos) << r.saved;
    EXPECT_EQ(errors(r.log), "");
}

// LevelTest, won while both fire buttons are held: the shots and the level's best are
// saved; the next run's screen shows them and its save keeps them.
TEST(RecordsRun, TheStatisticsOfAWonLevelSurviveASaveAndTheNextRun) {
    const fs::path dir = folderFor("reload");
    fs::remove_all(dir);
    const GameRun level = runGame(dir, "--scene LevelTest --frames 2400", "300 key down Space\n300 key down Left Shift\n900 key up Space\n900 key up Left Shift\n");
    EXPECT_EQ(level.exitCode, 0);
    ASSERT_TRUE(level.contains("[info] Victory\n")) << level.log;
    EXPECT_TRUE(level.contains(", first win\n")) << level.log;
    const int shots = std::atoi(level.field("NumberOfShots").c_str());
    EXPECT_GT(shots, 10) << level.saved;
    EXPECT_EQ(level.field("NumberOfLevelsWon"), "1");
    const std::string best = level.field("BestResults");
    EXPECT_NE(best.find("<chapter>0</chapter>"), std::string::npos) << best;
    EXPECT_NE(best.find("<level>0</level>"), std::string::npos) << best;

    const GameRun menu = runGame(dir, "--frames 420", kOpenRecords);
    EXPECT_EQ(menu.exitCode, 0);
    const std::string stats = menu.line("[info] Records statistics: ");
    EXPECT_NE(stats.find("Shots " + std::to_string(shots) + ","), std::string::npos) << stats;
    EXPECT_NE(stats.find("Levels won 1,"), std::string::npos) << stats;
    EXPECT_EQ(menu.line("[info] Records best: ").rfind("1-1 0:", 0), 0u) << menu.log;
    EXPECT_EQ(menu.field("NumberOfShots"), std::to_string(shots));
    EXPECT_EQ(menu.field("BestResults"), best);
    EXPECT_EQ(errors(level.log) + errors(menu.log), "");
}

TEST(RecordsRun, TheFinishPanelSaysWhenAFasterWinBeatsTheLevelsRecord) {
    const fs::path dir = folderFor("beaten");
    fs::remove_all(dir);
    writeSave(dir, olderSave("<NumberOfKills>0</NumberOfKills>\n<NumberOfDeaths>0</NumberOfDeaths>\n"
                             "<GameTime>3</GameTime>\n<activeChapter>0</activeChapter>\n<activeLevel>0</activeLevel>\n"
                             "<NumberOfLevelsWon>3</NumberOfLevelsWon>\n"
                             "<BestResults><LevelBest><chapter>0</chapter><level>0</level>"
                             "<seconds>999.5</seconds><score>40</score></LevelBest></BestResults>\n"));
    const GameRun r = runGame(dir, "--scene LevelTest --frames 2400", "");
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_TRUE(r.contains("[info] Victory\n")) << r.log;
    EXPECT_NE(r.line("[info] Level record: chapter 1, level 1, ").find("time beaten"), std::string::npos) << r.log;
    // What the panel's record line shows: the new time in the record colour beside the one it beat.
    const std::string shown = r.line("[info] Finish record: ");
    EXPECT_NE(shown.find("(was 999.50 s)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("(best 40)"), std::string::npos) << "the score stands: " << shown;
    EXPECT_NE(shown.find("<color=#FFD25AFF>New record!</color>"), std::string::npos) << shown;
    EXPECT_EQ(r.field("NumberOfLevelsWon"), "4");
    EXPECT_EQ(r.field("BestResults").find("999.5"), std::string::npos) << r.field("BestResults");
    EXPECT_EQ(errors(r.log), "");
}

}  // namespace

namespace {

// Up from Play is the portrait, which opens the pilot panel on its name field.
const std::string kOpenPilot = presses(300, {"Up", "Return"});

TEST(PilotRun, ATypedNameIsTrimmedCappedAndSavedAtOnce) {
    const fs::path dir = folderFor("name");
    fs::remove_all(dir);
    std::string script = kOpenPilot + press(340, "Return");  // the field takes the keys
    for (int i = 0; i < 10; ++i) script += press(344 + 4 * i, "Backspace");
    script += "390 text   Ace Штурман of the long name\n" + press(396, "Return") + press(410, "Escape");
    const GameRun r = runGame(dir, "--frames 460", script);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.contains("[info] Selected: Canvas/Pilot/Form/Name\n")) << r.log;
    // The field takes sixteen letters (the blanks before the name count), Cyrillic ones
    // among them; the name is kept without the blanks.
    EXPECT_TRUE(r.contains("[info] Pilot named \"Ace Штурман of\"\n")) << r.log;
    EXPECT_EQ(r.field("NamePlayer"), "Ace Штурман of");
    const auto named = r.log.find("Pilot named");
    EXPECT_NE(r.log.find("//ДАННЫЕ СОХРАНЕНЫ...", named), std::string::npos) << "saved right after";
    EXPECT_NE(r.log.find("[info] Selected: Canvas/Main/Card/Portrait Frame\n", named), std::string::npos)
        << "Escape goes back to the portrait:\n" << r.log;
    EXPECT_EQ(errors(r.log), "");
}

TEST(PilotRun, NewGameAsksFirstThenResetsTheRecordAndKeepsTheSettingsAndControls) {
    const fs::path dir = folderFor("newgame");
    fs::remove_all(dir);
    writeSave(dir, olderSave("<NumberOfKills>60</NumberOfKills>\n<NumberOfDeaths>2</NumberOfDeaths>\n"
                             "<GameTime>12.5</GameTime>\n<activeChapter>1</activeChapter>\n"
                             "<activeLevel>3</activeLevel>\n<NumberOfLevelsWon>8</NumberOfLevelsWon>\n"
                             "<ShakeAndFlashes>false</ShakeAndFlashes>\n<FullScreen>true</FullScreen>\n"
                             "<SeasonChoice>autumn</SeasonChoice>\n"));
    const std::string bindings =
        R"({"actions": [{"name": "Fire1", "type": "button", "bindings": [{"key": "Space"}, {"key": "H"}]}]})";
    std::ofstream(dir / "data" / "input_bindings.json") << bindings;
    const std::string controls = readFile(dir / "data" / "input_bindings.json");
    // New game is one down from the name; its question opens on "Keep playing", which
    // goes back; asked again, Left and Return start over.
    const std::string script = kOpenPilot + presses(340, {"Down", "Return"}) + press(400, "Return") +
                               press(450, "Return") + presses(500, {"Left", "Return"});
    const GameRun r = runGame(dir, "--frames 900", script);
    EXPECT_EQ(r.exitCode, 0);
    const auto asked = r.log.find("[info] Selected: Canvas/Pilot/Confirm/No\n");
    ASSERT_NE(asked, std::string::npos) << r.log;
    const auto back = r.log.find("[info] Selected: Canvas/Pilot/Form/New Game\n", asked);
    ASSERT_NE(back, std::string::npos) << "Keep playing goes back to the New game button:\n" << r.log;
    const auto started = r.log.find("New game: a fresh record; the settings and the controls are kept");
    ASSERT_NE(started, std::string::npos) << r.log;
    EXPECT_GT(started, back) << "only the second question starts over";
    EXPECT_NE(r.log.find("LOADED SCENE: MainMenu", started), std::string::npos) << "the menu shows the fresh record";

    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"NamePlayer", "CONVICT 07"}, {"PlayerScore", "100"}, {"PlayerLevel", "1"}, {"NumberOfKills", "0"},
             {"NumberOfDeaths", "0"}, {"activeChapter", "0"}, {"activeLevel", "0"}, {"NumberOfVisits", "1"},
             // the settings stay
             {"SoundVolume", "0.4"}, {"LanguageName", "en"}, {"FullScreen", "true"}, {"SeasonChoice", "autumn"},
             {"ShakeAndFlashes", "false"}})
        EXPECT_EQ(r.field(name), value) << name;
    EXPECT_EQ(r.field("NumberOfLevelsWon"), "") << "zero again";
    EXPECT_EQ(r.field("BestResults"), "");
    EXPECT_LT(std::atof(r.field("GameTime").c_str()), 1.0) << "the playing time starts again";
    EXPECT_EQ(readFile(dir / "data" / "input_bindings.json"), controls) << "the controls file is not touched";
    EXPECT_EQ(errors(r.log), "");
}

}  // namespace
