// The progress record: a new game, score and experience rules, chapters and levels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "CoreFixture.h"
#include "core/SaveDocument.h"
#include "core/Services.h"
#include "engine/l10n/Localization.h"

using namespace coretest;

TEST(Record, FreshRecordStartsANewGame) {
    // The capture comes first because the new-game line is logged while freshRecord builds the
    // record.
    LogCapture log;
    auto d = freshRecord();
    EXPECT_EQ(d->PlayerLevel(), 1);
    EXPECT_EQ(d->PlayerExperience(), 0);
    EXPECT_EQ(d->NextPlayerExperience(), 800);
    EXPECT_EQ(d->PlayerHealth(), 100);
    EXPECT_EQ(d->PlayerScore(), 100);
    EXPECT_EQ(d->NumberOfVisits(), 1);
    EXPECT_EQ(d->NamePlayer, "CONVICT 07");
    EXPECT_EQ(d->SoundVolume, 0.5f);
    EXPECT_EQ(game::services::listenerVolume(), 0.5f);
    EXPECT_EQ(d->activeChapter(), 0);
    EXPECT_EQ(d->activeLevel(), 0);
    EXPECT_TRUE(d->Help());
    EXPECT_TRUE(log.has("//НОВЫ СТАНДАРТЫНЕ ДАННЫЕ..."));
}

TEST(Record, NewDataDropsInventoryListenersAndRaisesDataUploaded) {
    auto d = freshRecord();
    int items = 0, uploaded = 0;
    d->uploadedItems.add(&items, [&] { ++items; });
    d->dataUploaded.add(&uploaded, [&] { ++uploaded; });
    // The two notifications are treated differently: dataUploaded keeps its listener and calls it
    // once, while uploadedItems loses its own. The purchase that follows would otherwise reach the
    // items counter.
    d->NewData();
    EXPECT_EQ(uploaded, 1);
    d->BuyItem(find(d->GetItemsStoreBonuses(), "Shield"));
    EXPECT_EQ(items, 0) << "NewData removes every inventory listener";
}

TEST(Record, ScoreAwardsOfThreeHundredFiftyOrMoreAreDropped) {
    // The limit applies to the award and not to the total: 349 gives 449, while 350 leaves the
    // score at 100. Negative amounts pass whatever their size, because purchases are paid through
    // the same call.
    struct Case {
        int start, award, expected;
    } cases[] = {
        {100, 349, 449},
        {100, 350, 100},
        {100, 10000, 100},
        {100, -1000, -900},  // prices always apply, there is no lower bound
        {std::numeric_limits<int>::max(), 1, std::numeric_limits<int>::max()},  // saturates, never wraps
    };
    for (const Case& c : cases) {
        auto d = recordFrom("<PlayerScore>" + std::to_string(c.start) + "</PlayerScore>");
        d->SetPlayerScore(c.award);
        EXPECT_EQ(d->PlayerScore(), c.expected) << c.start << " + " << c.award;
    }
}

TEST(Record, ExperienceLevelsUpAndRaisesHealth) {
    struct Case {
        int level, experience, next, added;
        int wantLevel, wantExperience, wantNext, wantHealth;
    } cases[] = {
        {1, 700, 800, 150, 2, 50, 1200, 140},
        {1, 0, 800, 2500, 3, 500, 1600, 160},  // 800 then 1200 subtracted
        {1, 0, 800, 800, 2, 0, 1200, 140},
        {1, 100, 800, 0, 1, 100, 800, 100},    // below the threshold: nothing, not even health
        {1, 900, 800, 0, 2, 100, 1200, 140},   // a pending level-up applies with 0
    };
    for (const Case& c : cases) {
        auto d = freshRecord();
        // Reach the starting point through the public operations of a save file.
        auto r = recordFrom("<PlayerLevel>" + std::to_string(c.level) + "</PlayerLevel><PlayerExperience>" +
                            std::to_string(c.experience) + "</PlayerExperience><NextPlayerExperience>" +
                            std::to_string(c.next) + "</NextPlayerExperience><PlayerHealth>100</PlayerHealth>");
        // For the second case, 2500 - 800 leaves 1700 and 1700 - 1200 leaves 500, which is below
        // the new threshold of 1600, so it stops at level 3. Health ends at 160, which is 20 times
        // the level reached on top of 100; level 2 gives 140 in the same way.
        r->SetPlayerExperience(c.added);
        EXPECT_EQ(r->PlayerLevel(), c.wantLevel) << c.experience << " + " << c.added;
        EXPECT_EQ(r->PlayerExperience(), c.wantExperience) << c.experience << " + " << c.added;
        EXPECT_EQ(r->NextPlayerExperience(), c.wantNext) << c.experience << " + " << c.added;
        EXPECT_EQ(r->PlayerHealth(), c.wantHealth) << c.experience << " + " << c.added;
    }
}

TEST(Record, DamagedLevelsNeitherHangNorOverflow) {
    // A negative level or a huge experience from a damaged save.
    const char* docs[] = {
        "<PlayerLevel>-2147483648</PlayerLevel><PlayerExperience>0</PlayerExperience>"
        "<NextPlayerExperience>-5</NextPlayerExperience>",
        "<PlayerLevel>2147483647</PlayerLevel><PlayerExperience>2147483647</PlayerExperience>"
        "<NextPlayerExperience>0</NextPlayerExperience>",
        "<PlayerLevel>0</PlayerLevel><PlayerExperience>2147483647</PlayerExperience>"
        "<NextPlayerExperience>1</NextPlayerExperience>",
    };
    for (const char* doc : docs) {
        auto r = recordFrom(doc);
        // Adding the largest int to an equally large saved value would overflow in plain int
        // arithmetic, and subtracting a threshold of 0 or -5 would never bring the experience
        // down. The checks are therefore ranges that must hold for any repaired record, not exact
        // values.
        r->SetPlayerExperience(std::numeric_limits<int>::max());
        EXPECT_GE(r->PlayerLevel(), 1) << doc;
        EXPECT_GE(r->PlayerExperience(), 0) << doc;
        EXPECT_LE(r->PlayerExperience(), r->NextPlayerExperience()) << doc;  // equal only when saturated
        EXPECT_GT(r->PlayerHealth(), 100) << doc;
    }
}

TEST(Record, NextLevelWalksTheChaptersAndStopsWhenFinished) {
    struct Case {
        int steps, wantChapter, wantLevel;
        bool finished;
    } cases[] = {
        {4, 0, 4, false},
        {5, 1, 0, false},            // chapter 0 has 5 levels
        {5 + 10, 2, 0, false},       // chapter 1 has 10
        {5 + 10 + 14, 2, 14, false},
        {30, 3, 0, true},            // after the last level of the third chapter
        {40, 3, 0, true},            // further calls change nothing
    };
    for (const Case& c : cases) {
        auto d = freshRecord();
        // The three chapters have 5, 10 and 15 levels, so 29 steps reach the last level and the
        // 30th finishes the game. Chapter 3 lies past the table and marks that state, so further
        // steps must leave it alone.
        for (int i = 0; i < c.steps; ++i) d->NextLevel();
        EXPECT_EQ(d->activeChapter(), c.wantChapter) << c.steps;
        EXPECT_EQ(d->activeLevel(), c.wantLevel) << c.steps;
        EXPECT_EQ(d->FinishGame(), c.finished) << c.steps;
    }
}

// Today's three chapters and a fourth one after them, as a chapter file could add it.
GameManager::ChapterTable fourChapters() {
    GameManager::ChapterTable t = GameManager::defaultChapters();
    t.emplace_back(4, "Level0", "Screensaver0");
    t.back().Name = "Chapter 1 Name";
    t.back().Discription = "Chapter 1 Discription";
    return t;
}

// "The game is finished" is kept in the record. A save of before (no <GameFinished>) means
// what it meant with three chapters, also once a fourth exists; the element is written only
// where such a reading would be wrong, so that a three-chapter save stays byte for byte.
TEST(Record, TheFinishedGameIsKeptAndOlderSavesReadAsTheyDid) {
    struct Case {
        const char* what;
        bool fourth;              // the game has a fourth chapter
        const char* saved;        // the members of an older save; null: play `steps` from a new game
        int steps;
        bool finished;            // read back (or after the steps)
        const char* written;      // the <GameFinished> a save of it writes, or null for none
    } cases[] = {
        {"an older save after the war", false, "<activeChapter>3</activeChapter>", 0, true, nullptr},
        {"an older save in the last chapter", false, "<activeChapter>2</activeChapter><activeLevel>14</activeLevel>",
         0, false, nullptr},
        {"the same older save after the war, with a fourth chapter", true, "<activeChapter>3</activeChapter>", 0, true,
         nullptr},
        {"three chapters played out", false, nullptr, 30, true, nullptr},
        {"into the fourth chapter", true, nullptr, 30, false, "<GameFinished>false</GameFinished>"},
        {"the fourth played out too", true, nullptr, 34, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManagerWorld w;
        if (c.fourth) w.gm->setChapters(fourChapters());
        std::shared_ptr<Data> d = c.saved ? recordFrom(c.saved) : freshRecord();
        for (int i = 0; i < c.steps; ++i) d->NextLevel();
        EXPECT_EQ(d->FinishGame(), c.finished);
        const std::string doc = game::SaveDocument::write(*d, game::SaveEncoding::Utf8);
        const auto at = doc.find("<GameFinished>");
        if (c.written) EXPECT_NE(doc.find(c.written), std::string::npos) << doc;
        else EXPECT_EQ(at, std::string::npos) << doc;
        const auto again = game::SaveDocument::read("\xEF\xBB\xBF" + doc);  // a UTF-8 file has its mark
        EXPECT_EQ(again->FinishGame(), c.finished);
        EXPECT_EQ(again->activeChapter(), d->activeChapter());
        if (c.fourth && !c.finished) {
            // The player goes on into the fourth chapter's levels.
            again->NextLevel();
            EXPECT_EQ(again->activeChapter(), 3);
            EXPECT_EQ(again->activeLevel(), 1);
        }
    }
}

TEST(Record, CloneCopiesValuesButSharesListsAndItems) {
    auto d = freshRecord();
    // A clone is a snapshot of the plain values alone. Buying or undressing through the original
    // also changes what the clone's store list shows, so it cannot serve to restore an earlier
    // inventory.
    auto snapshot = d->Clone();
    d->AddNumberOfKills();
    EXPECT_EQ(d->NumberOfKills(), 1);
    EXPECT_EQ(snapshot->NumberOfKills(), 0);
    auto shield = find(d->GetItemsStoreBonuses(), "Shield");
    ASSERT_TRUE(d->BuyItem(shield));
    EXPECT_EQ(find(snapshot->GetItemsStoreBonuses(), "Shield")->Storage(), TypePurchase::NotDressed)
        << "items are shared";
    EXPECT_EQ(snapshot->PlayerScore(), 100) << "values are not";
    d->RemoveItemsDressedCentral();
    EXPECT_EQ(keys(snapshot->GetItemsStoreWeapons()).front(), "Pistol") << "the store list is shared";
}

TEST(Record, ScreenResolutionOutsideTheListDoesNothing) {
    auto d = freshRecord();
    int raised = 0;
    d->newScreenResolution.add(&raised, [&] { ++raised; });
    // Index 0 is refused just like -1 and 5, so valid choices start at 1. The 0 read back below is
    // the untouched starting value, not the first argument taking effect.
    for (int index : {0, -1, 5}) d->SetScreenResolution(index);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(d->ScreenResolutionIndex(), 0);
}

TEST(Record, LanguageFollowsSupportedCodesOnly) {
    LogCapture log;
    engine::Localization texts;  // the game's real tables
    auto d = freshRecord();
    d->SetLanguage("es");
    EXPECT_EQ(d->LanguageName(), "es");
    // The doubled backslash is meant: the logged text holds a backslash and an n as two
    // characters, not a line break.
    EXPECT_TRUE(log.has("New Language: es\\n CurrentlyLoadedCulture: es"));
    d->SetLanguage("klingon");
    EXPECT_EQ(d->LanguageName(), "es") << "an unsupported code is ignored";
    auto r = recordFrom("<LanguageName>xx</LanguageName>");
    // Without an argument SetLanguage applies the code already in the record. Unlike a refused
    // request, which keeps the current language, an unknown saved code has nothing good to keep
    // and gives way to the default.
    r->SetLanguage();
    EXPECT_EQ(r->LanguageName(), game::services::defaultLanguage()) << "an unsupported saved language falls back";
}

TEST(Record, NewDataSpeaksTheSystemLanguageWhenItIsOneOfOurs) {
    engine::Localization texts;  // the game's real tables
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        ::unsetenv(n);
    }
    const struct {
        const char* lang;
        std::string expected;
    } cases[] = {{"es_ES.UTF-8", "es"}, {"ru_RU.UTF-8", "ru"}, {"en_GB.UTF-8", "en"},
                 {"de_DE.UTF-8", game::services::defaultLanguage()}, {"C", game::services::defaultLanguage()}};
    for (const auto& c : cases) {
        ::setenv("LANG", c.lang, 1);
        auto d = freshRecord();
        d->NewData();
        EXPECT_EQ(d->LanguageName(), c.expected) << c.lang;
    }
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) ::setenv(names[i], saved[i]->c_str(), 1);
        else ::unsetenv(names[i]);
    }
}

TEST(Record, HelpSetterRaisesItsNotification) {
    auto d = freshRecord();
    std::vector<bool> seen;
    d->dataHelpd.add(&seen, [&](bool v) { seen.push_back(v); });
    // With an argument Help sets the flag and passes the new value to its listeners. A fresh
    // record starts with true, so both calls are real changes.
    d->Help(false);
    d->Help(true);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}
