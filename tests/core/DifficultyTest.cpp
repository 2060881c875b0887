// The difficulties: the factor file's rules and its messages, what the factors make of
// a level's numbers, the difficulty in the save document, and New game's choice.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/Difficulty.h"
#include "core/SaveDocument.h"
#include "engine/core/Assets.h"

using namespace coretest;
using game::Difficulty;
using game::DifficultyDataError;
using game::SaveDocument;
using game::SaveEncoding;
namespace difficulty = game::difficulty;

namespace {

// Normal has every factor at 1, so it leaves a level's numbers alone. Easy and Hard differ from it
// in each factor, which shows when a wrong row is used.
const char* kGood = R"(// comments are allowed
{
  "Easy": {"enemyHealth": 0.5, "enemyDamage": 0.5, "enemyFireRate": 0.8, "drops": 2},
  "Normal": {"enemyHealth": 1, "enemyDamage": 1, "enemyFireRate": 1, "drops": 1},
  "Hard": {"enemyHealth": 1.5, "enemyDamage": 2, "enemyFireRate": 1.25, "drops": 0.5}
})";

// Puts the table back to every factor 1 at the end of a test.
struct TableGuard {
    // The table is shared by the whole program, so factors left behind would change the results of
    // later tests. A destructor does this even when a failed assertion leaves the test early.
    ~TableGuard() { difficulty::setTable(difficulty::Table{}); }
};

}  // namespace

TEST(Difficulty, TheFileGivesThreeRowsOfFactorsAndAWrongOneNamesFileRowAndField) {
    // Parsing returns a table with the rows in the order Easy, Normal, Hard, whatever is in use at
    // the time; setTable puts one in use.
    const difficulty::Table t = difficulty::parse(kGood, "d.json");
    EXPECT_EQ(t[0], (game::DifficultyFactors{0.5f, 0.5f, 0.8f, 2}));
    EXPECT_EQ(t[1], game::DifficultyFactors{});
    EXPECT_EQ(t[2], (game::DifficultyFactors{1.5f, 2, 1.25f, 0.5f}));

    const std::string easy = R"("Easy": {"enemyHealth": 0.5, "enemyDamage": 0.5, "enemyFireRate": 0.8, "drops": 2})";
    const std::string normal = R"("Normal": {"enemyHealth": 1, "enemyDamage": 1, "enemyFireRate": 1, "drops": 1})";
    // Left open after the fire rate, so that each case can finish the Hard row with its own
    // "drops" value or an extra field.
    const std::string hardStart = R"("Hard": {"enemyHealth": 1.5, "enemyDamage": 2, "enemyFireRate": 1.25, )";
    // Together the cases show the range of a factor: above 0 and at most 10, so 0, -1 and 11 are
    // refused. Rows and fields are strict both ways, as a missing one and an unknown one are each
    // an error.
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"{", "d.json: (document): not valid JSON"},
        {"[1, 2, 3]", "d.json: (document): expected an object"},
        {"{" + easy + "," + normal + "}", "d.json: Hard: the row is missing"},
        {"{" + easy + "," + normal + "," + hardStart + R"("drops": 0.5}, "Nightmare": {}})", "d.json: Nightmare: unknown row"},
        {"{" + easy + "," + normal + R"(, "Hard": 3})", "d.json: Hard: expected an object of factors"},
        {"{" + easy + "," + normal + R"(, "Hard": {"enemyHealth": 1.5, "enemyDamage": 2, "enemyFireRate": 1.25}})",
         "d.json: Hard: drops: the field is missing"},
        {"{" + easy + "," + normal + "," + hardStart + R"("drops": "few"}})", "d.json: Hard: drops: expected a number, got \"few\""},
        {"{" + easy + "," + normal + "," + hardStart + R"("drops": 0}})", "d.json: Hard: drops: expected a factor above 0"},
        {"{" + easy + "," + normal + "," + hardStart + R"("drops": -1}})", "d.json: Hard: drops: expected a factor above 0"},
        {"{" + easy + "," + normal + "," + hardStart + R"("drops": 11}})", "at most 10, got 11"},
        {"{" + easy + "," + normal + "," + hardStart + R"("drops": 1, "speed": 2}})", "d.json: Hard: speed: unknown field"},
    };
    for (const Case& c : cases) {
        try {
            difficulty::parse(c.text, "d.json");
            // Reached only when the faulty text was accepted without an exception.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const DifficultyDataError& e) {
            // The expected text may stand anywhere in the message, so that further details around
            // it do not matter.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A file that cannot be opened gives the same exception type as one with wrong content.
    EXPECT_THROW(difficulty::load("/nonexistent/difficulty.json"), DifficultyDataError);
}

// The shipped rows make Easy gentler and Hard harsher than Normal in every factor.
TEST(Difficulty, TheShippedFileRampsFromEasyToHard) {
    TableGuard guard;
    // Unlike parsing, loading puts the table in use, which is why the guard is needed and the
    // factors can be read back below.
    difficulty::load(engine::Assets::path("difficulty.json"));
    const auto& e = difficulty::factors(Difficulty::Easy);
    const auto& n = difficulty::factors(Difficulty::Normal);
    const auto& h = difficulty::factors(Difficulty::Hard);
    // Health and damage must rise strictly from row to row. For fire rate and drops equal values
    // also pass, and drops run the other way, with the most on Easy.
    EXPECT_LT(e.enemyHealth, n.enemyHealth);
    EXPECT_LT(n.enemyHealth, h.enemyHealth);
    EXPECT_LT(e.enemyDamage, n.enemyDamage);
    EXPECT_LT(n.enemyDamage, h.enemyDamage);
    EXPECT_LE(e.enemyFireRate, n.enemyFireRate);
    EXPECT_LE(n.enemyFireRate, h.enemyFireRate);
    EXPECT_GE(e.drops, n.drops);
    EXPECT_GE(n.drops, h.drops);
}

TEST(Difficulty, TheRecordsDifficultyScalesHealthDamageBurstsAndDrops) {
    TableGuard guard;
    // Known factors are put in use, so the numbers below do not depend on the shipped file.
    difficulty::setTable(difficulty::parse(kGood, "d.json"));
    TempDataFolder folder;
    ManagerWorld w;
    GameManager& gm = *w.gm;
    EXPECT_EQ(difficulty::enemyHealth(45), 45) << "Normal changes nothing";
    // The functions follow the manager's current record, so setting this field is enough and
    // nothing has to be applied afterwards.
    gm.data().difficulty = Difficulty::Easy;
    EXPECT_EQ(difficulty::current(), Difficulty::Easy);
    EXPECT_EQ(difficulty::enemyHealth(45), 23);  // 22.5 rounds up
    EXPECT_EQ(difficulty::enemyHealth(1), 1) << "an enemy keeps at least one hit point";
    // 1 times 0.5 would be half a point, so the lower bound of 1 applies.
    EXPECT_EQ(difficulty::damageToShip(1), 1) << "a blow takes at least one";
    EXPECT_EQ(difficulty::damageToShip(0), 0) << "and none that took none";
    // Pauses are divided by their factor, so a higher rate means a shorter wait: 2 / 0.8 is 2.5 on
    // Easy, and 2 / 1.25 is 1.6 on Hard. Drops work the same way, with 12 / 2 giving 6 and 12 /
    // 0.5 giving 24.
    EXPECT_FLOAT_EQ(difficulty::burstPause(2), 2.5f);
    EXPECT_FLOAT_EQ(difficulty::dropPause(12), 6);
    gm.data().difficulty = Difficulty::Hard;
    // 45 times 1.5 is 67.5, which rounds up like the value on Easy.
    EXPECT_EQ(difficulty::enemyHealth(45), 68);
    EXPECT_EQ(difficulty::damageToShip(7), 14);
    EXPECT_FLOAT_EQ(difficulty::burstPause(2), 1.6f);
    EXPECT_FLOAT_EQ(difficulty::dropPause(12), 24);
}

TEST(Difficulty, IsSavedOnlyWhenNotNormalAndAWrongNameIsNamedFieldByField) {
    for (Difficulty d : {Difficulty::Easy, Difficulty::Hard}) {
        Data record;
        record.NewData();
        record.difficulty = d;
        for (SaveEncoding e : {SaveEncoding::Utf16BigEndian, SaveEncoding::Utf8}) {
            const std::string bytes = SaveDocument::write(record, e);
            // The UTF-8 text is written without a byte order mark, so the test puts one in front
            // before reading. The UTF-16 bytes are read just as they were written.
            const auto back = SaveDocument::readRecord(e == SaveEncoding::Utf8 ? "\xEF\xBB\xBF" + bytes : bytes);
            EXPECT_EQ(back->difficulty, d);
        }
    }
    // A save without it (every save before the choice) is a Normal game and writes back the same.
    Data old;
    old.NewData();
    const std::string bytes = SaveDocument::write(old, SaveEncoding::Utf8);
    EXPECT_EQ(bytes.find("Difficulty"), std::string::npos);
    const auto read = SaveDocument::readRecord("\xEF\xBB\xBF" + bytes);
    EXPECT_EQ(read->difficulty, Difficulty::Normal);
    // Writing, reading and writing again gives identical bytes, so a Normal game's save does not
    // change by passing through the reader.
    EXPECT_EQ(SaveDocument::write(*read, SaveEncoding::Utf8), bytes);

    const std::string wrong = "\xEF\xBB\xBF<Data><Difficulty>Insane</Difficulty><NumberOfShots>3</NumberOfShots></Data>";
    std::vector<std::string> problems;
    // This reader does not give up on a bad value: the field falls back to Normal and the mistake
    // is added to the list of problems.
    const auto d = SaveDocument::readFieldByField(wrong, problems);
    EXPECT_EQ(d->difficulty, Difficulty::Normal);
    EXPECT_EQ(d->NumberOfShots, 3) << "the rest of the record reads";
    // Stops the test before problems[0] is read from an empty list.
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("<Difficulty> is not Easy, Normal or Hard: \"Insane\""), std::string::npos)
        << problems[0];
}

TEST(Difficulty, NewGameTakesTheChosenOneOrKeepsTheRecords) {
    TempDataFolder folder;
    ManagerWorld w;
    GameManager& gm = *w.gm;
    // Hard is used because it is not the default: a new game that lost the choice would come out
    // as Normal and be noticed.
    gm.data().difficulty = Difficulty::Hard;
    gm.NewGame();
    EXPECT_EQ(gm.data().difficulty, Difficulty::Hard) << "kept without a choice";
    gm.NewGame(Difficulty::Easy);
    EXPECT_EQ(gm.data().difficulty, Difficulty::Easy);
    // Changes the difficulty of the current record without starting a new game.
    gm.SetDifficulty(Difficulty::Normal);
    EXPECT_EQ(gm.data().difficulty, Difficulty::Normal);
}
