// The real game, headless, from an empty data folder: the start-up sequence, the
// main menu, and the save files written at the quit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/SaveDocument.h"
#include "engine/http/LoopbackServer.h"
#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::readFile;

struct GameRun {
    int exitCode = -1;
    std::vector<std::string> lines;  // the log, one entry per line
    bool inOrder(const std::vector<std::string>& want) const {
        std::size_t at = 0;
        for (const auto& w : want) {
            while (at < lines.size() && lines[at] != w) ++at;
            if (at == lines.size()) return false;
            ++at;
        }
        return true;
    }
};

// `prefix`: the command the game runs under (none: the game itself).
GameRun runGame(const fs::path& dir, const std::vector<std::string>& args, const std::vector<std::string>& prefix = {}) {
    fs::create_directories(dir);
    test_support::Launch launch{prefix, dir / "output.txt", dir / "output.txt"};
    launch.argv.insert(launch.argv.end(), {GAME_EXECUTABLE, "--headless", "--data-dir", (dir / "data").string(), "--log",
                                           (dir / "game.log").string()});
    launch.argv.insert(launch.argv.end(), args.begin(), args.end());
    const test_support::Ended ended = test_support::run(launch);
    struct {
        int exitCode;
        std::string log;
    } run{ended.code, readFile(dir / "game.log")};
    GameRun r;
    r.exitCode = run.exitCode;
    std::istringstream in(run.log);
    std::string line;
    while (std::getline(in, line)) r.lines.push_back(line);
    return r;
}

}  // namespace

TEST(StartUp, EmptyDataFolderReachesTheMainMenuAndSavesAtTheQuit) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("core_e2e_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    LoopbackServer date({200, "23/12/2026"});
    // 2 s to black and 2 s back at 60 frames a second, with room to spare. Headless
    // frames without pixels take about a millisecond: 2400 of them leave the date
    // service's answer (polled once a frame) time to arrive on a loaded machine.
    const GameRun r = runGame(dir, {"--frames", "2400", "--set", "date_service=" + date.address()});
    ASSERT_EQ(r.exitCode, 0) << readFile(dir / "output.txt");
    EXPECT_TRUE(r.inOrder({"[info] //НОВЫ СТАНДАРТЫНЕ ДАННЫЕ...", "[info] LOADED SCENE: StartScane",
                           "[info] Loading Data...", "[warning] No Data...", "[info] Loading Archive Data...",
                           "[warning] No Archive Data...", "[info] LOADING SCANE: MainMenu",
                           "[info] LOADED SCENE: MainMenu", "[info] //СОХРАНЕНИЕ ИНВЕНТОРЯ...",
                           "[info] //ДАННЫЕ СОХРАНЕНЫ..."}))
        << readFile(dir / "game.log");
    EXPECT_TRUE(r.inOrder({"[info] ReadDate = Winter/12"})) << readFile(dir / "game.log");
    ASSERT_EQ(date.requests().size(), 1u);

    const std::string main = readFile(dir / "data" / "sd45.kv7");
    const std::string archive = readFile(dir / "data" / "sda45.kv7");
    const std::string third = readFile(dir / "data" / "sdt45.kv7");
    ASSERT_GE(main.size(), 2u);
    EXPECT_EQ(main.substr(0, 2), std::string("\xFE\xFF", 2));
    EXPECT_EQ(archive, main);
    EXPECT_EQ(third.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Data ", 0), 0u) << third.substr(0, 80);

    // All three hold the same record, and it reads back to the same document.
    auto record = game::SaveDocument::read(main);
    EXPECT_EQ(game::SaveDocument::write(*record, game::SaveEncoding::Utf16BigEndian), main);
    EXPECT_EQ(game::SaveDocument::write(*record, game::SaveEncoding::Utf8), third);
    EXPECT_EQ(record->NumberOfVisits(), 1);
    EXPECT_EQ(record->PlayerScore(), 100);
    EXPECT_EQ(record->_itemsDressedSkinIndex, "Standart");
    EXPECT_FALSE(record->_itemsDressedCentralIndex->empty()) << "the starter catalogue dresses a weapon";
    EXPECT_GT(record->GameTime(), 0.0f);

    // The next run loads them and counts the visit.
    const GameRun again = runGame(dir, {"--frames", "10"});
    ASSERT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.inOrder({"[info] Loading Data...", "[info] //ДАННЫЕ...",
                               "[info]      Number Of Visits: 2, Name Player: CONVICT 07, Player Score: 100",
                               "[info] //ДАННЫЕ ЗАГРУЖЕНЫ...", "[info] Data Uploaded..."}))
        << readFile(dir / "game.log");
    fs::remove_all(dir);
}

// A quit or a focus loss before the save files are read (the first frames, a window
// opening unfocused) saves nothing over them and, as nothing was lost, says nothing;
// a save that fails at quit ends the run with a failure code.
TEST(StartUp, AnEarlyQuitKeepsTheFilesAndAFailedSaveAtQuitIsAFailure) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("core_e2e_quit_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    auto record = game::SaveDocument::read(std::string("\xEF\xBB\xBF<Data><PlayerScore>4242</PlayerScore></Data>"));
    const std::string saved = game::SaveDocument::write(*record, game::SaveEncoding::Utf16BigEndian);
    for (const char* name : {"sd45.kv7", "sda45.kv7"}) std::ofstream(dir / "data" / name, std::ios::binary) << saved;
    std::ofstream(dir / "quit.input") << "0 quit\n";
    std::ofstream(dir / "focus.input") << "0 window focus lost\n0 window focus gained\n";

    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--frames", "1"},
             {"--input", (dir / "quit.input").string()},
             {"--frames", "1", "--input", (dir / "focus.input").string()}}) {
        std::string named;
        for (const std::string& a : args) named += a + " ";
        const GameRun r = runGame(dir, args);
        EXPECT_EQ(r.exitCode, 0) << named;
        EXPECT_FALSE(r.inOrder({"[warning] Progress not saved: the save files have not been read yet"}))
            << named << readFile(dir / "game.log");
        EXPECT_EQ(readFile(dir / "data" / "sd45.kv7"), saved) << named;
        EXPECT_EQ(readFile(dir / "data" / "sda45.kv7"), saved) << named;
    }

    // A data folder the game may not write in: every save fails. The superuser writes
    // anywhere, so the game then runs as nobody.
    std::vector<std::string> prefix;
    if (::geteuid() == 0) {
        ASSERT_EQ(test_support::run({{"chown", "-R", "65534:65534", dir.string()}}).code, 0);
        prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    fs::permissions(dir / "data", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const GameRun failed = runGame(dir, {"--frames", "200"}, prefix);
    EXPECT_EQ(failed.exitCode, 1) << readFile(dir / "game.log");
    EXPECT_TRUE(failed.inOrder({"[info] Data Uploaded...", "[info] //ЗАПИСЬ...",
                                "[error] Progress not saved at quit: the run ends with exit code 1"}))
        << readFile(dir / "game.log");
    EXPECT_EQ(readFile(dir / "data" / "sd45.kv7"), saved);
    fs::permissions(dir / "data", fs::perms::owner_all);
    fs::remove_all(dir);
}

// The screen size kept in the save comes back at the next start; a headless run
// has no window to change and says what it would apply, and --window wins.
TEST(StartUp, TheSavedScreenSizeIsAppliedAtStartUnlessTheWindowIsGiven) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("core_e2e_screen_" + std::to_string(::getpid()));
    const struct {
        const char* name;
        const char* record;  // none: an empty data folder
        std::vector<std::string> args;
        const char* line;  // none: no line about a saved screen at all
    } cases[] = {
        {"saved", "<OldScreenResolutions><x>1600</x><y>900</y></OldScreenResolutions>", {},
         "[info] Saved screen 1600 x 900 would be applied (headless: the screen stays)"},
        {"window given", "<OldScreenResolutions><x>1600</x><y>900</y></OldScreenResolutions>", {"--window", "1366x768"},
         "[info] Saved screen 1600 x 900 not applied: the window size was given"},
        {"nothing saved", "<PlayerScore>5</PlayerScore>", {}, nullptr},
        // A sliver crashed every windowed start; it and a size below the window's least stay unused.
        {"sliver", "<OldScreenResolutions><x>100</x><y>7680</y></OldScreenResolutions>", {},
         "[warning] Saved screen 100 x 7680 not applied: each side needs at least 200 pixels"},
        {"too small", "<OldScreenResolutions><x>400</x><y>300</y></OldScreenResolutions>", {},
         "[warning] Saved screen 400 x 300 not applied: a window is at least 480 x 270"},
        {"no save", nullptr, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        if (c.record) {
            auto record = game::SaveDocument::read(std::string("\xEF\xBB\xBF<Data>") + c.record + "</Data>");
            std::ofstream(dir / "data" / "sd45.kv7", std::ios::binary)
                << game::SaveDocument::write(*record, game::SaveEncoding::Utf16BigEndian);
        }
        std::vector<std::string> args = {"--frames", "30"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const GameRun r = runGame(dir, args);
        ASSERT_EQ(r.exitCode, 0) << readFile(dir / "output.txt");
        const std::string log = readFile(dir / "game.log");
        ASSERT_NE(log.find("LOADING SCANE: MainMenu"), std::string::npos) << log;
        if (c.line) EXPECT_TRUE(r.inOrder({"[info] Loading Data...", c.line, "[info] LOADING SCANE: MainMenu"})) << log;
        else EXPECT_EQ(log.find("Saved screen"), std::string::npos) << log;
    }
    fs::remove_all(dir);
}
