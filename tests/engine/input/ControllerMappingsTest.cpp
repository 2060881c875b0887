// The player's own gamecontrollerdb.txt: its mappings join those SDL knows, a line
// SDL refuses is reported with its number and skipped, and another platform's
// lines are passed over.
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "InputFixture.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

TEST_F(InputTest, ThePlayersControllerMappingsAreAddedAndABadLineIsSkipped) {
    // The process id in the name keeps test processes that run at the same time from writing over
    // each other's file.
    const fs::path file = fs::path(::testing::TempDir()) / ("gamecontrollerdb_" + std::to_string(::getpid()) + ".txt");
    const char* guid = "03000000aa5500001234000001000000";
    {
        std::ofstream out(file);
        out << "# my pads\n\n"
            << guid << ",Home Made Pad,a:b0,b:b1,leftx:a0,lefty:a1,platform:" << SDL_GetPlatform() << ",\n"
            << "this is no mapping\n"
            << "03000000bb5500001234000001000000,Other Platform Pad,a:b0,platform:Windows,\n";
    }
    std::vector<std::string> lines;
    // The vector's address doubles as the key under which the listener is taken out again, before
    // the vector goes out of scope.
    engine::Log::messageReceived().add(&lines, [&](const std::string& t, engine::LogLevel) { lines.push_back(t); });
    const int added = engine::Input::loadControllerMappings(file.string());
    engine::Log::messageReceived().remove(&lines);

    EXPECT_EQ(added, 1);
    // SDL hands back a string it allocated for the caller, or null when it knows no mapping for
    // the GUID, hence the check and the SDL_free() below.
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Home Made Pad"), std::string::npos);
    SDL_free(mapping);
    EXPECT_EQ(SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString("03000000bb5500001234000001000000")),
              nullptr);
    bool reported = false;
    for (const auto& l : lines) reported = reported || l.find(file.string() + ":4: ") != std::string::npos;
    EXPECT_TRUE(reported) << "the bad line is named by its number";
    EXPECT_EQ(engine::Input::loadControllerMappings((file.string() + ".missing")), 0) << "no file, no mappings";
    fs::remove(file);
}

// A file far larger than any pad collection is cut at the cap, with one line, in time.
TEST_F(InputTest, ControllerMappingsStopAtTheCap) {
    const fs::path file = fs::path(::testing::TempDir()) / ("gamecontrollerdb_cap_" + std::to_string(::getpid()) + ".txt");
    const int lines = engine::Input::kMaxControllerMappings + 1000;
    {
        std::ofstream out(file);
        char guid[40];
        for (int i = 0; i < lines; ++i) {
            // "%08x" gives 8 different digits for each i, so no mapping replaces an earlier one.
            // The GUID is 8 + 8 + 16 = 32 characters, which fits the buffer with its closing zero.
            std::snprintf(guid, sizeof guid, "03000000%08x1234000001000000", static_cast<unsigned>(i));
            out << guid << ",Pad " << i << ",a:b0,b:b1,platform:" << SDL_GetPlatform() << ",\n";
        }
    }
    std::vector<std::string> logged;
    engine::Log::messageReceived().add(&logged, [&](const std::string& t, engine::LogLevel) { logged.push_back(t); });
    EXPECT_EQ(engine::Input::loadControllerMappings(file.string()), engine::Input::kMaxControllerMappings);
    engine::Log::messageReceived().remove(&logged);
    int capLines = 0;
    // The file has one mapping per line, so with a cap of 5000 the first skipped line is 5001. A
    // change of kMaxControllerMappings needs a change of this text.
    for (const auto& l : logged) capLines += l.find("mappings for this platform; those from line 5001 on are skipped") != std::string::npos;
    EXPECT_EQ(capLines, 1);
    fs::remove(file);
}
