// The pilot profiles, in the real game binary, headless, with scripted keys and clicks:
// three profiles keep three records apart (and the machine's settings go with the one
// chosen), the choice lasts to the next run, and the save files of the build before
// profiles (tests/ui_e2e/fixtures/previous_build) are profile 1 with every member kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Utf8.h"
#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::press;
using test_support::presses;
using test_support::readFile;

struct GameRun {
    int exitCode = -1;
    std::string log;
    bool contains(const std::string& s) const { return log.find(s) != std::string::npos; }
};

fs::path folderFor(const std::string& name) {
    return fs::path(::testing::TempDir()) / ("profiles_" + name + "_" + std::to_string(::getpid()));
}

GameRun runGame(const fs::path& dir, int frames, const std::string& script) {
    fs::create_directories(dir / "data");
    std::ofstream(dir / "input.txt") << script;
    const test_support::GameRun run = test_support::runGame(
        dir,
        {"--seed", "3", "--window", "1280x720", "--frames", std::to_string(frames), "--input", (dir / "input.txt").string()},
        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    return {run.exitCode, run.log};
}

// The text of a member of a UTF-8 save file, "" when it is not there.
std::string field(const std::string& saved, const std::string& name) {
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    const auto a = saved.find(open);
    if (a == std::string::npos) return "";
    return saved.substr(a + open.size(), saved.find(close, a) - a - open.size());
}

// Every leaf of a save document by its path ("Data/_itemsStoreWeaponsSave/SaveItem#3/key"),
// with an empty element as "" and repeated elements numbered in order.
std::map<std::string, std::string> leaves(const std::string& doc) {
    std::map<std::string, std::string> out;
    std::vector<std::string> path;
    std::vector<std::map<std::string, int>> seen(1);
    std::size_t at = doc.find("<Data");
    std::size_t textFrom = 0;
    while (at != std::string::npos && at < doc.size()) {
        const std::size_t end = doc.find('>', at);
        if (end == std::string::npos) break;
        std::string tag = doc.substr(at + 1, end - at - 1);
        const bool closing = tag[0] == '/', empty = tag.back() == '/';
        if (closing) {
            const std::string joined = [&] {
                std::string p;
                for (const auto& s : path) p += (p.empty() ? "" : "/") + s;
                return p;
            }();
            if (seen.back().empty()) out[joined] = doc.substr(textFrom, at - textFrom);  // a leaf
            path.pop_back();
            seen.pop_back();
        } else {
            std::string name = tag.substr(0, tag.find_first_of(" /"));
            const int n = ++seen.back()[name];
            if (n > 1) name += "#" + std::to_string(n);
            path.push_back(name);
            seen.emplace_back();
            if (empty) {
                std::string p;
                for (const auto& s : path) p += (p.empty() ? "" : "/") + s;
                out[p] = "";
                path.pop_back();
                seen.pop_back();
            }
        }
        textFrom = end + 1;
        at = doc.find('<', end);
    }
    return out;
}

// UTF-16 big-endian with a byte order mark (what the first two save files hold) to UTF-8.
std::string utf8OfUtf16(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        char32_t c = (static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = (static_cast<unsigned char>(bytes[i + 2]) << 8) | static_cast<unsigned char>(bytes[i + 3]);
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        engine::appendUtf8(out, c);
    }
    return out;
}

std::string errors(const std::string& log) {
    std::string out;
    for (std::size_t a = 0; (a = log.find("[error]", a)) != std::string::npos; ++a)
        out += log.substr(a, log.find('\n', a) - a) + "\n";
    return out;
}

std::string click(int frame, int x, int y) {
    return std::to_string(frame) + " mouse move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame + 1) + " mouse down left\n" + std::to_string(frame + 3) + " mouse up left\n";
}

// The profile buttons of the pilot panel, in a 1280x720 window (canvas x -104, 0, 104 at y 64).
int profileX(int profile) { return 640 + (profile - 2) * 104 * 8 / 3; }
constexpr int kProfileY = 360 - 64 * 8 / 3;

// From the main menu with Play selected: Up to the card's portrait, Return opens the pilot panel.
std::string openPilot(int frame) { return presses(frame, {"Up", "Return"}); }

// The name field takes the keys on Return; "CONVICT 07" is rubbed out and `name` typed and kept.
std::string rename(int frame, const std::string& name) {
    std::string s = press(frame, "Return");
    for (int i = 0; i < 10; ++i) s += press(frame + 4 + 4 * i, "Backspace");
    return s + std::to_string(frame + 50) + " text " + name + "\n" + press(frame + 56, "Return");
}

// A save of profile 1 with a rich record and settings of its own.
void writeProfileOne(const fs::path& data) {
    fs::create_directories(data);
    const std::string doc =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Data>\n<SoundVolume>0.4</SoundVolume>\n"
        "<NamePlayer>CONVICT 07</NamePlayer>\n<_itemsStoreWeaponsSave />\n<_itemsStoreBonusesSave />\n"
        "<_itemsStoreSkinsSave><SaveItem><key>Standart</key><typePurchase>Dressed</typePurchase></SaveItem>"
        "</_itemsStoreSkinsSave>\n<_itemsDressedSkinIndex>Standart</_itemsDressedSkinIndex>\n"
        "<_itemsDressedCentralIndex>GunFast</_itemsDressedCentralIndex>\n<LanguageName>en</LanguageName>\n"
        "<PlayerScore>5000</PlayerScore>\n<PlayerLevel>3</PlayerLevel>\n<NextPlayerExperience>1200</NextPlayerExperience>\n"
        "<NumberOfKills>77</NumberOfKills>\n<activeChapter>1</activeChapter>\n<activeLevel>2</activeLevel>\n"
        "<SeasonChoice>autumn</SeasonChoice>\n</Data>";
    std::string bytes = "\xFE\xFF";
    for (char c : doc) bytes += '\0', bytes += c;
    std::ofstream(data / "sd45.kv7", std::ios::binary) << bytes;
}

TEST(ProfilesRun, ThreeProfilesKeepThreeRecordsAndTheChoiceLastsToTheNextRun) {
    const fs::path dir = folderFor("three");
    fs::remove_all(dir);
    writeProfileOne(dir / "data");
    // Profile 1 is named, then profiles 2 and 3 are chosen on the pilot panel and named;
    // each choice starts the main menu again (about 200 frames).
    const std::string script = openPilot(300) + rename(340, "Anna") + click(420, profileX(2), kProfileY) +
                               openPilot(700) + rename(740, "Борис") + click(820, profileX(3), kProfileY) +
                               openPilot(1100) + rename(1140, "Clara Ñúñez");
    const GameRun first = runGame(dir, 1260, script);
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_TRUE(first.contains("[info] Profile 2 chosen: a new pilot \"CONVICT 07\"\n")) << first.log;
    EXPECT_TRUE(first.contains("[info] Profile 3 chosen: a new pilot \"CONVICT 07\"\n")) << first.log;
    EXPECT_TRUE(first.contains("[info] Profiles: 1. Anna, 2. Борис, 3. Clara Ñúñez (in use)\n")) << first.log;

    struct Want {
        fs::path folder;
        const char* name;
        const char* score;
        const char* kills;
    };
    for (const Want& w : {Want{dir / "data", "Anna", "5000", "77"}, Want{dir / "data/profile-2", "Борис", "100", "0"},
                          Want{dir / "data/profile-3", "Clara Ñúñez", "100", "0"}}) {
        const std::string saved = readFile(w.folder / "sdt45.kv7");
        EXPECT_EQ(field(saved, "NamePlayer"), w.name) << w.folder;
        EXPECT_EQ(field(saved, "PlayerScore"), w.score) << w.folder;
        EXPECT_EQ(field(saved, "NumberOfKills"), w.kills) << w.folder;
        // The settings are the machine's: the new pilots took profile 1's over.
        EXPECT_EQ(field(saved, "SoundVolume"), "0.4") << w.folder;
        EXPECT_EQ(field(saved, "SeasonChoice"), "autumn") << w.folder;
        EXPECT_EQ(leaves(utf8OfUtf16(readFile(w.folder / "sd45.kv7"))), leaves(saved))
            << "the main file holds the same record in " << w.folder;
    }
    EXPECT_EQ(readFile(dir / "data/profile.txt"), "3\n");

    // The next run starts with profile 3's pilot; profile 1 chosen again has its record whole.
    const GameRun second = runGame(dir, 560, openPilot(300) + click(340, profileX(1), kProfileY));
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.contains("[info] Profiles: 1. Anna, 2. Борис, 3. Clara Ñúñez (in use)\n")) << second.log;
    EXPECT_TRUE(second.contains("[info] Profile 1 chosen: its pilot \"Anna\"\n")) << second.log;
    EXPECT_TRUE(second.contains("[info] Profiles: 1. Anna (in use), 2. Борис, 3. Clara Ñúñez\n")) << second.log;
    EXPECT_EQ(field(readFile(dir / "data/sdt45.kv7"), "PlayerScore"), "5000");
    EXPECT_EQ(field(readFile(dir / "data/profile-3/sdt45.kv7"), "NamePlayer"), "Clara Ñúñez");
    EXPECT_EQ(readFile(dir / "data/profile.txt"), "1\n");
    EXPECT_EQ(errors(first.log) + errors(second.log), "");
}

TEST(ProfilesRun, TheSavesOfTheBuildBeforeProfilesAreProfileOneWithEveryMemberKept) {
    // Written by the build before profiles: a bot's win of chapter 2 level 2 (a level's best,
    // two achievements in the record and one in the report), then in the game a purchase in
    // the store and the pilot named "Ольга Ås".
    const fs::path fixture = fs::path(GAME_SOURCE_DIR) / "tests/ui_e2e/fixtures/previous_build";
    const fs::path dir = folderFor("upgrade");
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    for (const char* f : {"sd45.kv7", "sda45.kv7", "sdt45.kv7", "achievements.txt"})
        fs::copy_file(fixture / f, dir / "data" / f);
    const std::map<std::string, std::string> before = leaves(readFile(fixture / "sdt45.kv7"));
    ASSERT_GT(before.size(), 70u);
    ASSERT_EQ(before.at("Data/NamePlayer"), "Ольга Ås");

    // Profile 2 is chosen and then profile 1 again: profile 1 is saved by this build on the
    // way out and read back on the way in.
    const GameRun r = runGame(dir, 820, openPilot(300) + click(340, profileX(2), kProfileY) + openPilot(600) +
                                        click(640, profileX(1), kProfileY));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.contains("[info] Profiles: 1. Ольга Ås (in use), 2. New pilot, 3. New pilot\n")) << r.log;
    EXPECT_TRUE(r.contains("[info] Profile 1 chosen: its pilot \"Ольга Ås\"\n")) << r.log;

    const std::map<std::string, std::string> after = leaves(readFile(dir / "data/sdt45.kv7"));
    for (const auto& [path, value] : before) {
        ASSERT_TRUE(after.count(path)) << path << " is lost";
        if (path == "Data/NumberOfVisits") {
            EXPECT_EQ(std::stoi(after.at(path)), std::stoi(value) + 2) << "this run's two loads of profile 1";
        } else if (path == "Data/GameTime") {
            EXPECT_GE(std::stod(after.at(path)), std::stod(value));
            EXPECT_LT(std::stod(after.at(path)), std::stod(value) + 0.5) << "a 14 s run adds its minutes once";
        } else {
            EXPECT_EQ(after.at(path), value) << path;
        }
    }
    EXPECT_EQ(after.size(), before.size()) << "no member added";
    EXPECT_EQ(leaves(utf8OfUtf16(readFile(dir / "data/sd45.kv7"))), after) << "the main file holds the same record";
    EXPECT_EQ(readFile(dir / "data/achievements.txt"), readFile(fixture / "achievements.txt"));
    // The new pilot of profile 2 has a report and saves of its own.
    EXPECT_EQ(field(readFile(dir / "data/profile-2/sdt45.kv7"), "NumberOfKills"), "0");
    EXPECT_FALSE(fs::exists(dir / "data/profile-2/achievements.txt"));
    EXPECT_EQ(errors(r.log), "");
}

std::string padPress(int frame, const std::string& button) {
    return std::to_string(frame) + " pad button down " + button + "\n" + std::to_string(frame + 2) +
           " pad button up " + button + "\n";
}

// New game's Yes and a profile choice start the menu scene again; the first press after it
// must move a selection that is there, and the next one press it, by keys and by pad alike.
TEST(ProfilesRun, AfterNewGameOrAProfileChoiceTheMenuTakesTheNextPress) {
    struct Case {
        const char* name;
        std::string script;
    };
    const std::string pad = "0 pad connect\n";
    const Case cases[] = {
        // The portrait, the pilot panel, New game, Yes (Left from Keep playing), then Down and Return.
        {"new game by keys", openPilot(300) + presses(340, {"Down", "Return", "Left", "Return"}) +
                                 presses(800, {"Down", "Return"})},
        {"new game by pad", pad + padPress(300, "dpup") + padPress(310, "a") + padPress(340, "dpdown") +
                                padPress(350, "a") + padPress(360, "dpleft") + padPress(370, "a") +
                                padPress(800, "dpdown") + padPress(810, "a")},
        // Up from the name field is the profile row; Right from profile 2's button is profile 3's.
        {"profile by pad", pad + padPress(300, "dpup") + padPress(310, "a") + padPress(340, "dpup") +
                               padPress(350, "dpright") + padPress(360, "a") + padPress(800, "dpdown") +
                               padPress(810, "a")},
    };
    for (const Case& c : cases) {
        const fs::path dir = folderFor("after");
        fs::remove_all(dir);
        const GameRun r = runGame(dir, 880, c.script);
        EXPECT_EQ(r.exitCode, 0) << c.name;
        const auto reloaded = r.log.rfind("LOADED SCENE: MainMenu");
        ASSERT_NE(r.log.find("LOADED SCENE: MainMenu"), reloaded) << c.name << ": the menu did not start again\n" << r.log;
        const std::string after = r.log.substr(reloaded);
        const auto store = after.find("[info] Selected: Canvas/Main/Store\n");
        EXPECT_NE(store, std::string::npos) << c.name << ": Down moved no selection\n" << after;
        EXPECT_NE(after.find("[info] Selected: Canvas/Store/Shop/Weapons\n", store), std::string::npos)
            << c.name << ": the press did not open the store\n" << after;
        EXPECT_EQ(errors(r.log), "") << c.name;
    }
}

}  // namespace
