// The date fetch that chooses the season: a real HTTP server on the loopback interface.
#include <gtest/gtest.h>

#include <ctime>

#include "CoreFixture.h"
#include "engine/http/HttpClient.h"
#include "engine/http/LoopbackServer.h"
#include <thread>

using namespace coretest;
using game::Season;

// The month is what stands between the first slash and the next one, or the end of the text: "1/7"
// gives 7 without a closing slash. Spaces around the number and a leading plus are accepted. The
// range is not checked at this step, so 0, 13 and -2 come back as they are, while a number too
// large for an int counts as no month.
TEST(Date, MonthsOfTheAnswer) {
    struct Case {
        const char* answer;
        std::optional<int> month;
    } cases[] = {{"23/12/2026", 12}, {"1/7", 7}, {"x/ 3 /y", 3}, {"a/+5/b", 5}, {"/0/", 0}, {"1/13/2026", 13},
                 {"1/-2/3", -2}, {"2026", std::nullopt}, {"1//2", std::nullopt}, {"1/seven/2", std::nullopt},
                 {"1/99999999999/2", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(game::monthOfDateAnswer(c.answer), c.month) << c.answer;
}

// Only 1 to 12 have a season. The table is indexed from zero, hence m - 1, and December shares
// winter with January and February.
TEST(Date, SeasonsOfTheMonths) {
    const Season want[] = {Season::Winter, Season::Winter, Season::Spring, Season::Spring, Season::Spring,
                           Season::Summer, Season::Summer, Season::Summer, Season::Autumn, Season::Autumn,
                           Season::Autumn, Season::Winter};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(game::seasonOfMonth(m), want[m - 1]) << m;
    for (int m : {0, 13, -1}) EXPECT_FALSE(game::seasonOfMonth(m)) << m;
}

// Two kinds of bad answer keep Summer but differ in the log. A month without a season, such as 0
// or 13, is still written as "Summer/0" or "Summer/13"; an answer that gives no month writes no
// ReadDate line. The 500 reply carries a January date, so Summer there shows that the body of a
// failed reply is not used.
TEST(Date, TheServiceChoosesTheSeason) {
    struct Case {
        LoopbackServer::Reply reply;
        Season season;
        const char* line;  // nullptr: no ReadDate line
    } cases[] = {
        {{200, "23/12/2026"}, Season::Winter, "ReadDate = Winter/12"},
        {{200, "4/7/2026"}, Season::Summer, "ReadDate = Summer/7"},
        {{200, "4/10/2026"}, Season::Autumn, "ReadDate = Autumn/10"},
        {{200, "1/0/2026"}, Season::Summer, "ReadDate = Summer/0"},
        {{200, "1/13/2026"}, Season::Summer, "ReadDate = Summer/13"},
        {{200, "no date"}, Season::Summer, nullptr},
        {{500, "1/1/1"}, Season::Summer, nullptr},
        {{200, std::string(2000, '/')}, Season::Summer, nullptr},  // over the answer cap
    };
    for (const Case& c : cases) {
        // The order of these objects matters: the folder clears the settings, so the address is
        // set after it, and the log must be listening before the manager's world is built and the
        // request starts.
        TempDataFolder folder;
        LoopbackServer server(c.reply);
        engine::Application::setSetting("date_service", server.address() + "/");
        LogCapture log;
        ManagerWorld w;
        EXPECT_EQ(w.gm->season(), Season::Summer) << "until the answer arrives";
        // The server answers in real time while the harness advances its own frames, so the loop
        // sleeps between frames. It ends early once no request is running.
        for (int i = 0; i < 2500 && engine::HttpClient::shared().running() > 0; ++i) {  // up to 5 s on a busy machine
            w.h.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One more frame lets an answer that has just finished reach the manager before the season
        // is checked.
        w.h.frames(1);
        EXPECT_EQ(w.gm->season(), c.season) << c.reply.body.substr(0, 20);
        bool logged = false;
        // rfind with position 0 matches only at the start of the line, so this asks whether the
        // line begins with "ReadDate = ".
        for (auto& l : log.lines) logged = logged || l.rfind("ReadDate = ", 0) == 0;
        EXPECT_EQ(logged, c.line != nullptr) << ::testing::PrintToString(log.lines);
        if (c.line) {
            EXPECT_TRUE(log.has(c.line)) << ::testing::PrintToString(log.lines);
        }
        // A fatal check, because the next line reads element 0. The address was set with a closing
        // slash here, yet the request path still has a single one.
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0], "GET /!_Day.php HTTP/1.1");
    }
}

TEST(Date, WithoutAnAddressTheDevicesDateIsUsed) {
    TempDataFolder folder;
    LogCapture log;
    ManagerWorld w;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0, so January becomes 1. The result is always 1 to 12, which is why the
    // season can be dereferenced without a check.
    const int month = local.tm_mon + 1;
    const Season want = *game::seasonOfMonth(month);
    // No frame has been run: without a service the season is already chosen when the world has
    // been built.
    EXPECT_EQ(w.gm->season(), want);
    EXPECT_TRUE(log.has(std::string("ReadDate = ") + game::seasonName(want) + "/" + std::to_string(month)));
    EXPECT_EQ(engine::HttpClient::shared().running(), 0u) << "no request is made";
}

// The service's answer is outside text: a line break in it cannot forge a log line of its own.
TEST(Date, AnAnswerCannotForgeALogLine) {
    TempDataFolder folder;
    LoopbackServer server({200, "no date\n[error] forged \"line\"\\"});
    engine::Application::setSetting("date_service", server.address());
    LogCapture log;
    ManagerWorld w;
    for (int i = 0; i < 2500 && engine::HttpClient::shared().running() > 0; ++i) {
        w.h.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    w.h.frames(1);
    // The answer is logged in quotes with its line break, quotes and backslash escaped, so the
    // whole of it stays on one line. The C++ literal doubles those escapes once more.
    EXPECT_TRUE(log.has("Date service answer has no month: \"no date\\n[error] forged \\\"line\\\"\\\\\""))
        << ::testing::PrintToString(log.lines);
    for (auto& l : log.lines) EXPECT_EQ(l.find('\n'), std::string::npos) << l;
}

TEST(Date, TheSeasonSettingWinsOverTheDateAndAWrongOneIsSaid) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const Season today = *game::seasonOfMonth(local.tm_mon + 1);
    struct Case {
        const char* value;
        bool service;  // the date service answers July
        Season season;
        const char* line;  // the line about the setting, or nullptr
    } cases[] = {
        {"winter", true, Season::Winter, "Season Winter chosen by the setting season"},
        {"Autumn", false, Season::Autumn, "Season Autumn chosen by the setting season"},
        {"SPRING", true, Season::Spring, "Season Spring chosen by the setting season"},
        {"monsoon", true, Season::Summer,
         "Setting season=\"monsoon\" is not winter, spring, summer or autumn; the date chooses the season"},
        {"monsoon", false, today,
         "Setting season=\"monsoon\" is not winter, spring, summer or autumn; the date chooses the season"},
        {"", false, today, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.service ? " with the service" : " by the device"));
        TempDataFolder folder;
        LoopbackServer server({200, "4/7/2026"});
        // The server runs in every case, but the manager learns its address only here; otherwise
        // the device's date decides. July from the service would give Summer, so Winter, Autumn or
        // Spring can only come from the setting.
        if (c.service) engine::Application::setSetting("date_service", server.address());
        engine::Application::setSetting("season", c.value);
        LogCapture log;
        ManagerWorld w;
        for (int i = 0; i < 2500 && engine::HttpClient::shared().running() > 0; ++i) {
            w.h.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        w.h.frames(1);
        EXPECT_EQ(w.gm->season(), c.season) << "after the date has come";
        int said = 0;
        // Matches both wordings: "chosen by the setting season" inside a line and "Setting season"
        // at its start. The two tests are joined into one bool, so a line adds at most 1.
        for (auto& l : log.lines) said += l.find("setting season") != std::string::npos || l.rfind("Setting season", 0) == 0;
        EXPECT_EQ(said, c.line ? 1 : 0) << "said once, at start: " << ::testing::PrintToString(log.lines);
        if (c.line) EXPECT_TRUE(log.has(c.line)) << ::testing::PrintToString(log.lines);
    }
}
