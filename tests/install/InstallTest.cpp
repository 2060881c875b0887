// `cmake --install` of this build into a temporary prefix gives a game a Linux desktop
// can show and start: the program, its assets, the desktop entry, the icon theme's
// icons and the AppStream metainfo, which the desktop's own checkers accept; and the
// program started as its desktop entry says finds its assets from where it lies (also
// after the prefix is moved) and keeps its saves in the usual data folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::readFile;
using test_support::Launch;
using test_support::run;

const std::string kAppId = GAME_APP_ID;
const std::string kProgram = GAME_INSTALLED_NAME;

// Width and height from a PNG's header, {0, 0} when the file is no PNG.
std::pair<std::uint32_t, std::uint32_t> pngSize(const fs::path& file) {
    const std::string b = readFile(file);
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return {0, 0};
    const auto be = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
        return v;
    };
    return {be(16), be(20)};
}

// The value of `key` in the [Desktop Entry] group of a desktop file.
std::string desktopValue(const fs::path& file, const std::string& key) {
    std::istringstream in(readFile(file));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}


class Installed : public ::testing::Test {
protected:
    // One install for every test of the suite.
    static void SetUpTestSuite() {
        root_ = fs::path(::testing::TempDir()) / ("install_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        prefix_ = root_ / "prefix";
        installExit_ = run({{GAME_CMAKE_COMMAND, "--install", GAME_BINARY_DIR, "--prefix", prefix_.string()},
                            root_ / "install.log", root_ / "install.log"})
                           .code;
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }
    void SetUp() override { ASSERT_EQ(installExit_, 0) << readFile(root_ / "install.log"); }

    // Starts the entry's command (found on PATH in `prefix`/bin) headless for a few frames,
    // from a folder of its own, with the data folder left to its default rules.
    int runFromEntry(const fs::path& prefix, const std::string& name, std::string& log) {
        const fs::path home = root_ / (name + "-home"), cwd = root_ / (name + "-cwd");
        fs::create_directories(home);
        fs::create_directories(cwd);
        const std::string exec = desktopValue(prefix / "share/applications" / (kAppId + ".desktop"), "Exec");
        const fs::path logFile = root_ / (name + ".log");
        const char* path = std::getenv("PATH");
        Launch launch;
        launch.argv = test_support::words(exec);
        launch.argv.insert(launch.argv.end(), {"--headless", "--frames", "200", "--log", logFile.string()});
        launch.stdoutFile = launch.stderrFile = root_ / (name + ".out");
        launch.environment = {"HOME=" + home.string(), "XDG_DATA_HOME=" + (home / "data").string(),
                              "PATH=" + (prefix / "bin").string() + (path ? std::string(":") + path : "")};
        launch.workingDir = cwd;
        const int code = run(launch).code;
        log = readFile(logFile);
        return code;
    }

    static inline fs::path root_, prefix_;
    static inline int installExit_ = -1;
};

TEST_F(Installed, LaysOutTheProgramAssetsEntryIconsAndMetainfo) {
    const fs::path program = prefix_ / "bin" / kProgram;
    ASSERT_TRUE(fs::is_regular_file(program));
    EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
    const fs::path assets = prefix_ / "share" / kProgram / "assets";
    for (const char* f : {"scenes.json", "scenes/StartScane.json", "scenes/MainMenu.json", "sprites/brand.png",
                          "l10n/game.ru.json", "icons/icon_64.png", "input_bindings.json"})
        EXPECT_TRUE(fs::is_regular_file(assets / f)) << f;
    EXPECT_FALSE(fs::exists(assets / "sprites/README.md")) << "the asset folders' notes stay in the source tree";
    EXPECT_TRUE(fs::is_regular_file(prefix_ / "share/applications" / (kAppId + ".desktop")));
    EXPECT_TRUE(fs::is_regular_file(prefix_ / "share/metainfo" / (kAppId + ".metainfo.xml")));
    for (std::uint32_t size : {16u, 32u, 48u, 64u, 128u, 192u, 256u, 512u}) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        const fs::path icon = prefix_ / "share/icons/hicolor" / dir / "apps" / (kAppId + ".png");
        EXPECT_EQ(pngSize(icon), std::make_pair(size, size)) << icon;
    }
    const std::string entry = readFile(prefix_ / "share/applications" / (kAppId + ".desktop"));
    EXPECT_EQ(desktopValue(prefix_ / "share/applications" / (kAppId + ".desktop"), "Icon"), kAppId) << entry;
    EXPECT_EQ(desktopValue(prefix_ / "share/applications" / (kAppId + ".desktop"), "Name"), "Convict Wing");
}

// The desktop's own checkers, as a distribution or software centre runs them: any
// error or warning fails.
TEST_F(Installed, TheDesktopEntryAndTheMetainfoPassTheirValidators) {
    struct Check {
        std::string command;
        fs::path file;
    };
    for (const Check& c : {Check{"desktop-file-validate", prefix_ / "share/applications" / (kAppId + ".desktop")},
                           Check{"appstreamcli validate --no-net", prefix_ / "share/metainfo" / (kAppId + ".metainfo.xml")}}) {
        const fs::path out = root_ / "validate.out";
        std::vector<std::string> argv = test_support::words(c.command);
        argv.push_back(c.file.string());
        const int code = run({argv, out, out}).code;
        const std::string said = readFile(out);
        EXPECT_EQ(code, 0) << c.command << ":\n" << said;
        EXPECT_EQ(said.find("E:"), std::string::npos) << said;
        EXPECT_EQ(said.find("W:"), std::string::npos) << said;
        if (c.command == "desktop-file-validate") EXPECT_EQ(said, "") << "it prints only what is wrong";
    }
    const std::string metainfo = readFile(prefix_ / "share/metainfo" / (kAppId + ".metainfo.xml"));
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"), std::string::npos);
    EXPECT_NE(metainfo.find("<binary>" + kProgram + "</binary>"), std::string::npos);
}

TEST_F(Installed, TheGameStartsFromItsEntryWithItsInstalledAssetsWhereverThePrefixLies) {
    std::string log;
    ASSERT_EQ(runFromEntry(prefix_, "first", log), 0) << log;
    const fs::path assets = prefix_ / "share" / kProgram / "assets";
    EXPECT_NE(log.find("[info] Assets from " + assets.string() + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("LOADED SCENE: MainMenu"), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    // The data folder rules of a run from the build: $XDG_DATA_HOME/topdown-shooter.
    EXPECT_TRUE(fs::is_regular_file(root_ / "first-home/data/topdown-shooter/sd45.kv7")) << log;

    // A moved prefix still works: nothing in the program names the prefix it was installed to.
    const fs::path moved = root_ / "moved";
    fs::rename(prefix_, moved);
    const int code = runFromEntry(moved, "moved", log);
    fs::rename(moved, prefix_);
    ASSERT_EQ(code, 0) << log;
    EXPECT_NE(log.find("[info] Assets from " + (moved / "share" / kProgram / "assets").string() + "\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

// `cmake --install --strip` strips the renamed program too (install(PROGRAMS) would not by
// itself), and the stripped program still runs.
TEST_F(Installed, StripDropsTheProgramsDebuggingInformation) {
    const fs::path stripped = root_ / "stripped";
    ASSERT_EQ(run({{GAME_CMAKE_COMMAND, "--install", GAME_BINARY_DIR, "--prefix", stripped.string(), "--strip"},
                   root_ / "strip.log", root_ / "strip.log"})
                  .code,
              0)
        << readFile(root_ / "strip.log");
    // The section names of an ELF file lie in it as plain text.
    const auto hasDebugInfo = [](const fs::path& p) { return readFile(p).find(".debug_info") != std::string::npos; };
    EXPECT_TRUE(hasDebugInfo(prefix_ / "bin" / kProgram)) << "the tests' build carries debugging information";
    EXPECT_FALSE(hasDebugInfo(stripped / "bin" / kProgram));
    EXPECT_EQ(run({{(stripped / "bin" / kProgram).string(), "--help"}, root_ / "help.out", root_ / "help.out"}).code, 0);
}

}  // namespace
