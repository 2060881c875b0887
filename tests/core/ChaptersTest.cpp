// The chapter file: what it gives, and how a mistake in it is named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"

using namespace coretest;

// readChapters gets the text, the name to use in messages and a list that collects the errors.
// Comments in the text are allowed, and the keys must be spelled exactly as here, since an unknown
// field is an error.
TEST(Chapters, TheFileGivesEachChapterItsScenesLevelsAndTexts) {
    std::vector<std::string> errors;
    const GameManager::ChapterTable t = GameManager::readChapters(R"(// a comment
        {"chapters": [
          {"ScaneName": "Level0", "ScreencaverName": "Screensaver0", "MaxLevels": 5, "Name": "N1", "Discription": "D1"},
          {"ScaneName": "Level9", "MaxLevels": 2, "Name": "N2", "Discription": "D2"}
        ]})",
                                                                  "chapters.json", errors);
    // The message is built only when the check fails, and then the list has a first entry.
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].ScaneName, "Level0");
    EXPECT_EQ(t[0].ScreencaverName, "Screensaver0");
    EXPECT_EQ(t[0].MaxLevels, 5);
    EXPECT_EQ(t[0].Name, "N1");
    EXPECT_EQ(t[0].Discription, "D1");
    EXPECT_EQ(t[1].ScreencaverName, "") << "a chapter without an intro starts at its level scene";
    EXPECT_EQ(t[1].MaxLevels, 2);
}

TEST(Chapters, AMistakeIsNamedWithTheFileTheChapterAndTheFieldAndGivesNoTable) {
    // A chapter complete but for MaxLevels, so each case can add a right value, a wrong one or
    // none. It also has no ScreencaverName, which is not reported because that field is optional.
    const std::string good = R"("ScaneName": "Level0", "Name": "N", "Discription": "D")";
    // Chapters are counted from 1 in the messages, so the 7 in second place is "chapter 2".
    // Several mistakes in one chapter are all listed instead of stopping at the first.
    struct Case {
        std::string text;
        std::vector<std::string> want;
    } cases[] = {
        {"{\"chapters\": [", {"chapters.json: not valid JSON: "}},
        {"{\"chapters\": []}", {"chapters.json: expected {\"chapters\": [CHAPTER, ...]} with at least one chapter"}},
        {"[1]", {"chapters.json: expected {\"chapters\": [CHAPTER, ...]} with at least one chapter"}},
        {"{\"chapters\": [{" + good + ", \"MaxLevels\": 3}, 7]}",
         {"chapters.json: chapter 2: expected an object of fields, got 7"}},
        {"{\"chapters\": [{" + good + "}]}", {"chapters.json: chapter 1, field \"MaxLevels\": missing"}},
        {"{\"chapters\": [{" + good + ", \"MaxLevels\": 0}]}",
         {"chapters.json: chapter 1, field \"MaxLevels\": expected a whole number from 1 to 1000, got 0"}},
        {"{\"chapters\": [{" + good + ", \"MaxLevels\": \"5\"}]}",
         {"chapters.json: chapter 1, field \"MaxLevels\": expected a whole number from 1 to 1000, got \"5\""}},
        {R"({"chapters": [{"ScaneName": "", "Name": 3, "MaxLevels": 1, "Discription": "D", "Levels": 4}]})",
         {"chapters.json: chapter 1, field \"ScaneName\": expected a non-empty text, got \"\"",
          "chapters.json: chapter 1, field \"Name\": expected a non-empty text, got 3",
          "chapters.json: chapter 1: unknown field \"Levels\""}},
        {R"({"chapters": [{"ScaneName": "Level0", "MaxLevels": 1, "Name": "N", "ScreencaverName": null}]})",
         {"chapters.json: chapter 1, field \"ScreencaverName\": expected a text, got null",
          "chapters.json: chapter 1, field \"Discription\": missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> errors;
        // One mistake empties the whole table: the case with the 7 loses its valid first chapter
        // too.
        EXPECT_TRUE(GameManager::readChapters(c.text, "chapters.json", errors).empty());
        // Equal sizes are required before the loop below indexes both lists.
        ASSERT_EQ(errors.size(), c.want.size());
        // Only the beginning is compared, because the JSON error goes on with details that are not
        // fixed here.
        for (std::size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(errors[i].rfind(c.want[i], 0), 0u) << errors[i];
    }
}
