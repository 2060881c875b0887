// The difficulty in the menus, in the real game binary with scripted keys: New game's
// question offers it and starts the fresh record with the one chosen, and the settings
// change it on the record in use; both are saved at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::press;
using test_support::presses;
using test_support::readFile;

struct MenuRun {
    int exitCode = -1;
    std::string log;
    std::string saved;  // the UTF-8 save file
    std::string field(const std::string& name) const {
        const std::string open = "<" + name + ">", close = "</" + name + ">";
        const auto a = saved.find(open);
        if (a == std::string::npos) return "";
        return saved.substr(a + open.size(), saved.find(close, a) - a - open.size());
    }
};

MenuRun runMenu(const std::string& name, const std::string& script, int frames) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("difficulty_menu_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "input.txt") << script;
    const auto r = test_support::runGame(dir, {"--seed", "3", "--window", "1280x720", "--frames", std::to_string(frames),
                                               "--input", (dir / "input.txt").string()});
    return {r.exitCode, r.log, readFile(dir / "data" / "sdt45.kv7")};
}

std::string errors(const std::string& log) {
    std::string out;
    for (std::size_t a = 0; (a = log.find("[error]", a)) != std::string::npos; ++a)
        out += log.substr(a, log.find('\n', a) - a) + "\n";
    return out;
}

}  // namespace

TEST(DifficultyMenuRun, NewGamesQuestionStartsTheFreshRecordWithTheDifficultyChosen) {
    // The portrait opens the pilot panel; New game is one down from the name. The question
    // opens on Keep playing: Up is its difficulty list, whose Normal is one up from Hard;
    // Down goes back to Keep playing, Left to Start over.
    const std::string script = presses(300, {"Up", "Return"}) + presses(340, {"Down", "Return"}) +
                               presses(400, {"Up", "Return", "Down", "Return"}) + presses(460, {"Down", "Left", "Return"});
    const MenuRun r = runMenu("newgame", script, 700);
    EXPECT_EQ(r.exitCode, 0);
    const auto list = r.log.find("[info] Selected: Canvas/Pilot/Confirm/Difficulty\n");
    ASSERT_NE(list, std::string::npos) << r.log;
    const auto started = r.log.find("New game: a fresh record; the settings and the controls are kept", list);
    ASSERT_NE(started, std::string::npos) << r.log;
    EXPECT_NE(r.log.find("[info] Difficulty: Hard\n", started), std::string::npos) << r.log;
    EXPECT_EQ(r.field("Difficulty"), "Hard");
    EXPECT_EQ(errors(r.log), "");
}

TEST(DifficultyMenuRun, TheSettingsChangeTheRecordsDifficultyAndSaveItAtOnce) {
    // Settings is two down from Play and opens on the resolution; the difficulty is two up.
    const std::string script = presses(300, {"Down", "Down", "Return"}) + presses(340, {"Up", "Up", "Return", "Up", "Return"});
    const MenuRun r = runMenu("settings", script, 460);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.log.find("[info] Selected: Canvas/Settings/Difficulty\n"), std::string::npos) << r.log;
    const auto changed = r.log.find("[info] Difficulty: Easy\n");
    ASSERT_NE(changed, std::string::npos) << r.log;
    EXPECT_NE(r.log.find("//ДАННЫЕ СОХРАНЕНЫ...", changed), std::string::npos) << "saved right after";
    EXPECT_EQ(r.field("Difficulty"), "Easy");
    EXPECT_EQ(errors(r.log), "");
}
