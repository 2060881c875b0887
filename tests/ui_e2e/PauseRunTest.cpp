// The pause panel of a level in the real game binary, headless, from a fresh data folder
// and scripted input only (keys, a virtual pad, window focus): each of the pause controls
// opens the panel and closes it again, the panel's cancel resumes, a press let go within the
// frame it went down in counts, and losing the window's focus opens the panel, which is
// still there when the focus comes back.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {


struct LevelRun {
    int exitCode = -1;
    std::string log;
    int count(const std::string& s) const {
        int n = 0;
        for (auto at = log.find(s); at != std::string::npos; at = log.find(s, at + 1)) ++n;
        return n;
    }
    // The pause lines in order: "P" paused, "R" resumed.
    std::string pauses() const {
        std::string out;
        for (std::size_t at = 0; (at = log.find("[info] Level ", at)) != std::string::npos; ++at) {
            if (log.compare(at, 19, "[info] Level paused") == 0) out += "P";
            else if (log.compare(at, 20, "[info] Level resumed") == 0) out += "R";
        }
        return out;
    }
};

LevelRun runLevel(const std::string& name, const std::string& script, int frames = 700) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("pause_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt") << "0 pad connect\n" << script;
    const test_support::GameRun run = test_support::runGame(
        dir,
        {"--seed", "3", "--window", "480x270", "--scene", "Level0", "--frames", std::to_string(frames), "--input",
         (dir / "input.txt").string()},
        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    LevelRun r;
    r.exitCode = run.exitCode;
    r.log = run.log;
    fs::remove_all(dir);
    return r;
}

// One press of a key ("P") or of a pad button ("pad start") at `frame`, held `frames` frames;
// 0 lets it go before the frame it went down in.
std::string press(int frame, const std::string& what, int frames = 2) {
    const bool pad = what.rfind("pad ", 0) == 0;
    const std::string part = pad ? "pad button " : "key ";
    const std::string name = pad ? what.substr(4) : what;
    return std::to_string(frame) + " " + part + "down " + name + "\n" + std::to_string(frame + frames) + " " + part +
           "up " + name + "\n";
}

TEST(PauseRun, EachPauseControlOpensThePanelAndEachCloseControlResumes) {
    // The level is under way by frame 400 (its first dialog page waits; the pause opens over it).
    struct Case {
        const char* open;
        const char* close;
        int held;  // frames each press is held; 0: down and up before one frame
    } cases[] = {
        {"Escape", "Escape", 2},       {"P", "P", 2},           {"pad start", "pad start", 2},
        {"pad start", "pad b", 2},     {"P", "Escape", 2},      {"Escape", "pad b", 2},
        {"Escape", "Escape", 0},       {"P", "P", 0},           {"pad start", "pad start", 0},
        {"pad start", "pad b", 0},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.open) + " then " + c.close + (c.held ? "" : ", quick");
        SCOPED_TRACE(name);
        std::string tag;
        for (char ch : name) tag += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        const LevelRun r = runLevel(tag, press(400, c.open, c.held) + press(460, c.close, c.held), 560);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.pauses(), "PR") << r.log;
    }
}

TEST(PauseRun, ResumeClosesItAndTheSamePressesPauseAgain) {
    // Paused by Escape, resumed by Return on the selected Resume, paused again by a quick P.
    const LevelRun r = runLevel("resume", press(400, "Escape") + press(440, "Return") + press(480, "P", 0) +
                                         press(520, "pad start"), 600);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.pauses(), "PRPR") << r.log;
}

TEST(PauseRun, LosingFocusOpensThePanelThatIsStillThereWhenTheFocusComesBack) {
    const LevelRun r = runLevel("focus",
                           "400 window focus lost\n"
                           "430 window focus gained\n" +
                               press(520, "Return"),
                           600);
    EXPECT_EQ(r.exitCode, 0);
    // Paused at the focus loss; the focus gained changes nothing; Return on Resume resumes.
    EXPECT_EQ(r.pauses(), "PR") << r.log;
    const LevelRun stays = runLevel("focus_stays", "400 window focus lost\n430 window focus gained\n", 600);
    EXPECT_EQ(stays.pauses(), "P") << stays.log;
}

}  // namespace
