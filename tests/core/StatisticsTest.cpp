// The record's statistics: the best result of each level, the days achievements were
// earned and their progress, and how the newer members live in the save document.
#include <gtest/gtest.h>

#include <regex>

#include "CoreFixture.h"
#include "core/Achievements.h"
#include "core/SaveDocument.h"

using namespace coretest;
using game::SaveDocument;
using game::SaveEncoding;

namespace {

// The third file's UTF-8 has no byte order mark, which the reader needs to tell it from UTF-16.
std::shared_ptr<Data> readBack(const std::string& bytes, SaveEncoding e) {
    return SaveDocument::readRecord(e == SaveEncoding::Utf8 ? "\xEF\xBB\xBF" + bytes : bytes);
}

// Looks the achievement up by its exact name. An unknown name throws, so a misspelt row in a
// test's table fails that test instead of comparing against some other achievement.
const game::Achievement& achievement(const std::string& name) {
    for (const auto& a : game::achievementTable())
        if (name == a.name) return a;
    throw std::runtime_error("no achievement " + name);
}

}  // namespace

// Each case starts from a fresh record holding one win of 60 seconds and 300 points, then wins the
// same level again. Time and score are judged separately, and only a strictly better value counts:
// 301 points beat 300, while an equal time and score beat nothing.
TEST(Statistics, AWinKeepsTheFasterTimeAndTheHigherScoreApart) {
    struct Case {
        const char* what;
        float seconds;
        int score;
        bool timeBeaten, scoreBeaten;
        // The best values expected after both wins. They may come from different wins: 45 seconds
        // with 100 points leaves 45 and 300, the time of the second win beside the score of the
        // first.
        float bestSeconds;
        int bestScore;
    } cases[] = {
        {"slower and poorer", 90, 100, false, false, 60, 300},
        {"faster only", 45, 100, true, false, 45, 300},
        {"richer only", 90, 450, false, true, 60, 450},
        {"both", 30, 301, true, true, 30, 301},
        {"equal to both", 60, 300, false, false, 60, 300},
    };
    for (const Case& c : cases) {
        Data d;
        const auto first = d.AddLevelWon(1, 4, 60, 300);
        EXPECT_TRUE(first.first);
        EXPECT_FALSE(first.timeBeaten || first.scoreBeaten) << "a first win beats no record";
        const auto r = d.AddLevelWon(1, 4, c.seconds, c.score);
        EXPECT_FALSE(r.first) << c.what;
        EXPECT_EQ(r.timeBeaten, c.timeBeaten) << c.what;
        EXPECT_EQ(r.scoreBeaten, c.scoreBeaten) << c.what;
        // The result carries the best as it stood before this win, so it is 60 and 300 in every
        // case, even where the stored best has already moved on.
        EXPECT_EQ(r.before, (Data::LevelBest{1, 4, 60, 300})) << c.what;
        EXPECT_EQ(*d.BestResult(1, 4), (Data::LevelBest{1, 4, c.bestSeconds, c.bestScore})) << c.what;
        // Wins are counted, not distinct levels: the same level won twice gives 2.
        EXPECT_EQ(d.NumberOfLevelsWon, 2) << c.what;
        EXPECT_EQ(d.BestResult(1, 3), nullptr) << "another level keeps its own record";
    }
    // Compared plainly, 0 seconds would be faster than any real win and could never be replaced.
    // The win of 50 seconds has to take its place.
    Data damaged;  // a best time of 0 from a damaged save is no time to beat
    damaged.BestResults.push_back({0, 0, 0, 10});
    EXPECT_TRUE(damaged.AddLevelWon(0, 0, 50, 5).timeBeaten);
    EXPECT_FLOAT_EQ(damaged.BestResult(0, 0)->seconds, 50);
}

TEST(Statistics, NewMembersRoundTripAndAnOlderSaveReadsThemAsZero) {
    Data d;
    d.NumberOfShots = 1200;
    d.NumberOfHits = 345;
    d.NumberOfLevelsWon = 7;
    // Both times are exact in binary (41.25 and 301.5), so the comparison after the trip through
    // text does not hang on rounding.
    d.BestResults = {{0, 0, 41.25f, 380}, {2, 14, 301.5f, 2100}};
    // The second entry has an empty day and must come back as an entry, not vanish: an earned
    // achievement with no known day differs from one not earned.
    d.AchievementDays = {{"Newbie", "2027-01-03"}, {"Chapter 1 - Escape", ""}};
    d.FullScreen = true;
    d.SeasonChoice = "winter";
    for (SaveEncoding e : {SaveEncoding::Utf16BigEndian, SaveEncoding::Utf8}) {
        const auto back = readBack(SaveDocument::write(d, e), e);
        EXPECT_EQ(back->NumberOfShots, 1200);
        EXPECT_EQ(back->NumberOfHits, 345);
        EXPECT_EQ(back->NumberOfLevelsWon, 7);
        EXPECT_EQ(back->BestResults, d.BestResults);
        EXPECT_EQ(back->AchievementDays, d.AchievementDays);
        EXPECT_TRUE(back->FullScreen);
        EXPECT_EQ(back->SeasonChoice, "winter");
    }
    // The newer members follow the older ones, after activeLevel.
    const std::string text = SaveDocument::write(d, SaveEncoding::Utf8);
    EXPECT_LT(text.find("<activeLevel>"), text.find("<NumberOfShots>"));

    // A save of the build before them: every member reads as before, the new ones as zero.
    Data old;
    old.NewData();
    old.NumberOfDamage = 77;
    std::string bytes = SaveDocument::write(old, SaveEncoding::Utf8);
    // Members at their default are left out of the text, which is what lets this document stand in
    // for a save that never knew them.
    EXPECT_EQ(bytes.find("NumberOfShots"), std::string::npos) << "defaults are not written";
    const auto read = readBack(bytes, SaveEncoding::Utf8);
    EXPECT_EQ(read->NumberOfShots, 0);
    EXPECT_EQ(read->NumberOfLevelsWon, 0);
    EXPECT_TRUE(read->BestResults.empty());
    EXPECT_TRUE(read->AchievementDays.empty());
    EXPECT_FALSE(read->FullScreen);
    EXPECT_EQ(read->SeasonChoice, "");
    EXPECT_EQ(SaveDocument::write(*read, SaveEncoding::Utf8), bytes) << "and it writes back the same";
}

// The strict reader refuses the whole document over one bad number. The field by field reader
// drops only the entry that holds it, keeps the entry and the member after it, and reports what it
// dropped.
TEST(Statistics, ABrokenBestResultIsLeftOutAndNamedFieldByField) {
    const std::string doc =
        "\xEF\xBB\xBF<Data><BestResults>"
        "<LevelBest><chapter>0</chapter><level>1</level><seconds>fast</seconds><score>5</score></LevelBest>"
        "<LevelBest><chapter>1</chapter><level>2</level><seconds>80</seconds><score>90</score></LevelBest>"
        "</BestResults><NumberOfShots>12</NumberOfShots></Data>";
    EXPECT_THROW(SaveDocument::read(doc), game::SaveError);
    std::vector<std::string> problems;
    const auto d = SaveDocument::readFieldByField(doc, problems);
    // Must hold before the entry is indexed below. The surviving entry moves up to index 0,
    // whereas the problem text counts positions in the document, where item 0 is the broken one.
    ASSERT_EQ(d->BestResults.size(), 1u);
    EXPECT_EQ(d->BestResults[0], (Data::LevelBest{1, 2, 80, 90}));
    EXPECT_EQ(d->NumberOfShots, 12);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("<BestResults> item 0"), std::string::npos) << problems[0];
}

// Chapters count from 0 in the record but from 1 in the achievement names. With activeChapter 1
// and activeLevel 6, Chapter 1 is already behind the player and shows its full 5, Chapter 2 shows
// 6. A count past the goal is cut to it, as 5000 kills to 2000.
TEST(Statistics, ProgressCountsTowardTheGoalAndStopsThere) {
    struct Case {
        const char* members;
        const char* achievement;
        int progress;
    } cases[] = {
        {"<NumberOfKills>60</NumberOfKills>", "Indestructible", 60},
        {"<NumberOfKills>5000</NumberOfKills>", "Killer", 2000},
        {"<NumberOfDeaths>-3</NumberOfDeaths>", "Expert", 0},  // a damaged count shows no progress
        {"<activeChapter>0</activeChapter><activeLevel>3</activeLevel>", "Chapter 1 - Escape", 3},
        {"<activeChapter>0</activeChapter><activeLevel>3</activeLevel>", "Chapter 2 - Tremors", 0},
        {"<activeChapter>1</activeChapter><activeLevel>6</activeLevel>", "Chapter 1 - Escape", 5},
        {"<activeChapter>1</activeChapter><activeLevel>6</activeLevel>", "Chapter 2 - Tremors", 6},
        {"<activeChapter>3</activeChapter>", "Chapter 3 - Sweet Home", 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::achievementProgress(achievement(c.achievement), *recordFrom(c.members)), c.progress)
            << c.members << " " << c.achievement;
}

// The check keeps the day an achievement is first earned; a loaded save's achievements
// earned before days were kept get an empty day, which the check leaves alone.
TEST(Statistics, TheDayAnAchievementIsEarnedIsKeptOnce) {
    TempDataFolder folder;
    ManagerWorld w;
    folder.write("sd45.kv7", SaveDocument::write(*recordFrom("<NumberOfDeaths>1</NumberOfDeaths>"
                                                             "<NumberOfKills>24</NumberOfKills>"),
                                                 SaveEncoding::Utf16BigEndian));
    ASSERT_TRUE(w.gm->LoadData());
    Data& d = w.gm->data();
    // A null pointer means the achievement is not earned; a pointer to an empty string means it is
    // earned on an unknown day. Hence the null check before the value is read.
    ASSERT_NE(d.AchievementDate("Newbie"), nullptr);
    EXPECT_EQ(*d.AchievementDate("Newbie"), "") << "earned before the record kept days";
    EXPECT_EQ(d.AchievementDate("Tactician"), nullptr);

    d.AddNumberOfKills();  // 25: Tactician
    w.gm->UpdateAchievements();
    ASSERT_NE(d.AchievementDate("Tactician"), nullptr);
    const std::string day = *d.AchievementDate("Tactician");
    EXPECT_TRUE(std::regex_match(day, std::regex(R"(\d{4}-\d{2}-\d{2})"))) << day;
    EXPECT_EQ(day, game::achievementToday());
    EXPECT_EQ(*d.AchievementDate("Newbie"), "") << "an earlier day stays";
    // Nothing new is earned between the two checks, so the second must add no entry: Newbie and
    // Tactician remain the only two.
    w.gm->UpdateAchievements();
    EXPECT_EQ(d.AchievementDays.size(), 2u) << "each achievement once";
}
