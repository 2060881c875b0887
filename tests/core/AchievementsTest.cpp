// Achievements reported to the local game-services account, and its sign-in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "CoreFixture.h"
#include "core/Achievements.h"
#include "core/GameServices.h"
#include "core/PlayServicesManager.h"
#include "core/SaveDocument.h"

using namespace coretest;

namespace {

// Picks the achievement names out of the captured log in the order they were logged, so comparing
// the result with a list also checks the order.
std::vector<std::string> reportedNames(const LogCapture& log) {
    std::vector<std::string> out;
    const std::string prefix = "ОТКРЫТО ДОСТИЖЕНИЕ: ";
    // Searching backwards from position 0 can only match at the start of the line. The prefix size
    // is in bytes, as is the cut, so the Cyrillic text is removed whole.
    for (auto& l : log.lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    return out;
}

}  // namespace

TEST(Achievements, EarnedOnesAreReportedInTableOrder) {
    // The chapter number earns every chapter up to it: 1 gives one chapter achievement, 3 gives
    // three. The last case, with 19 deaths and 24 kills, earns only Newbie beside its two
    // chapters, and an empty record earns nothing.
    struct Case {
        const char* members;
        std::vector<std::string> names;
    } cases[] = {
        {"", {}},
        {"<NumberOfDeaths>2</NumberOfDeaths><NumberOfKills>60</NumberOfKills><activeChapter>1</activeChapter>",
         {"Chapter 1 - Escape", "Newbie", "Tactician", "Invincible"}},
        {"<NumberOfDeaths>50</NumberOfDeaths><NumberOfKills>2000</NumberOfKills><activeChapter>3</activeChapter>",
         {"Chapter 1 - Escape", "Chapter 2 - Tremors", "Chapter 3 - Sweet Home", "Newbie", "Expert", "Stubborn",
          "Tactician", "Invincible", "Indestructible", "Fearless", "Crazy", "Killer"}},
        {"<NumberOfDeaths>19</NumberOfDeaths><NumberOfKills>24</NumberOfKills><activeChapter>2</activeChapter>",
         {"Chapter 1 - Escape", "Chapter 2 - Tremors", "Newbie"}},
    };
    for (const Case& c : cases) {
        // The folder comes before the manager because it sets the data path. It also resets the
        // game services, so the report count at the end belongs to this case alone.
        TempDataFolder folder;
        ManagerWorld w;
        auto loaded = recordFrom(c.members);
        loaded->useCatalogue(std::make_shared<const GameManager::Catalogue>(catalogue()));
        // Through the console's reset and back is not possible, so load the record as the game does.
        folder.write("sd45.kv7", game::SaveDocument::write(*loaded, game::SaveEncoding::Utf16BigEndian));
        ASSERT_TRUE(w.gm->LoadData());
        // Capturing starts after the load, so the names come only from the explicit check below.
        LogCapture log;
        w.gm->UpdateAchievements();
        EXPECT_EQ(reportedNames(log), c.names) << c.members;
        EXPECT_EQ(game::GameServices::instance().reports().size(), c.names.size()) << c.members;
    }
}

TEST(Achievements, ReportsAreKeptInTheDataFolderUnderTheConfiguredIdentifiers) {
    TempDataFolder folder;
    // The setting has to follow the folder, whose constructor clears all settings. It replaces the
    // identifier that would otherwise be reported, which is plain "newbie" in the tests further
    // down.
    engine::Application::setSetting("achievement_newbie", "CgkI-newbie-id");
    ManagerWorld w;
    folder.write("sd45.kv7", game::SaveDocument::write(*recordFrom("<NumberOfDeaths>1</NumberOfDeaths>"),
                                                         game::SaveEncoding::Utf16BigEndian));
    ASSERT_TRUE(w.gm->LoadData());
    LogCapture log;
    w.gm->UpdateAchievements();
    w.gm->UpdateAchievements();  // repeated reports are harmless
    // One line per achievement: the identifier, a tab and the percentage. The second check above
    // adds no second line.
    EXPECT_EQ(folder.read("achievements.txt"), "CgkI-newbie-id\t100\n");
    // The reset discards the reports held in memory, so the next lookup can succeed only from the
    // file.
    game::GameServices::instance().reset();
    EXPECT_EQ(game::GameServices::instance().reports().at("CgkI-newbie-id"), 100.0) << "read back from the file";
}

TEST(Achievements, SceneLoadsOtherThanTheMainMenuRunTheCheck) {
    TempDataFolder folder;
    ManagerWorld w;
    auto& scenes = w.h.world().scenes();
    // The scenes have empty builders, as only the act of loading matters here.
    for (const char* n : {"MainMenu", "Level0", "Screensaver0"}) scenes.registerScene(n, [](engine::World&) {});
    w.gm->ConsoleCode("/DATA/ADD/LEVEL", {"5"});  // chapter 1: one achievement earned
    struct Case {
        const char* scene;
        bool checked;
    } cases[] = {{"MainMenu", false}, {"Level0", true}, {"Screensaver0", true}};
    // Each load gets its own log, so a line from Level0 cannot count for Screensaver0. The
    // achievement is logged again on the second checked load although it was already reported; the
    // unlock event, tested further down, is raised only once.
    for (const Case& c : cases) {
        LogCapture log;
        ASSERT_TRUE(scenes.loadSceneNow(c.scene));
        EXPECT_EQ(log.has("ОТКРЫТО ДОСТИЖЕНИЕ: Chapter 1 - Escape"), c.checked) << c.scene;
    }
}

TEST(Achievements, ServicesSignInOnceAndASecondComponentRemovesItself) {
    TempDataFolder folder;
    // The log is captured before the world exists, so that the sign-in message cannot be missed.
    LogCapture log;
    engine::testing::Harness h;
    engine::Object* a = h.object("PlayServices");
    auto* first = a->addComponent<game::PlayServicesManager>();
    h.frames(1);
    EXPECT_EQ(game::PlayServicesManager::Instance(), first);
    EXPECT_TRUE(game::GameServices::instance().active());
    EXPECT_TRUE(game::GameServices::instance().signedIn());
    EXPECT_TRUE(a->persistent());
    engine::Object* b = h.object("PlayServices2");
    b->addComponent<game::PlayServicesManager>();
    // The second component is still added normally; it is gone only after this frame has run. The
    // first one stays the instance, and no second sign-in is logged.
    h.frames(1);
    EXPECT_EQ(game::PlayServicesManager::Instance(), first);
    EXPECT_EQ(h.world().findComponents<game::PlayServicesManager>().size(), 1u);
    EXPECT_EQ(log.count("Game services: local player signed in"), 1);
}

TEST(Achievements, OnlyTheFirstReportOfAnAchievementRaisesItsUnlocking) {
    TempDataFolder folder;
    // Newbie was reported in an earlier run; Tactician is new.
    folder.write("achievements.txt", "newbie\t100\n");
    // The folder's constructor already reset the services, but the report file did not exist then.
    // This second reset makes them start from the file just written.
    game::GameServices::instance().reset();
    ManagerWorld w;
    folder.write("sd45.kv7", game::SaveDocument::write(*recordFrom("<NumberOfDeaths>1</NumberOfDeaths><NumberOfKills>30</NumberOfKills>"),
                                                         game::SaveEncoding::Utf16BigEndian));
    ASSERT_TRUE(w.gm->LoadData());
    std::vector<std::string> unlocked;
    // The vector's address serves as the listener's key. The listener writes into this local
    // vector, so it must be removed before the test ends; the assertion that could leave the test
    // early comes before it is added.
    game::achievementUnlocked().add(&unlocked, [&](const game::Achievement& a) { unlocked.emplace_back(a.name); });
    w.gm->UpdateAchievements();
    w.gm->UpdateAchievements();
    game::achievementUnlocked().remove(&unlocked);
    EXPECT_EQ(unlocked, std::vector<std::string>{"Tactician"});
}

// A report file that cannot be read (too large, not a regular file) is kept aside and
// said before the next unlock writes the reports anew; it is not silently replaced.
TEST(Achievements, AnUnreadableReportFileIsKeptAsideAndLogged) {
    // Opening a fifo for reading normally waits for a writer, so a plain attempt to read it could
    // hang the test. The other kind is a regular file one byte over the size limit.
    for (const char* kind : {"fifo", "too large"}) {
        SCOPED_TRACE(kind);
        TempDataFolder folder;
        // The folder must exist before mkfifo can create an entry in it.
        std::filesystem::create_directories(folder.path);
        if (std::string(kind) == "fifo") {
            ASSERT_EQ(::mkfifo(folder.file("achievements.txt").c_str(), 0600), 0);
        } else {
            folder.write("achievements.txt", "older\t100\n");
            std::filesystem::resize_file(folder.file("achievements.txt"), game::SaveDocument::kMaxFileSize + 1);
        }
        LogCapture log;
        game::GameServices::instance().reportProgress("newbie", 100.0, {});
        // The new file holds only the new report; the "older" entry is not carried over.
        EXPECT_EQ(folder.read("achievements.txt"), "newbie\t100\n");
        // The end of the kept file's name is not fixed here, so both the count and the log check
        // compare only the beginning.
        int kept = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder.path))
            kept += e.path().filename().string().rfind("achievements.txt.damaged-", 0) == 0;
        EXPECT_EQ(kept, 1);
        bool said = false;
        for (const auto& l : log.lines) said = said || l.rfind("Unreadable achievement report \"" + folder.file("achievements.txt") + "\" kept as ", 0) == 0;
        EXPECT_TRUE(said);
    }
}
