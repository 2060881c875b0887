/*
 * Checks the process-wide services of the engine: settings read from the data folder and
 * overridden in code, a quit request that reaches the running world, and assets loaded through one
 * loader per kind. Settings outlive a test, so the settings test clears them before and after its
 * work.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/testing/Harness.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(ApplicationTest, SettingsFileIsReadAndCommandLineSettingsWin) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("app_settings_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Application::setDataPath(dir.string());
    ASSERT_TRUE(fs::is_directory(dir)) << "the data folder is made";
    {
        std::ofstream f(dir / "settings.ini");
        // Blanks around key and value are trimmed, and a line is split at its first "=", so the
        // address keeps its own "a=b". A line without "=" gives no setting.
        f << "# build settings\n date_service = http://127.0.0.1:9 \nstore_page=https://example.invalid/a=b\n"
             "broken line\n";
    }
    Application::clearSettings();
    Application::loadSettingsFile();
    EXPECT_EQ(Application::setting("date_service", ""), "http://127.0.0.1:9");
    EXPECT_EQ(Application::setting("store_page", ""), "https://example.invalid/a=b");
    EXPECT_FALSE(Application::setting("broken line").has_value());
    // Set after the file was read, this value replaces the file's one under the same key.
    Application::setSetting("date_service", "http://127.0.0.1:8765");
    EXPECT_EQ(Application::setting("date_service", ""), "http://127.0.0.1:8765");
    EXPECT_EQ(Application::setting("missing", "fallback"), "fallback");
    Application::clearSettings();
    fs::remove_all(dir);
}

TEST(ApplicationTest, QuitEndsTheRunOfTheCurrentWorld) {
    engine::testing::Harness h;
    EXPECT_FALSE(Application::isQuitting());
    Application::quit();
    EXPECT_TRUE(h.world().quitRequested());
}

TEST(ApplicationTest, AssetsComeFromTheirKindsLoaderOnceAndFailuresSayWhy) {
    int loads = 0;
    // The loader counts its calls, which shows whether a request was answered from the cache.
    Assets::registerLoader("test-text", [&](const std::string& name, std::string& error) -> std::shared_ptr<void> {
        ++loads;
        if (name == "missing") {
            error = "no such file";
            return nullptr;
        }
        return std::make_shared<std::string>("text of " + name);
    });
    auto a = Assets::get<std::string>("test-text", "intro");
    auto b = Assets::get<std::string>("test-text", "intro");
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, "text of intro");
    // Comparing the two pointers proves that both requests share one object, not just equal text.
    EXPECT_EQ(a, b);
    EXPECT_EQ(loads, 1) << "kept after the first load";
    std::string why;
    EXPECT_EQ(Assets::load("test-text", "missing", &why), nullptr);
    EXPECT_EQ(why, "no such file");
    // An unknown kind fails like a missing asset, with null and a reason, and the new reason
    // replaces the old one in "why".
    EXPECT_EQ(Assets::load("no-kind", "x", &why), nullptr);
    EXPECT_EQ(why, "no loader for assets of kind \"no-kind\"");
}
