/*
 * Checks the text service against the tables shipped with the game and against small JSON tables
 * written to a temporary folder. A typical test fills a folder, builds a service on it, switches
 * language, then looks at the texts, the listeners called and the log lines. The language asked
 * for and the language loaded are followed separately, since a broken table makes them differ. Log
 * captures have to be in place before the action that logs. The last tests cover the shared
 * instance, language codes taken from the environment and the cut of overlong texts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/l10n/Localization.h"
#include "engine/l10n/TextTable.h"

namespace fs = std::filesystem;
using engine::Localization;
using engine::LogLevel;

namespace {

// A folder of table files written by the test.
class TableFolder {
public:
    // The process id keeps test processes running side by side apart, and the counter keeps
    // folders within one process apart. Clearing the path first removes what an earlier process
    // with the same id may have left, which would otherwise show up as extra tables.
    TableFolder() {
        dir_ = fs::temp_directory_path() / ("l10n-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~TableFolder() { fs::remove_all(dir_); }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read straight after. Writing a name again replaces its content.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    std::string path() const { return dir_.string(); }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

private:
    fs::path dir_;
    static inline int counter_ = 0;
};

// Collects the log lines of one level while it lives.
class LogCapture {
public:
    // Only lines logged after construction are collected, so a capture made after a service misses
    // what that service's constructor reported. The object's address is the listener's key and is
    // held by the callback, so the capture must not be moved.
    explicit LogCapture(LogLevel level) : level_(level) {
        engine::Log::messageReceived().add(this, [this](const std::string& text, LogLevel l) {
            if (l == level_) lines.push_back(text);
        });
    }
    // Without this, the next log message would call a callback whose object is gone.
    ~LogCapture() { engine::Log::messageReceived().remove(this); }
    std::vector<std::string> lines;

private:
    LogLevel level_;
};

// "Only English" is left out of the Russian and Spanish tables on purpose: the missing key test
// depends on that gap.
void writeThree(TableFolder& f) {
    f.write("en.json", R"({"Play": "Play", "Sound": "Sound", "Only English": "English only"})");
    f.write("ru.json", R"({"Play": "Играть", "Sound": "Звук"})");
    f.write("es.json", R"({"Play": "Jugar", "Sound": "Sonido"})");
}

}  // namespace

TEST(Localization, TheShippedTablesCoverEveryEnglishKeyInRussianAndSpanish) {
    Localization l(std::string(GAME_SOURCE_DIR) + "/assets/l10n");
    ASSERT_EQ(l.supportedLanguages(), (std::vector<std::string>{"en", "es", "ru"}));
    EXPECT_EQ(l.defaultLanguage(), "en");
    EXPECT_EQ(l.loadedLanguage(), "en");
    EXPECT_EQ(l.T("sample/Play"), "Play");

    std::vector<std::string> enKeys;
    {
        // Every key the English tables give must exist in the others.
        engine::TextTable en;
        std::string error;
        // English may be spread over several files, "en.json" and any "<name>.en.json", so all of
        // them are loaded into one table to get the full key list.
        for (auto& e : fs::directory_iterator(l.folder())) {
            const std::string name = e.path().filename().string();
            if (name == "en.json" || name.ends_with(".en.json")) {
                ASSERT_TRUE(engine::TextTable::load(e.path().string(), en, error)) << error;
            }
        }
        for (auto& [k, v] : en.texts) enKeys.push_back(k);
    }
    ASSERT_FALSE(enKeys.empty());
    for (const char* code : {"ru", "es"}) {
        ASSERT_TRUE(l.changeLanguage(code));
        EXPECT_EQ(l.loadedLanguage(), code);
        // The check goes against the language just loaded, so an English text cannot hide a gap in
        // the translation.
        for (auto& k : enKeys) EXPECT_TRUE(l.hasKey(k)) << code << " lacks \"" << k << "\"";
    }
    l.changeLanguage("ru");
    EXPECT_EQ(l.T("sample/Play"), "Играть");
}

TEST(Localization, AMissingKeyGivesTheKeyItselfWithOneWarning) {
    TableFolder f;
    writeThree(f);
    Localization l(f.path());
    LogCapture warnings(LogLevel::Warning);
    EXPECT_EQ(l.T("No such key"), "No such key");
    EXPECT_EQ(l.T("No such key"), "No such key");
    // Asking twice for the same missing key warns once.
    EXPECT_EQ(warnings.lines.size(), 1u);

    // A key that only English has is missing in Russian: no English text shows through.
    ASSERT_TRUE(l.changeLanguage("ru"));
    EXPECT_EQ(l.T("Only English"), "Only English");
    EXPECT_EQ(l.T("Play"), "Играть");
    // The capture still holds the first warning, so two means that "Only English" added one and
    // the found key "Play" added none.
    EXPECT_EQ(warnings.lines.size(), 2u);
}

TEST(Localization, ChangingLanguageNotifiesListenersInOrderWithTheService) {
    TableFolder f;
    writeThree(f);
    Localization l(f.path());
    std::vector<std::string> calls;
    // Only the addresses of these variables are used, as listener keys; their values are never
    // read.
    int a, b, c;
    // Asking for a text inside the callback shows that the new table is already in place when
    // listeners run.
    l.languageChanged().add(&a, [&](Localization& s) { calls.push_back("a:" + s.loadedLanguage() + ":" + s.T("Play")); });
    l.languageChanged().add(&b, [&](Localization& s) {
        EXPECT_EQ(&s, &l);
        calls.push_back("b:" + s.loadedLanguage());
    });
    l.languageChanged().add(&c, [&](Localization& s) { calls.push_back("c:" + s.loadedLanguage()); });

    EXPECT_TRUE(l.changeLanguage("ru"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:ru:Играть", "b:ru", "c:ru"}));

    // Asking for the language already loaded changes nothing and says nothing.
    calls.clear();
    // The region is dropped before comparing, so "ru_RU" is the Russian already loaded. The call
    // still succeeds.
    EXPECT_TRUE(l.changeLanguage("ru_RU"));
    EXPECT_TRUE(calls.empty());

    // A removed listener is left out, the others keep their order.
    l.languageChanged().remove(&b);
    EXPECT_TRUE(l.changeLanguage("es"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:es:Jugar", "c:es"}));
}

TEST(Localization, AnUnsupportedLanguageIsRefusedAndNothingChanges) {
    TableFolder f;
    writeThree(f);
    Localization l(f.path());
    // Spanish is loaded before the listener and the capture are attached, so the counts below
    // belong to the refused change alone.
    l.changeLanguage("es");
    int raised = 0;
    l.languageChanged().add(&raised, [&](Localization&) { ++raised; });
    LogCapture warnings(LogLevel::Warning);
    EXPECT_FALSE(l.changeLanguage("de"));
    EXPECT_FALSE(l.supports("de"));
    EXPECT_TRUE(l.supports("ES"));
    EXPECT_EQ(l.currentLanguage(), "es");
    EXPECT_EQ(l.loadedLanguage(), "es");
    EXPECT_EQ(raised, 0);
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find("\"de\""), std::string::npos);
}

TEST(Localization, ABrokenTableIsReportedWithFileAndLineAndTheDefaultLanguageServes) {
    struct Case {
        const char* what;
        const char* ruTable;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"missing comma", "{\n  \"Play\": \"Играть\"\n  \"Sound\": \"Звук\"\n}", 3, "expected ',' or '}'"},
        {"number for text", "{\n  \"Play\": 5\n}", 2, "must be a string"},
        {"key twice", "{\n\"Play\": \"a\",\n\n\"Play\": \"b\"\n}", 4, "given twice"},
        {"unclosed text", "{\n\"Play\": \"Игр\n}", 2, "line break inside a text"},
        {"not an object", "\n\n[\"Play\"]", 3, "JSON object"},
        {"bad escape", "{\"Play\": \"a\\qb\"}", 1, "escape"},
        {"trailing text", "{\"Play\": \"a\"}\n}", 2, "after the closing"},
        {"empty file", "", 1, "JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableFolder f;
        writeThree(f);
        f.write("ru.json", c.ruTable);
        // The capture comes before the service because the faulty table is reported while the
        // service is being constructed.
        LogCapture errors(LogLevel::Error);
        Localization l(f.path());
        ASSERT_FALSE(errors.lines.empty());
        const std::string where = f.file("ru.json") + ":" + std::to_string(c.line) + ":";
        EXPECT_NE(errors.lines[0].find(where), std::string::npos) << errors.lines[0];
        EXPECT_NE(errors.lines[0].find(c.says), std::string::npos) << errors.lines[0];

        // Still offered, but loading it falls back to English.
        EXPECT_TRUE(l.supports("ru"));
        int raised = 0;
        l.languageChanged().add(&raised, [&](Localization&) { ++raised; });
        EXPECT_TRUE(l.changeLanguage("ru"));
        EXPECT_EQ(l.currentLanguage(), "ru");
        EXPECT_EQ(l.loadedLanguage(), "en");
        EXPECT_EQ(l.T("Play"), "Play");
        // The request succeeds and is remembered as the current language, but the loaded texts
        // stay English, so listeners have nothing to react to. The change to Spanish below does
        // replace them and raises the count to 1.
        EXPECT_EQ(raised, 0);
        EXPECT_TRUE(l.changeLanguage("es"));
        EXPECT_EQ(l.T("Play"), "Jugar");
        EXPECT_EQ(raised, 1);
    }
}

TEST(Localization, TablesOfOneLanguageMergeAndAKeyInTwoOfThemIsAnError) {
    TableFolder f;
    writeThree(f);
    f.write("game.ru.json", "{\n  \"Level\": \"Уровень\",\n  \"Escape\": \"\\u00bfQu\\u00e9? \\ud83d\\ude00\\n\\\"x\\\"\"\n}");
    {
        Localization l(f.path());
        l.changeLanguage("ru");
        EXPECT_EQ(l.T("Play"), "Играть");
        EXPECT_EQ(l.T("Level"), "Уровень");
        // The doubled backslashes reach the table as JSON escapes. The pair d83d de00 is one
        // character beyond 16 bits: 0x10000 + (0x3d << 10) + 0x200 = 0x1F600, which is the four
        // bytes F0 9F 98 80 in UTF-8.
        EXPECT_EQ(l.T("Escape"), "¿Qué? \xF0\x9F\x98\x80\n\"x\"");
    }
    // Tables are read in name order: game.ru.json first, so ru.json holds the second "Play".
    f.write("game.ru.json", "{\n  \"Level\": \"Уровень\",\n  \"Play\": \"Играть!\"\n}");
    f.write("ru.json", "{\n  \"Sound\": \"Звук\",\n  \"Play\": \"Играть\"\n}");
    LogCapture errors(LogLevel::Error);
    Localization l(f.path());
    ASSERT_FALSE(errors.lines.empty());
    EXPECT_NE(errors.lines[0].find(f.file("ru.json") + ":3:"), std::string::npos) << errors.lines[0];
    EXPECT_NE(errors.lines[0].find("\"Play\" is also given"), std::string::npos) << errors.lines[0];
    l.changeLanguage("ru");
    // A clash between two tables makes the whole language unusable, not just the key, so the
    // default language is loaded instead.
    EXPECT_EQ(l.loadedLanguage(), "en");
}

TEST(Localization, WithoutADefaultTableEveryKeyIsItself) {
    TableFolder f;
    f.write("ru.json", R"({"Play": "Играть"})");
    LogCapture errors(LogLevel::Error);
    Localization l(f.path());
    // The single error is for the missing default table. The service stays usable: keys come back
    // as themselves until a language that has a table is chosen.
    EXPECT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(l.T("Play"), "Play");
    EXPECT_TRUE(l.changeLanguage("ru"));
    EXPECT_EQ(l.T("Play"), "Играть");
}

TEST(Localization, TheFirstServiceIsTheInstanceUntilItEnds) {
    TableFolder f;
    writeThree(f);
    // This holds only if no service from another test is still alive in the process.
    EXPECT_EQ(Localization::instance(), nullptr);
    EXPECT_FALSE(Localization::available());
    {
        // The second service does not take the place of the first. At the end of the block they
        // are destroyed in reverse order, second before first, and the instance is null again.
        Localization first(f.path());
        Localization second(f.path());
        EXPECT_EQ(Localization::instance(), &first);
        EXPECT_TRUE(Localization::available());
    }
    EXPECT_EQ(Localization::instance(), nullptr);
}

TEST(Localization, LanguageCodes) {
    EXPECT_EQ(Localization::normalizeCode("ru_RU.UTF-8"), "ru");
    EXPECT_EQ(Localization::normalizeCode("ES"), "es");
    EXPECT_EQ(Localization::normalizeCode("en-GB"), "en");

    const char* saved[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // The values are copied into strings because a pointer from getenv may stop being valid once
    // the environment is changed.
    std::vector<std::pair<std::string, std::string>> keep;
    for (auto* n : saved)
        if (const char* v = std::getenv(n)) keep.emplace_back(n, v);
    // All four are cleared so that LANG alone decides the results below, whatever the machine
    // running the test has set.
    for (auto* n : saved) ::unsetenv(n);

    ::setenv("LANG", "ru_RU.UTF-8", 1);
    EXPECT_EQ(Localization::systemLanguage(), "ru");
    ::setenv("LANG", "es_ES.UTF-8", 1);
    EXPECT_EQ(Localization::systemLanguage(), "es");
    ::setenv("LANG", "C", 1);
    // "C" is the plain POSIX locale and names no language, so the result is empty.
    EXPECT_EQ(Localization::systemLanguage(), "");

    // Clearing first leaves variables that were unset before the test unset again; the loop after
    // it puts back the saved ones.
    for (auto* n : saved) ::unsetenv(n);
    for (auto& [n, v] : keep) ::setenv(n.c_str(), v.c_str(), 1);
}

// A text far longer than any screen shows (60 KB texts took 619 MB) is cut at a
// character, with the file, line and key.
TEST(Localization, AVeryLongTextIsCutWithALineNamingItsKey) {
    std::string text;
    // Each "é" takes two bytes in UTF-8, so the text has 30000 characters in 60000 bytes. A limit
    // counted in bytes would give a different result from one counted in characters.
    for (int i = 0; i < 30000; ++i) text += "é";
    engine::TextTable table;
    std::string error;
    std::vector<std::string> warnings;
    engine::Log::messageReceived().add(&warnings, [&](const std::string& t, LogLevel l) {
        if (l == LogLevel::Warning) warnings.push_back(t);
    });
    const bool ok = engine::TextTable::parse("{\n  \"Short\": \"ok\",\n  \"Long\": \"" + text + "\"\n}", "t.json", table, error);
    // The listener is removed before the first ASSERT, which leaves the function when it fails and
    // would keep a callback to a destroyed vector.
    engine::Log::messageReceived().remove(&warnings);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(table.texts.at("Short"), "ok");
    // The limit is in characters, hence the factor 2: 1000 kept characters are 2000 bytes, and the
    // cut falls between two characters.
    EXPECT_EQ(table.texts.at("Long"), text.substr(0, 2 * engine::TextTable::kMaxTextLength));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "t.json:3: the text of \"Long\" is 30000 characters long; the first 1000 are kept");
}
