// Log lines: one message is one line, whatever its text holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/core/Log.h"

using engine::Log;

TEST(Log, AMessageNeverSpansLines) {
    // The process id in the name keeps test processes that run at the same time from writing to
    // one another's log file.
    const std::string file = (std::filesystem::temp_directory_path() / ("log_test_" + std::to_string(::getpid()))).string();
    ASSERT_TRUE(Log::openFile(file));
    Log::setConsoleOutput(false);
    std::vector<std::string> raised;
    // The address of raised serves as the key for both add and remove. The listener writes to this
    // local by reference, so it must come off before the test returns.
    Log::messageReceived().add(&raised, [&](const std::string& t, engine::LogLevel) { raised.push_back(t); });
    Log::info("New Language: es\n CurrentlyLoadedCulture: es");
    // The last two characters before the closing quote are a backslash and an n already in the
    // text. They pass through unchanged, so in the file they look the same as an escaped line
    // break.
    Log::warning("a\r\n[error] forged\tand \x01 \x7f, \xE2\x80\xA8, \xC2\x85, broken \xFF\xC3, kept: \xD0\x96 \\n");
    Log::messageReceived().remove(&raised);
    Log::setConsoleOutput(true);
    Log::closeFile();

    // Binary mode keeps the stream from translating line ends, so the comparison sees the exact
    // bytes.
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::filesystem::remove(file);
    EXPECT_EQ(all.str(),
              "[info] New Language: es\\n CurrentlyLoadedCulture: es\n"
              "[warning] a\\r\\n[error] forged\\tand \\x01 \\x7f, \\u2028, \\u0085, broken \\xff\\xc3, kept: \xD0\x96 \\n\n");
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0], "New Language: es\\n CurrentlyLoadedCulture: es") << "the log console gets the same line";
}

TEST(Log, QuotedTextCannotEndItsQuote) {
    struct Case {
        std::string text, want;
    } cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\dir\\", "\"C:\\\\dir\\\\\""},
        {"two\nlines", "\"two\\nlines\""},
        {"Жук", "\"Жук\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::quoted(c.text), c.want) << c.text;
        EXPECT_EQ(engine::oneLine(engine::quoted(c.text)), engine::quoted(c.text)) << "escaped once only";
    }
}
