// The store screen in the real game binary, headless, with scripted input only and
// a saved record as the fixture: buying on the second page of the weapons tab
// dresses the weapon and takes its price from the saved score, a bonus and a skin
// bought start the first level with the player, too little score
// shows the no-money notice and changes nothing, Remove takes the dressed weapon
// off, and a card above the player's level cannot be clicked. Between them the runs
// use keys, the mouse, touch and the pad.
//
// The screen is 1280 x 720: one canvas unit is 8/3 pixels and the canvas centre is
// (640, 360). The store opens one down from Play; its list of cards stands with its
// first row at canvas (72, 65), rows 21 units apart, the next-page button at (122, -44)
// and the central slot card at (-162, -10).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/GameProcess.h"
#include "support/ScreenPicture.h"

namespace fs = std::filesystem;

namespace {

using test_support::press;
using test_support::readFile;

struct Point {
    int x, y;
};
Point window(double canvasX, double canvasY) {
    return {static_cast<int>(640 + canvasX * 8 / 3), static_cast<int>(360 - canvasY * 8 / 3)};
}
Point cardRow(int row) { return window(72, 56 - 26 * row); }
const Point kNextPage = window(122, -76);
const Point kCentralSlot = window(-162, -6);

std::string click(int frame, Point p) {
    return std::to_string(frame) + " mouse move " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n" +
           std::to_string(frame + 1) + " mouse down left\n" + std::to_string(frame + 3) + " mouse up left\n";
}
std::string tap(int frame, Point p) {
    const std::string at = std::to_string(p.x / 1280.0) + " " + std::to_string(p.y / 720.0);
    return std::to_string(frame) + " touch down 1 " + at + "\n" + std::to_string(frame + 2) + " touch up 1 " + at +
           "\n";
}
std::string padPress(int frame, const std::string& button) {
    return std::to_string(frame) + " pad button down " + button + "\n" + std::to_string(frame + 2) +
           " pad button up " + button + "\n";
}
// The main menu is ready by frame 300; one down from Play is the Store button.
const std::string kOpenStore = press(300, "Down") + press(310, "Return");

// The text in a save file's own encoding: UTF-16 big-endian for the first two files.
std::string encoded(const std::string& ascii, bool utf16) {
    if (!utf16) return ascii;
    std::string out;
    for (char c : ascii) {
        out += '\0';
        out += c;
    }
    return out;
}

// The text of a saved field of the UTF-8 save: "" when it is empty or not there.
std::string field(const std::string& saved, const std::string& name) {
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    const auto a = saved.find(open);
    if (a == std::string::npos) return "";
    const auto b = saved.find(close, a);
    return saved.substr(a + open.size(), b - a - open.size());
}

// The saved purchase state of `key` in the weapons' store list, "" when the list does not hold it.
std::string weaponState(const std::string& saved, const std::string& key) {
    const std::string list = field(saved, "_itemsStoreWeaponsSave");
    const auto at = list.find("<key>" + key + "</key>");
    if (at == std::string::npos) return "";
    return field(list.substr(at), "typePurchase");
}

std::string dressedWeapon(const std::string& saved, std::string* slot = nullptr) {
    for (const char* s : {"_itemsDressedCentralIndex", "_itemsDressedLateralIndex", "_itemsDressedExtremeIndex"})
        if (std::string k = field(saved, s); !k.empty()) {
            if (slot) *slot = s;
            return k;
        }
    return "";
}

// A catalogue list of the start scene ("_itemsWeapons", "_itemsBonuses", "_itemsSkins"), in store order.
nlohmann::json catalogue(const char* list) {
    std::stringstream in(readFile(fs::path(GAME_SOURCE_DIR) / "assets/scenes/StartScane.json"));
    std::string line, body;
    while (std::getline(in, line))
        if (line.rfind("//", 0) != 0) body += line + "\n";
    const nlohmann::json scene = nlohmann::json::parse(body);
    for (const auto& o : scene["objects"])
        if (o["name"] == "GameManager") return o["components"][0]["fields"][list];
    return nlohmann::json::array();
}

nlohmann::json weaponCatalogue() { return catalogue("_itemsWeapons"); }

std::string catalogueText(const std::string& key, const char* name) {
    for (const auto& w : weaponCatalogue())
        if (w["_key"] == key) return w.value(name, "");
    return "";
}

int catalogueField(const std::string& key, const char* name) {
    for (const auto& w : weaponCatalogue())
        if (w["_key"] == key) return w.value(name, 0);
    return -1;
}

using Picture = test_support::ScreenPicture;

// Differing pixels in the canvas rectangle from (x0, y0) to (x1, y1).
int differing(const Picture& p, const Picture& o, double x0, double y0, double x1, double y1) {
    const Point a = window(x0, y1), b = window(x1, y0);
    return p.differing(o, a.x, a.y, b.x, b.y);
}

class StoreRun : public ::testing::Test {
protected:
    fs::path dir;
    std::string log, saved;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(::testing::TempDir()) /
              ("store_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    int run(const std::string& script, int frames, const std::vector<std::pair<int, std::string>>& shots = {}) {
        std::ofstream(dir / "input.txt") << script;
        std::vector<std::string> argv = {"--seed", "5", "--window", "1280x720", "--frames", std::to_string(frames),
                                         "--input", (dir / "input.txt").string(), "--set",
                                         "sound_journal=" + (dir / "sounds.txt").string()};
        for (const auto& [frame, file] : shots)
            argv.insert(argv.end(), {"--screenshot", std::to_string(frame) + ":" + (dir / file).string()});
        const test_support::GameRun r =
            test_support::runGame(dir, argv, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
        log = r.log;
        saved = readFile(dir / "data" / "sdt45.kv7");
        return r.exitCode;
    }
    // The record of a fresh start, saved at quit, then changed in all three save files.
    void fixture(const std::vector<std::pair<std::string, std::string>>& changes) {
        ASSERT_EQ(run("", 5), 0) << readFile(dir / "output.txt");
        for (const char* name : {"sd45.kv7", "sda45.kv7", "sdt45.kv7"}) {
            const bool utf16 = std::string(name) != "sdt45.kv7";
            std::string s = readFile(dir / "data" / name);
            for (const auto& [from, to] : changes) {
                const auto at = s.find(encoded(from, utf16));
                ASSERT_NE(at, std::string::npos) << name << ": " << from;
                s.replace(at, encoded(from, utf16).size(), encoded(to, utf16));
            }
            std::ofstream(dir / "data" / name, std::ios::binary | std::ios::trunc) << s;
        }
        saved = readFile(dir / "data" / "sdt45.kv7");
    }
    // A rich record with every weapon slot empty: every weapon stands in the store list,
    // so the weapons tab has a second page.
    void richRecordWithEmptySlots(int score) {
        ASSERT_EQ(run("", 5), 0) << readFile(dir / "output.txt");
        std::vector<std::pair<std::string, std::string>> changes = {
            {"<PlayerScore>" + field(saved, "PlayerScore") + "</PlayerScore>",
             "<PlayerScore>" + std::to_string(score) + "</PlayerScore>"},
            {"<PlayerLevel>" + field(saved, "PlayerLevel") + "</PlayerLevel>", "<PlayerLevel>60</PlayerLevel>"}};
        for (const char* slot : {"_itemsDressedCentralIndex", "_itemsDressedLateralIndex", "_itemsDressedExtremeIndex"})
            if (const std::string key = field(saved, slot); !key.empty())
                changes.emplace_back("<" + std::string(slot) + ">" + key + "</" + slot + ">",
                                     "<" + std::string(slot) + " />");
        fixture(changes);
        ASSERT_EQ(dressedWeapon(saved), "");
    }
    bool logged(const std::string& s) const { return log.find(s) != std::string::npos; }
    // The frames at which the run played `clip`, from its sound journal.
    std::vector<long long> played(const std::string& clip) const {
        std::stringstream in(readFile(dir / "sounds.txt"));
        std::string line;
        std::vector<long long> frames;
        while (std::getline(in, line)) {
            std::stringstream f(line);
            long long frame = 0;
            double seconds = 0;
            std::string name;
            f >> frame >> seconds >> name;
            if (name == clip) frames.push_back(frame);
        }
        return frames;
    }
    std::string errors() const {
        std::stringstream in(log);
        std::string line, out;
        while (std::getline(in, line))
            if (line.rfind("[error]", 0) == 0) out += line + "\n";
        return out;
    }
};

TEST_F(StoreRun, BuyingOnTheSecondPageDressesTheWeaponAndPaysItsPrice) {
    richRecordWithEmptySlots(5000);
    // Next page, the first card, Buy (the action button is selected), OK on the notice; then
    // Escape back to the main menu (on its Store button), up to Play (a second Return skips
    // the chapter's intro).
    const std::string script = kOpenStore + click(350, kNextPage) + click(370, cardRow(0)) + press(420, "Return") +
                               press(460, "Return") + press(520, "Escape") + press(540, "Up") + press(560, "Return") +
                               press(920, "Return");
    ASSERT_EQ(run(script, 1500, {{345, "page1.png"}, {365, "page2.png"}, {500, "after.png"}}), 0) << log;
    EXPECT_TRUE(logged("[info] Selected: Canvas/Store/ItemMenu/Frame/Action\n")) << log;
    EXPECT_TRUE(logged("[info] Selected: Canvas/Store/Buy/OK\n")) << "the Buy notice opened";
    EXPECT_FALSE(logged("Canvas/Store/NoMoney")) << log;
    // One click sound for the click on the card that opens the item menu, and one purchase sound.
    const std::vector<long long> clicks = played("ui_click");
    EXPECT_EQ(std::count_if(clicks.begin(), clicks.end(), [](long long f) { return f >= 370 && f < 380; }), 1);
    EXPECT_EQ(played("ui_buy").size(), 1u);

    std::string slot;
    const std::string bought = dressedWeapon(saved, &slot);
    ASSERT_FALSE(bought.empty()) << "a weapon is dressed in a slot";
    // The bought weapon left the list for its slot: OK brings the highlight to that slot card.
    const std::string slotCard = slot == "_itemsDressedCentralIndex"   ? "Central"
                                 : slot == "_itemsDressedLateralIndex" ? "Lateral"
                                                                       : "Extreme";
    const std::string afterOk = log.substr(log.find("[info] Selected: Canvas/Store/Buy/OK\n"));
    EXPECT_EQ(afterOk.find("[info] Selected: "), 0u);
    EXPECT_EQ(afterOk.find("[info] Selected: ", 1), afterOk.find("[info] Selected: Canvas/Store/Shop/" + slotCard + "\n"))
        << afterOk.substr(0, 400);
    const int price = catalogueField(bought, "_Price");
    EXPECT_GT(price, 0) << bought;
    EXPECT_EQ(field(saved, "PlayerScore"), std::to_string(5000 - price)) << bought;
    EXPECT_EQ(weaponState(saved, bought), "") << "a dressed weapon leaves the store list";
    // The first level starts with it: the player's weapon line names the slot and the item.
    const std::string letter = slot == "_itemsDressedCentralIndex"   ? "C"
                               : slot == "_itemsDressedLateralIndex" ? "L"
                                                                     : "E";
    EXPECT_TRUE(logged("LOADED SCENE: Level0")) << log;
    EXPECT_TRUE(logged("[info] Spawn Weapon Player " + letter + ": " + catalogueText(bought, "_Name") + "\n")) << log;

    const Picture page1(dir / "page1.png"), page2(dir / "page2.png"), after(dir / "after.png");
    ASSERT_TRUE(page1.s && page2.s && after.s);
    EXPECT_GT(differing(page1, page2, -78, -30, 222, 76), 500) << "the second page shows other cards";
    EXPECT_GT(differing(page1, after, -232, -64, -92, 0), 20) << "a slot card shows the bought weapon";
    EXPECT_EQ(errors(), "");
}

TEST_F(StoreRun, ABonusAndASkinBoughtInTheStoreStartTheFirstLevel) {
    richRecordWithEmptySlots(5000);
    // Nothing of the bonus list is bought in a fresh record, so its first card is its first
    // item; the skins' first card is the worn default skin, the second one is for sale.
    const nlohmann::json bonus = catalogue("_itemsBonuses")[0], skin = catalogue("_itemsSkins")[1];
    ASSERT_EQ(bonus["_Storage"], "NotPurchased");
    ASSERT_EQ(skin["_Storage"], "NotPurchased");
    const std::string script = kOpenStore + click(350, window(70, 86)) + click(370, cardRow(0)) +
                               press(410, "Return") + press(440, "Return") + click(470, window(174, 86)) +
                               click(490, cardRow(1)) + press(530, "Return") + press(560, "Return") +
                               press(600, "Escape") + press(620, "Up") + press(640, "Return") +
                               press(1000, "Return");
    ASSERT_EQ(run(script, 1500), 0) << log;
    const int paid = bonus["_Price"].get<int>() + skin["_Price"].get<int>();
    EXPECT_EQ(field(saved, "PlayerScore"), std::to_string(5000 - paid));
    EXPECT_EQ(field(saved, "_itemsDressedSkinIndex"), skin["_key"].get<std::string>());
    EXPECT_TRUE(logged("LOADED SCENE: Level0")) << log;
    EXPECT_TRUE(logged("[info] Spawn bonus Player : " + bonus["_Name"].get<std::string>() + "\n")) << log;
    EXPECT_TRUE(logged("[info] Spawn Skin Player: " + skin["_Name"].get<std::string>() + "\n")) << log;
    EXPECT_EQ(errors(), "");
}

TEST_F(StoreRun, TooLittleScoreShowsTheNoMoneyNoticeAndChangesNothing) {
    richRecordWithEmptySlots(0);
    const std::string before = saved;
    // By touch and pad this time: taps on the next-page button and the first card, pad A on
    // the action button, pad B on the notice.
    const std::string script = kOpenStore + tap(350, kNextPage) + tap(370, cardRow(0)) + "400 pad connect\n" +
                               padPress(420, "a") + padPress(460, "b");
    ASSERT_EQ(run(script, 560), 0) << log;
    EXPECT_TRUE(logged("[info] Selected: Canvas/Store/NoMoney/OK\n")) << log;
    EXPECT_FALSE(logged("Canvas/Store/Buy/OK")) << log;
    EXPECT_TRUE(logged("[info] Selected: Canvas/Store/Shop/Weapons\n")) << "pad B closed the notice: back on the store";
    EXPECT_EQ(field(saved, "PlayerScore"), "0");
    EXPECT_EQ(dressedWeapon(saved), "");
    // Every weapon the record had not bought is still not bought (the slots the fixture
    // emptied add their weapons to the list as owned, at the load).
    std::stringstream keys(field(before, "_itemsStoreWeaponsSave"));
    int unbought = 0;
    for (std::string line; std::getline(keys, line);)
        if (const auto a = line.find("<key>"); a != std::string::npos) {
            const std::string key = line.substr(a + 5, line.find("</key>") - a - 5);
            if (weaponState(before, key) != "NotPurchased") continue;
            ++unbought;
            EXPECT_EQ(weaponState(saved, key), "NotPurchased") << key;
        }
    EXPECT_GE(unbought, 5) << "the second page's first weapon among them";
    EXPECT_EQ(errors(), "");
}

TEST_F(StoreRun, RemoveTakesTheDressedWeaponOffAndALockedCardTakesNoClick) {
    ASSERT_EQ(run("", 5), 0) << readFile(dir / "output.txt");
    std::string slot;
    const std::string worn = dressedWeapon(saved, &slot);
    ASSERT_EQ(slot, "_itemsDressedCentralIndex") << "a fresh record wears a central weapon";
    const int level = std::stoi(field(saved, "PlayerLevel"));

    // The first weapon of the store list (the undressed ones, in catalogue order) that the
    // fresh player's level does not reach.
    int locked = -1, entry = 0;
    for (const auto& w : weaponCatalogue()) {
        if (w.value("_Storage", "NotPurchased") == "Dressed") continue;
        if (w.value("_Level", 0) > level) {
            locked = entry;
            break;
        }
        ++entry;
    }
    ASSERT_GE(locked, 0) << "the catalogue has a weapon above the first level";
    std::string script = kOpenStore;
    int frame = 350;
    for (int page = 0; page < locked / 5; ++page, frame += 20) script += click(frame, kNextPage);
    // The locked card, then the central slot card, Remove, and the store closes with Escape.
    script += click(frame, cardRow(locked % 5)) + click(frame + 40, kCentralSlot) + press(frame + 90, "Return") +
              press(frame + 130, "Escape");
    ASSERT_EQ(run(script, frame + 200, {{frame + 20, "locked.png"}}), 0) << log;

    EXPECT_EQ(log.find("[info] Selected: Canvas/Store/ItemMenu/Frame/Action\n"),
              log.rfind("[info] Selected: Canvas/Store/ItemMenu/Frame/Action\n"))
        << "the item menu opened once, for the slot card only";
    EXPECT_TRUE(logged("[info] Selected: Canvas/Store/ItemMenu/Frame/Action\n")) << log;
    EXPECT_EQ(field(saved, "_itemsDressedCentralIndex"), "");
    EXPECT_EQ(weaponState(saved, worn), "NotDressed") << worn << " is back in the store list, owned";
    const auto lastSelected = log.rfind("[info] Selected: ");
    EXPECT_EQ(log.substr(lastSelected, log.find('\n', lastSelected) - lastSelected),
              "[info] Selected: Canvas/Main/Store")
        << "Escape leaves the store for its own button on the main menu";
    EXPECT_EQ(errors(), "");
}

}  // namespace
