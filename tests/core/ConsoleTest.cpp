// The developer console's commands.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/l10n/Localization.h"

using namespace coretest;

TEST(Console, CommandsAndTheirReplies) {
    // A reply repeats the code as typed, then gives the number of arguments and the outcome. Codes
    // are case-sensitive. DONE means only that the command was recognised and its argument could
    // be read: 350 money, language "xx" and scene 99 are all answered with DONE and change
    // nothing. 99999999999 does not fit an int and is therefore reported as not a number.
    struct Case {
        std::string code;
        std::vector<std::string> args;
        std::string reply;
    } cases[] = {
        {"/DATA/ADD/MONEY", {"349"}, "/DATA/ADD/MONEY::ARGS(1)::DONE"},
        {"/DATA/ADD/MONEY", {"350"}, "/DATA/ADD/MONEY::ARGS(1)::DONE"},
        {"/data/add/money", {"1"}, "/data/add/money::ARGS(1)::ERROR: THIS CODE IS NOT..."},
        {"", {}, "::ARGS(0)::ERROR: THIS CODE IS NOT..."},
        {"/DATA/ADD/MONEY", {}, "/DATA/ADD/MONEY::ARGS(0)::ERROR: ARGUMENT MISSING, NOT DONE..."},
        {"/DATA/ADD/MONEY", {"ten"}, "/DATA/ADD/MONEY::ARGS(1)::ERROR: ARGUMENT IS NOT A NUMBER, NOT DONE..."},
        {"/DATA/ADD/EXP", {"99999999999"}, "/DATA/ADD/EXP::ARGS(1)::ERROR: ARGUMENT IS NOT A NUMBER, NOT DONE..."},
        {"/DATA/ADD/LANG", {}, "/DATA/ADD/LANG::ARGS(0)::ERROR: ARGUMENT MISSING, NOT DONE..."},
        {"/DATA/ADD/LANG", {"xx"}, "/DATA/ADD/LANG::ARGS(1)::DONE"},
        {"/LOADING_SCANE", {"99"}, "/LOADING_SCANE::ARGS(1)::DONE"},
        {"/DATA/ADD/LEVEL", {"0"}, "/DATA/ADD/LEVEL::ARGS(1)::DONE"},
    };
    for (const Case& c : cases) {
        TempDataFolder folder;
        ManagerWorld w;
        LogCapture log;
        const int score = w.gm->data().PlayerScore();
        EXPECT_EQ(w.gm->ConsoleCode(c.code, c.args), c.reply);
        if (c.code == "/DATA/ADD/MONEY") {
            // 349 is the largest amount taken; 350 and the failed calls must leave the score as it
            // was.
            EXPECT_EQ(w.gm->data().PlayerScore(), score + (c.args.size() == 1 && c.args[0] == "349" ? 349 : 0));
        }
        // No case may start a scene change or move the progress, not even scene 99 or adding 0
        // levels.
        EXPECT_FALSE(GameManager::LoadingLevel()) << c.code;
        EXPECT_EQ(w.gm->data().activeChapter(), 0);
        EXPECT_EQ(w.gm->data().activeLevel(), 0);
    }
}

TEST(Console, ProgressCommands) {
    TempDataFolder folder;
    ManagerWorld w;
    LogCapture log;
    Data& d = w.gm->data();
    // 800 points are used up exactly by the rise to level 2, so none are left over and the next
    // level asks for 1200.
    w.gm->ConsoleCode("/DATA/ADD/EXP", {"800"});
    EXPECT_EQ(d.PlayerLevel(), 2);
    EXPECT_EQ(d.PlayerExperience(), 0);
    EXPECT_EQ(d.NextPlayerExperience(), 1200);
    EXPECT_EQ(d.PlayerHealth(), 140);

    // The arguments are joined with single spaces. No arguments give an empty name, not the
    // missing argument error of other commands.
    w.gm->ConsoleCode("/DATA/SET/NAME_PLAYER", {"JOHN", "DOE"});
    EXPECT_EQ(d.NamePlayer, "JOHN DOE");
    w.gm->ConsoleCode("/DATA/SET/NAME_PLAYER", {"A", "", "B"});
    EXPECT_EQ(d.NamePlayer, "A  B") << "two spaces typed give an empty argument";
    w.gm->ConsoleCode("/DATA/SET/NAME_PLAYER", {});
    EXPECT_EQ(d.NamePlayer, "");

    // Five levels complete the first chapter, and the level count starts again at 0 in the next.
    w.gm->ConsoleCode("/DATA/ADD/LEVEL", {"5"});
    EXPECT_EQ(d.activeChapter(), 1);
    EXPECT_EQ(d.activeLevel(), 0);
    // The largest int is still a valid number of levels; progress stops at the finished game.
    EXPECT_EQ(w.gm->ConsoleCode("/DATA/ADD/LEVEL", {"2147483647"}), "/DATA/ADD/LEVEL::ARGS(1)::DONE");
    EXPECT_TRUE(d.FinishGame());
}

TEST(Console, LanguageCommand) {
    TempDataFolder folder;
    // The command is not handed this object, but the language it sets must be loaded here as well
    // as stored in the record. An unknown language afterwards leaves the record on "ru".
    engine::Localization texts;
    ManagerWorld w;
    LogCapture log;
    w.gm->ConsoleCode("/DATA/ADD/LANG", {"ru"});
    EXPECT_EQ(w.gm->data().LanguageName(), "ru");
    EXPECT_EQ(texts.loadedLanguage(), "ru");
    w.gm->ConsoleCode("/DATA/ADD/LANG", {"xx"});
    EXPECT_EQ(w.gm->data().LanguageName(), "ru");
}

TEST(Console, ResetThenPauseWritesAFreshRecord) {
    TempDataFolder folder;
    ManagerWorld w;
    w.gm->LoadData();  // nothing is saved before the files are read
    LogCapture log;
    auto old = w.gm->dataPtr();
    int oldListener = 0;
    old->dataSaved.add(&oldListener, [&] { ++oldListener; });
    w.gm->ConsoleCode("/DATA/ADD/MONEY", {"200"});
    // Saves the starting 100 plus the added 200, and calls the listener for the first time.
    w.gm->data().SetData();
    // The reset replaces the record in memory only, so the file still holds 300 until the next
    // save.
    EXPECT_EQ(w.gm->ConsoleCode("/DATA/RELOAD/GAME", {}), "/DATA/RELOAD/GAME::ARGS(0)::DONE");
    EXPECT_NE(w.gm->dataPtr(), old) << "a new record object";
    EXPECT_EQ(game::SaveDocument::read(folder.read("sd45.kv7"))->PlayerScore(), 300) << "nothing saved yet";
    // Pausing the application saves the current record, which is now the fresh one with a score of
    // 100. The old record's listener is not called for it.
    w.h.world().applicationPause(true);
    EXPECT_EQ(game::SaveDocument::read(folder.read("sd45.kv7"))->PlayerScore(), 100);
    EXPECT_EQ(oldListener, 1) << "listeners stay on the old record";
}

TEST(Console, SaveAndSceneCommands) {
    TempDataFolder folder;
    ManagerWorld w;
    auto& scenes = w.h.world().scenes();
    // Scene commands take a position in this list counted from 0, so "2" is Level0.
    scenes.setSceneList({"StartScane", "MainMenu", "Level0"});
    w.gm->LoadData();
    LogCapture log;
    EXPECT_EQ(w.gm->ConsoleCode("/DATA/SET/DATA", {}), "/DATA/SET/DATA::ARGS(0)::DONE");
    EXPECT_TRUE(std::filesystem::exists(folder.file("sd45.kv7")));
    EXPECT_EQ(w.gm->ConsoleCode("/LOADING_SCANE", {"2"}), "/LOADING_SCANE::ARGS(1)::DONE");
    EXPECT_EQ(GameManager::ToNameScane(), "Level0");
    EXPECT_TRUE(log.has("LOADING SCANE: Level0"));
    EXPECT_EQ(w.gm->ConsoleCode("/LOADING_SCANE", {"1"}), "/LOADING_SCANE::ARGS(1)::DONE");
    EXPECT_EQ(GameManager::ToNameScane(), "Level0") << "dropped while a change runs";
    // No frame runs in this test to complete the change, so the flag is cleared by hand. Otherwise
    // the next command would be dropped because of the running change, and the check of -1 would
    // prove nothing.
    GameManager::state(w.h.world()).loadingLevel = false;  // the change is over
    w.gm->ConsoleCode("/LOADING_SCANE", {"-1"});
    EXPECT_FALSE(GameManager::LoadingLevel());
}
