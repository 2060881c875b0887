// Reading the save files at start and bringing the loaded record in line with the catalogue.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "CoreFixture.h"
#include "core/Services.h"

using namespace coretest;
using game::SaveDocument;
using game::SaveEncoding;

namespace {

// A saved document with the given members, as the game writes it (UTF-16 with its mark).
std::string savedDocument(const std::string& members) {
    // The members pass through a real record, so the file holds a whole record and not just the
    // members given. A file with only those would be treated as damaged.
    return SaveDocument::write(*recordFrom(members), SaveEncoding::Utf16BigEndian);
}

// Builds one saved list, with entries in the order given. Keys and states are pasted in unescaped,
// so they must not contain characters that are special in XML.
std::string saveItems(const char* list, std::initializer_list<std::pair<const char*, const char*>> items) {
    std::string s = std::string("<") + list + ">";
    for (auto& [k, p] : items) s += std::string("<SaveItem><key>") + k + "</key><typePurchase>" + p + "</typePurchase></SaveItem>";
    return s + "</" + list + ">";
}

// A game manager in a world with the files of `folder` loaded through LoadData.
struct Loaded {
    // LoadData is called directly, with no start scene and no frames, so the files have to be in
    // the data folder before this is constructed. The result is set in the body, after the
    // member's default of false.
    explicit Loaded(GameManager::Catalogue c = catalogue()) : world(std::move(c)) { result = world.gm->LoadData(); }
    Data& data() { return world.gm->data(); }
    ManagerWorld world;
    bool result = false;
};

// Loads a damaged main file beside a good archive: the loader must say the main
// file failed and take the archive; `then` checks what was loaded.
void loadWithGoodArchive(const char* name, const std::string& main, const std::string& good,
                         const std::function<void(TempDataFolder&, Loaded&)>& then) {
    // Folder, log and loaded world all live until the end of this function, so `then` can save
    // again and look at the files that result.
    TempDataFolder folder;
    folder.write("sd45.kv7", main);
    folder.write("sda45.kv7", good);
    LogCapture log;
    Loaded l;
    EXPECT_TRUE(l.result) << name;
    // The order matters: the main file is tried and fails before the archive is opened, and the
    // closing line comes once, after the archive.
    EXPECT_TRUE(log.inOrder({"Loading Data...", "Error Retrieving Data...", "Loading Archive Data...", "Data Uploaded..."}))
        << name << ::testing::PrintToString(log.lines);
    then(folder, l);
}

}  // namespace

TEST(Load, MissingFilesKeepTheFreshRecord) {
    TempDataFolder folder;
    LogCapture log;
    Loaded l;
    // False means that nothing was read from a file. The record made at start-up stays in use,
    // with its single visit.
    EXPECT_FALSE(l.result);
    EXPECT_TRUE(log.inOrder({"Loading Data...", "No Data...", "Loading Archive Data...", "No Archive Data..."}));
    EXPECT_EQ(l.data().NumberOfVisits(), 1);
}

TEST(Load, BadMainFilesFallBackToTheArchive) {
    // 4 visits and a score of 77 differ from the fresh record's 1 and 100, so the checks can tell
    // the archive's record from one that was never replaced.
    const std::string good = savedDocument("<NumberOfVisits>4</NumberOfVisits><PlayerScore>77</PlayerScore>");
    struct Case {
        const char* name;
        std::string main;
    } cases[] = {
        {"corrupt", std::string("\xFE\xFF\x00<\x00" "D", 6)},  // "\x00D" would be one byte, 0x0D
        {"empty", ""},
        {"binary", std::string("\x7F" "ELF\x02\x01\x01\x00\x00\x00", 10)},
        {"element inside a text", ""},  // made below
        {"over 4 MiB", good + std::string(SaveDocument::kMaxFileSize, '\0')},
    };
    {
        // Starts from a valid record and spoils one place, so the child element inside the name is
        // the only thing wrong. 26 is the length of the name element being replaced.
        std::string text = SaveDocument::write(*recordFrom("<NamePlayer>x</NamePlayer>"), SaveEncoding::Utf8);
        text.replace(text.find("<NamePlayer>x</NamePlayer>"), 26, "<NamePlayer>x<b/></NamePlayer>");
        // The index ties this to the fourth row of the table. Keep it in step when rows are added
        // or moved.
        cases[3].main = "\xEF\xBB\xBF" + text;
        // Makes sure the reader itself refuses this text. Otherwise the case could pass the set-up
        // without testing the fallback.
        ASSERT_THROW(SaveDocument::read(cases[3].main), game::SaveError);
    }
    for (const Case& c : cases) {
        loadWithGoodArchive(c.name, c.main, good, [&](TempDataFolder&, Loaded& l) {
            // The stored 4 plus one for this load.
            EXPECT_EQ(l.data().NumberOfVisits(), 5) << c.name << ": the archive's record, one visit more";
            EXPECT_EQ(l.data().PlayerScore(), 77) << c.name;
        });
    }
}

TEST(Load, BothFilesBadKeepTheFreshRecord) {
    TempDataFolder folder;
    // Text with no record in it at all. Files that still hold readable fields are treated
    // differently: there the load succeeds with what could be read.
    folder.write("sd45.kv7", "garbage");
    folder.write("sda45.kv7", "garbage");
    LogCapture log;
    Loaded l;
    EXPECT_FALSE(l.result);
    EXPECT_TRUE(log.inOrder({"Error Retrieving Data...", "Loading Archive Data...", "Error Retrieving Archive Data..."}));
    EXPECT_EQ(log.levelOf("Error Retrieving Archive Data..."), engine::LogLevel::Warning);
    // The score a fresh record starts with.
    EXPECT_EQ(l.data().PlayerScore(), 100);
}

TEST(Load, TheLoadedRecordIsLoggedAndLevelsUp) {
    TempDataFolder folder;
    folder.write("sd45.kv7", savedDocument(
        "<NamePlayer>ZED</NamePlayer><PlayerLevel>1</PlayerLevel><PlayerExperience>900</PlayerExperience>"
        "<NextPlayerExperience>800</NextPlayerExperience><PlayerHealth>100</PlayerHealth><NumberOfVisits>2</NumberOfVisits>"
        "<PlayerScore>5</PlayerScore><NumberOfDamage>3</NumberOfDamage><NumberOfKills>4</NumberOfKills>"
        "<NumberOfDeaths>6</NumberOfDeaths><GameTime>1.5</GameTime><activeChapter>1</activeChapter>"
        "<activeLevel>2</activeLevel><SoundVolume>0.25</SoundVolume><LanguageName>en</LanguageName>"));
    LogCapture log;
    Loaded l;
    ASSERT_TRUE(l.result);
    // 900 experience against a threshold of 800 gives one level: 900 - 800 = 100 is left, the
    // threshold becomes 1200 and health goes from 100 to 140. 100 is below 1200, so it stops at
    // level 2.
    EXPECT_EQ(l.data().PlayerLevel(), 2);
    EXPECT_EQ(l.data().PlayerExperience(), 100);
    EXPECT_EQ(l.data().NextPlayerExperience(), 1200);
    EXPECT_EQ(l.data().PlayerHealth(), 140);
    // Loading sets the volume itself, as no frame has run here.
    EXPECT_EQ(game::services::listenerVolume(), 0.25f);
    // The lines show the record after the load has worked on it: 3 visits for the saved 2, and the
    // values after the level-up.
    EXPECT_TRUE(log.inOrder({
        "//ДАННЫЕ...",
        "     Number Of Visits: 3, Name Player: ZED, Player Score: 5",
        "     Player Level: 2, Player Experience: 100, Next Player Experience: 1200",
        "     Player Health: 140, Number Of Damage: 3, Number Of Kills: 4",
        "     Number Of Deaths: 6, Game Time: 1.5",
        "     Active Chapter: 1, Active Level: 2",
        "//НАСТРОЙКИ",
        "     SoundVolume: 0.25, Language: en",
        "//ИНВЕНТАРЬ...",
        "    //ОРУЖИЕ: NULL",
        "    //БОНУСЫ: NULL",
        "    //СКИНЫ: NULL",
        "//ДАННЫЕ ЗАГРУЖЕНЫ...",
        "Data Uploaded...",
    })) << ::testing::PrintToString(log.lines);
    // A list missing from the save is logged as an error, yet the load still succeeds.
    EXPECT_EQ(log.levelOf("    //ОРУЖИЕ: NULL"), engine::LogLevel::Error);
    EXPECT_EQ(l.data().GetItemsDressedCentral()->Key(), "Pistol") << "absent arrays keep the catalogue's state";
}

TEST(Load, SavedWeaponsAreAppliedToTheCatalogue) {
    TempDataFolder folder;
    // The entries cover different paths: Pistol and Laser are owned, Mine is also named by a slot,
    // Gone is not in the catalogue and Saw is not bought. Rifle appears only as a dressed slot,
    // and Rocket not at all.
    folder.write("sd45.kv7", savedDocument(
        saveItems("_itemsStoreWeaponsSave", {{"Pistol", "NotDressed"}, {"Laser", "NotDressed"}, {"Mine", "NotDressed"},
                                             {"Gone", "NotDressed"}, {"Saw", "NotPurchased"}}) +
        "<_itemsDressedCentralIndex>Rifle</_itemsDressedCentralIndex>"
        "<_itemsDressedExtremeIndex>Mine</_itemsDressedExtremeIndex>"
        "<_itemsDressedLateralIndex>Vanished</_itemsDressedLateralIndex>"));
    LogCapture log;
    Loaded l;
    Data& d = l.data();
    // The Rifle, dressed at the save, swaps with the catalogue's dressed Pistol.
    ASSERT_TRUE(d.GetItemsDressedCentral());
    EXPECT_EQ(d.GetItemsDressedCentral()->Key(), "Rifle");
    EXPECT_EQ(d.GetItemsDressedExtreme()->Key(), "Mine") << "its entry is skipped, the slot dresses it";
    EXPECT_FALSE(d.GetItemsDressedLateral()) << "a key no longer in the catalogue dresses nothing";
    // Rifle and Mine have left the store list for their slots, Pistol has come back from its slot,
    // and Gone has added nothing. Rocket stays although the save does not mention it.
    EXPECT_EQ(keys(d.GetItemsStoreWeapons()), (std::vector<std::string>{"Pistol", "Laser", "Rocket", "Saw"}));
    EXPECT_EQ(find(d.GetItemsStoreWeapons(), "Pistol")->Storage(), TypePurchase::NotDressed);
    EXPECT_EQ(find(d.GetItemsStoreWeapons(), "Laser")->Storage(), TypePurchase::NotDressed);
    EXPECT_EQ(find(d.GetItemsStoreWeapons(), "Saw")->Storage(), TypePurchase::NotPurchased);
    // The 5 counts the saved entries, including Gone, not the ones that were applied.
    EXPECT_TRUE(log.inOrder({"    //ОРУЖИЕ: 5", "//ОДЕТОЕ ОРУЖИЕ...", "    //ЦЕНТРАЛЬНОЕ: Rifle", "    //ДОПОЛНИТЕЛЬНОЕ: Mine"}))
        << ::testing::PrintToString(log.lines);
    // The "already dressed" line needs an item in the slot. An unknown key for an empty slot
    // passes without it.
    EXPECT_FALSE(log.has("    //ОСНОВНОЕ УЖЕ ОДЕТО: Vanished")) << "the lateral slot was empty";
}

TEST(Load, AnEmptySavedSlotTakesOffTheCatalogueWeapon) {
    TempDataFolder folder;
    {
        auto d = freshRecord();
        // The central weapon is taken off before saving, so the save differs from the catalogue,
        // which has the Pistol dressed.
        ASSERT_TRUE(d->RemoveItemsDressedCentral());
        d->SetData();
    }
    LogCapture log;
    Loaded l;
    // An empty slot is written as an empty element, which is not the same as a missing one: empty
    // means take the weapon off, while missing leaves the catalogue's weapon on.
    EXPECT_NE(folder.read("sdt45.kv7").find("<_itemsDressedCentralIndex />"), std::string::npos);
    EXPECT_TRUE(log.has("    //ЦЕНТРАЛЬНОЕ: NULL"));
    EXPECT_FALSE(l.data().GetItemsDressedCentral());
    auto pistol = find(l.data().GetItemsStoreWeapons(), "Pistol");
    ASSERT_TRUE(pistol);
    EXPECT_EQ(pistol->Storage(), TypePurchase::NotDressed);
    // A weapon taken off goes to the head of the store list. The pointers are compared, so it is
    // the same item and not a copy.
    EXPECT_EQ(l.data().GetItemsStoreWeapons().front(), pistol);
}

TEST(Load, AlreadyDressedLines) {
    {
        // The catalogue dresses the Pistol; the save names keys that are not in the store list.
        TempDataFolder folder;
        // The slot's key cannot be found, so there is nothing to swap in, and the catalogue's
        // Pistol keeps the slot.
        folder.write("sd45.kv7", savedDocument(
            "<_itemsStoreWeaponsSave/><_itemsDressedCentralIndex>Other</_itemsDressedCentralIndex>"));
        LogCapture log;
        Loaded l;
        EXPECT_TRUE(log.has("    //ЦЕНТРАЛЬНОЕ УЖЕ ОДЕТО: Other")) << "the slot holds an item with another key";
        EXPECT_EQ(l.data().GetItemsDressedCentral()->Key(), "Pistol");
    }
    auto c = catalogue();
    // Here the catalogue already dresses the very weapon the save names.
    c.weapons.push_back(item("Bow", TypeItem::Lateral, TypePurchase::Dressed));
    // The first case's folder, log and world ended with their block, so two data folders or log
    // captures are never in use together.
    TempDataFolder folder2;
    folder2.write("sd45.kv7", savedDocument(
        "<_itemsStoreWeaponsSave/><_itemsDressedLateralIndex>Bow</_itemsDressedLateralIndex>"));
    LogCapture log2;
    Loaded l2(c);
    EXPECT_TRUE(log2.has("    //ОСНОВНОЕ УЖЕ ОДЕТО: Bow")) << "the lateral line comes with the same key";
}

TEST(Load, SavedSkinsAndBonuses) {
    TempDataFolder folder;
    // Both skins are saved as Dressed, but the slot names Camo. Only one skin can be worn, and the
    // slot decides which.
    folder.write("sd45.kv7", savedDocument(
        saveItems("_itemsStoreSkinsSave", {{"Standart", "Dressed"}, {"Camo", "Dressed"}}) +
        saveItems("_itemsStoreBonusesSave", {{"Shield", "Dressed"}, {"Dron", "NotDressed"}, {"Nope", "Dressed"}}) +
        "<_itemsDressedSkinIndex>Camo</_itemsDressedSkinIndex>"));
    LogCapture log;
    Loaded l;
    Data& d = l.data();
    EXPECT_EQ(d.dressedSkin()->Key(), "Camo");
    EXPECT_EQ(find(d.GetItemsStoreSkins(), "Camo")->Storage(), TypePurchase::Dressed);
    EXPECT_EQ(find(d.GetItemsStoreSkins(), "Standart")->Storage(), TypePurchase::NotDressed)
        << "a saved Dressed skin that is not the saved dressed skin loads as NotDressed";
    // A saved Dressed bonus moves to the active list. Dron is owned but stays in the store, and
    // Nope, which the catalogue does not have, is left out.
    EXPECT_EQ(keys(d.GetItemsActiveBonuses()), (std::vector<std::string>{"Shield"}));
    EXPECT_EQ(find(d.GetItemsStoreBonuses(), "Dron")->Storage(), TypePurchase::NotDressed);
    // The 3 bonuses counted here include Nope, as the line gives the size of the saved list.
    EXPECT_TRUE(log.inOrder({"    //БОНУСЫ:  3", "    //СКИНЫ: 2", "Dressed, Standart, Camo", "Dressed, Camo, Camo",
                             "        //ОДЕТЫЙ СКИН: Camo"}))
        << ::testing::PrintToString(log.lines);
}

TEST(Load, NoDressedSkinDressesStandart) {
    auto c = catalogue();
    // Neither the catalogue nor a saved slot names a dressed skin.
    c.skins = {item("Standart", TypeItem::Skin, TypePurchase::NotDressed), item("Camo", TypeItem::Skin, TypePurchase::NotDressed)};
    TempDataFolder folder;
    // Camo's entry says Dressed, but without the slot element that is not enough to wear it, so
    // Standart is chosen instead.
    folder.write("sd45.kv7", savedDocument(saveItems("_itemsStoreSkinsSave", {{"Camo", "Dressed"}})));
    LogCapture log;
    Loaded l(c);
    EXPECT_TRUE(log.has("        //НЕТ ОДЕТОГО СКИНА..."));
    EXPECT_EQ(l.data().dressedSkin()->Key(), "Standart");
}

TEST(Load, ProgressOutsideTheChapterTableIsBroughtBack) {
    struct Case {
        // Valid chapters are 0 to 2. Chapter 3 stands for a game that is won and goes with level
        // 0, whatever level was saved. A negative chapter or level becomes 0, and 99 in chapter 1
        // becomes 9, the last of its 10 levels.
        int chapter, level, wantChapter, wantLevel;
        bool wantFinished = false;
        const char* more = "";  // further members of the save
    } cases[] = {
        {-4, 2, 0, 2},
        {1, 99, 1, 9},
        {7, 3, 3, 0, true},
        {3, 0, 3, 0, true},
        {2, -1, 2, 0},
        // A game of more chapters saved its fourth; this game has won every chapter it has.
        {3, 4, 3, 0, true, "<GameFinished>false</GameFinished>"},
    };
    for (const Case& c : cases) {
        auto d = recordFrom("<activeChapter>" + std::to_string(c.chapter) + "</activeChapter><activeLevel>" +
                            std::to_string(c.level) + "</activeLevel>" + c.more);
        // This record is made without a manager, so it has to be given its catalogue before
        // DownloadedData() can compare against it.
        d->useCatalogue(std::make_shared<const GameManager::Catalogue>(catalogue()));
        LogCapture log;
        d->DownloadedData();
        EXPECT_EQ(d->activeChapter(), c.wantChapter) << c.chapter << "/" << c.level;
        EXPECT_EQ(d->activeLevel(), c.wantLevel) << c.chapter << "/" << c.level;
        // In the last case the save says the game is not finished, but the chapter number
        // overrules that.
        EXPECT_EQ(d->FinishGame(), c.wantFinished) << c.chapter << "/" << c.level << c.more;
        d->NextLevel();  // never indexes outside the table
    }
}

TEST(Load, LoadingAndSavingWithoutChangesKeepsTheDocument) {
    TempDataFolder folder;
    {
        auto d = freshRecord();
        auto camo = find(d->GetItemsStoreSkins(), "Camo");
        // A changed score, a bought and dressed skin and a swapped weapon make the record differ
        // from the catalogue in several ways, so the comparison covers more than default values.
        d->SetPlayerScore(200);
        ASSERT_TRUE(d->BuyItem(camo));
        ASSERT_TRUE(d->DressedPlayerInventory(camo));
        ASSERT_TRUE(d->DressedPlayerInventory(find(d->GetItemsStoreWeapons(), "Rocket")));
        d->SetData();
    }
    const std::string before = folder.read("sdt45.kv7");
    {
        LogCapture log;
        Loaded l;
        ASSERT_TRUE(l.result);
        // Saves straight after loading, so a difference can come only from loading and saving.
        l.data().SetData();
    }
    std::string after = folder.read("sdt45.kv7");
    std::string expected = before;
    // Only the visit count may change, from 1 to 2. The closing bracket in the pattern makes sure
    // the whole number is matched, and 18 is the pattern's length.
    expected.replace(expected.find("<NumberOfVisits>1<"), 18, "<NumberOfVisits>2<");
    EXPECT_EQ(after, expected);
}

namespace {

// The names in the data folder that start with `prefix`, other than `prefix` itself.
std::vector<std::string> keptAside(const TempDataFolder& folder, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder.path)) {
        const std::string name = e.path().filename().string();
        // rfind with position 0 can match only at the start of the name, which makes it a prefix
        // test.
        if (name.rfind(prefix + ".damaged-", 0) == 0) out.push_back(name);
    }
    return out;
}

}  // namespace

TEST(Load, NothingIsSavedBeforeTheFilesAreRead) {
    TempDataFolder folder;
    const std::string good = savedDocument("<PlayerScore>4242</PlayerScore>");
    folder.write("sd45.kv7", good);
    folder.write("sda45.kv7", good);
    LogCapture log;
    {
        // The manager exists but no frame has run and LoadData has not been called, so the files
        // on disk are still unread.
        ManagerWorld w;
        // The fresh record has nothing to lose: its saves are refused without a word.
        w.h.world().applicationPause(true);
        // The outcome tells the caller that the save was refused, even though nothing is logged
        // for an untouched record.
        EXPECT_EQ(w.gm->saveProgress(), GameManager::SaveOutcome::NotYetLoaded);
        EXPECT_FALSE(log.has("Progress not saved: the save files have not been read yet"));
        // Once it holds something, each refused save says so.
        w.gm->ConsoleCode("/DATA/ADD/MONEY", {"300"});
        w.h.world().applicationPause(true);
        w.gm->ConsoleCode("/DATA/SET/DATA", {});
        w.h.world().applicationQuit();
        EXPECT_EQ(w.gm->saveProgress(), GameManager::SaveOutcome::NotYetLoaded);
    }
    // Both files are unchanged byte for byte. Writing the fresh record over them would have
    // destroyed a player's progress.
    EXPECT_EQ(folder.read("sd45.kv7"), good);
    EXPECT_EQ(folder.read("sda45.kv7"), good);
    EXPECT_FALSE(std::filesystem::exists(folder.file("sdt45.kv7")));
    // The pause, the console command, the quit and the direct call each try to save after the
    // money was added.
    EXPECT_GE(log.count("Progress not saved: the save files have not been read yet"), 3);
    EXPECT_FALSE(log.has("//ЗАПИСЬ..."));
}

// A document that parses but is not a whole record is damaged like any other.
TEST(Load, AMainFileWithoutTheRecordFallsBackToTheArchive) {
    // A thousand nested elements around nothing, then a single valid field. Its score of 1 would
    // show up in the checks if this were taken for a record.
    std::string deep = "<Data>";
    for (int i = 0; i < 1000; ++i) deep += "<a>";
    for (int i = 0; i < 1000; ++i) deep += "</a>";
    deep += "<PlayerScore>1</PlayerScore></Data>";
    struct Case {
        const char* name;
        std::string main;
    } cases[] = {
        {"empty root", "\xEF\xBB\xBF<Data />"},
        {"deep nesting, one field", "\xEF\xBB\xBF" + deep},
        {"no screen height", SaveDocument::write(*recordFrom(""), SaveEncoding::Utf8)},
    };
    {
        // Changes the third row in place, so the index has to follow the table. The row was
        // written without a mark, which is added here.
        std::string& s = cases[2].main;
        s = "\xEF\xBB\xBF" + s;
        // Removes the whole y element: from its opening tag to the end of its closing tag, which
        // is 4 characters long.
        s.erase(s.find("<y>"), s.find("</y>") + 4 - s.find("<y>"));
    }
    const std::string good = savedDocument("<NumberOfVisits>4</NumberOfVisits><PlayerScore>77</PlayerScore>");
    for (const Case& c : cases) {
        loadWithGoodArchive(c.name, c.main, good, [&](TempDataFolder& folder, Loaded& l) {
            EXPECT_EQ(l.data().PlayerScore(), 77) << c.name;
            EXPECT_EQ(l.data().NumberOfVisits(), 5) << c.name;
            // Saving after a fallback is the risky step: the damaged main file must not end up
            // replacing the archive that was just used.
            l.data().SetData();
            EXPECT_EQ(SaveDocument::read(folder.read("sda45.kv7"))->PlayerScore(), 77) << c.name << ": the archive stays good";
            // An ASSERT, because the next line uses the first name. One load keeps exactly one
            // copy.
            ASSERT_EQ(keptAside(folder, "sd45.kv7").size(), 1u) << c.name;
            // The copy holds the original bytes, so nothing of the damaged file is lost when a new
            // one is saved in its place.
            EXPECT_EQ(folder.read(keptAside(folder, "sd45.kv7")[0]), c.main) << c.name;
        });
    }
}

TEST(Load, BothFilesDamagedAreKeptAsideAndReadFieldByField) {
    TempDataFolder folder;
    std::string main = SaveDocument::write(
        *recordFrom("<PlayerScore>900</PlayerScore><NumberOfKills>12</NumberOfKills><NamePlayer>Ёж</NamePlayer>"
                    "<_itemsStoreSkinsSave><SaveItem><key>Camo</key><typePurchase>NotDressed</typePurchase></SaveItem>"
                    "<SaveItem><key>Standart</key><typePurchase>NotPurchased</typePurchase></SaveItem>"
                    "</_itemsStoreSkinsSave>"),
        SaveEncoding::Utf8);
    // Gives Standart's entry a state that does not exist. The name is 12 characters long, and the
    // first match in the text is the one replaced.
    main = "\xEF\xBB\xBF" + main.replace(main.find("NotPurchased"), 12, "Stolen");
    // One number out of range spoils each file for the whole-record reader.
    std::string archive = SaveDocument::write(*recordFrom("<PlayerScore>800</PlayerScore>"), SaveEncoding::Utf8);
    // The value is larger than a 32-bit integer can hold. The rest of the archive stays readable,
    // including its score of 800.
    archive.replace(archive.find("<NumberOfDeaths>0<"), 18, "<NumberOfDeaths>99999999999<");
    archive = "\xEF\xBB\xBF" + archive;
    folder.write("sd45.kv7", main);
    folder.write("sda45.kv7", archive);
    LogCapture log;
    Loaded l;
    // Reading field by field counts as a successful load, unlike two files from which nothing can
    // be read.
    EXPECT_TRUE(l.result);
    EXPECT_TRUE(log.inOrder({"Error Retrieving Data...", "Error Retrieving Archive Data..."}));
    // The main file lost one saved item only; it is the one read.
    EXPECT_EQ(l.data().PlayerScore(), 900);
    EXPECT_EQ(l.data().NumberOfKills(), 12);
    EXPECT_EQ(l.data().NamePlayer, "Ёж");
    // One bad entry does not cost its neighbours: Camo, in the same list as the spoiled Standart,
    // keeps its saved state.
    EXPECT_EQ(find(l.data().GetItemsStoreSkins(), "Camo")->Storage(), TypePurchase::NotDressed);
    const std::string mainPath = folder.file("sd45.kv7");
    // The one member counted is the spoiled skin entry. The path is the full one, so it is built
    // from the test's folder.
    EXPECT_TRUE(log.has("Progress read field by field from \"" + mainPath + "\": 1 members kept their defaults"))
        << ::testing::PrintToString(log.lines);

    const auto mainAside = keptAside(folder, "sd45.kv7");
    const auto archiveAside = keptAside(folder, "sda45.kv7");
    // Both files are kept, including the archive that was not used for the record.
    ASSERT_EQ(mainAside.size(), 1u);
    ASSERT_EQ(archiveAside.size(), 1u);
    EXPECT_TRUE(log.has("Damaged save file \"" + mainPath + "\" kept as \"" + folder.file(mainAside[0]) + "\""));
    EXPECT_TRUE(log.has("Damaged save file \"" + folder.file("sda45.kv7") + "\" kept as \"" +
                        folder.file(archiveAside[0]) + "\""));
    l.data().SetData();
    EXPECT_EQ(folder.read(mainAside[0]), main) << "the save replaced the files, not what was kept";
    EXPECT_EQ(folder.read(archiveAside[0]), archive);
    // The archive, damaged before, now holds the rescued record with the main file's score.
    EXPECT_EQ(SaveDocument::readRecord(folder.read("sda45.kv7"))->PlayerScore(), 900);
}

TEST(Load, AFifoInPlaceOfTheMainFileDoesNotStallTheStart) {
    TempDataFolder folder;
    // mkfifo returns 0 on success. Opening a FIFO for reading normally waits until someone opens
    // it for writing, and nobody does here.
    ASSERT_EQ(::mkfifo(folder.file("sd45.kv7").c_str(), 0600), 0);
    folder.write("sda45.kv7", savedDocument("<PlayerScore>77</PlayerScore>"));
    LogCapture log;
    Loaded l;  // a blocking open would wait here for a writer forever
    EXPECT_TRUE(l.result);
    // The archive's score, so the FIFO was treated as a failed main file and the usual fallback
    // followed.
    EXPECT_EQ(l.data().PlayerScore(), 77);
    EXPECT_TRUE(log.has("    " + folder.file("sd45.kv7") + ": not a regular file, not read")) << ::testing::PrintToString(log.lines);
}

// A name far longer than the player card shows (1 MB made every menu frame slow) is cut
// when it is loaded, at a character, with a line saying so.
TEST(Load, AVeryLongPlayerNameIsCutWithALogLine) {
    TempDataFolder folder;
    std::string name;
    // 20000 letters make 40000 bytes in UTF-8, so a limit counted in bytes would give a different
    // result from one counted in characters.
    for (int i = 0; i < 20000; ++i) name += "Ж";  // two bytes each
    folder.write("sd45.kv7", savedDocument("<NamePlayer>" + name + "</NamePlayer>"));
    LogCapture log;
    Loaded l;
    ASSERT_TRUE(l.result);
    std::string kept;
    // 24 letters are 48 bytes. Cutting at 24 bytes would leave just 12 letters and fail the
    // comparison.
    for (std::size_t i = 0; i < GameManager::Data::kMaxNameLength; ++i) kept += "Ж";
    // The name is optional. A missing one is compared as an empty string and fails here instead of
    // being dereferenced.
    EXPECT_EQ(l.data().NamePlayer.value_or(""), kept);
    // The line gives the original length in characters, 20000, and quotes the shortened name, not
    // the long one.
    EXPECT_TRUE(log.has("Name Player is 20000 characters long; the first 24 are kept: \"" + kept + "\""));
}
