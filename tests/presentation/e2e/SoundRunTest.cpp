// What a player would hear, checked on the silent twin of a headless run of the
// real game: the sound journal lists every sound the run asked for, in order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::readFile;

struct Play {
    long long frame = 0;
    double seconds = 0;
    std::string clip;
    bool loop = false;
};

struct SoundRun {
    int exitCode = -1;
    std::string log;
    std::vector<Play> plays;

    // The index of the first play of `clip` (or, with a trailing '*', of any clip it
    // begins), or -1.
    long first(const std::string& clip) const {
        const bool prefix = !clip.empty() && clip.back() == '*';
        const std::string stem = prefix ? clip.substr(0, clip.size() - 1) : clip;
        for (std::size_t i = 0; i < plays.size(); ++i)
            if (prefix ? plays[i].clip.rfind(stem, 0) == 0 : plays[i].clip == stem) return static_cast<long>(i);
        return -1;
    }
    long count(const std::string& clip) const {
        return std::count_if(plays.begin(), plays.end(), [&](const Play& p) { return p.clip == clip; });
    }
};

SoundRun run(const std::string& name, const std::string& args, const std::string& script) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("sound_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt") << script;
    std::vector<std::string> argv = {"--seed", "3", "--window", "480x270", "--input", (dir / "input.txt").string(),
                                     "--set", "sound_journal=" + (dir / "sounds.txt").string()};
    const std::vector<std::string> options = test_support::words(args);
    argv.insert(argv.end(), options.begin(), options.end());
    const test_support::GameRun run = test_support::runGame(dir, argv);
    SoundRun r;
    r.exitCode = run.exitCode;
    r.log = run.log;
    std::istringstream in(readFile(dir / "sounds.txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        Play p;
        std::string mode;
        f >> p.frame >> p.seconds >> p.clip >> mode;
        p.loop = mode == "loop";
        r.plays.push_back(p);
    }
    fs::remove_all(dir);
    return r;
}

// Return now and then for the dialog pages, then both fire buttons held while
// the ship sways left and right.
std::string fightingScript() {
    std::string s;
    for (int f = 300; f < 1300; f += 150) s += std::to_string(f) + " key down Return\n" + std::to_string(f + 2) + " key up Return\n";
    s += "1300 key down Space\n1300 key down Left Shift\n";
    for (int i = 0, f = 1300; f < 4000; ++i, f += 120) {
        const char* k = i % 2 ? "A" : "D";
        s += std::to_string(f) + " key down " + k + "\n" + std::to_string(f + 60) + " key up " + k + "\n";
    }
    return s;
}

TEST(SoundRun, TheFirstLevelIsHeardInItsOrderAndBurstsDoNotStack) {
    const SoundRun r = run("level0", "--scene Level0 --frames 4000", fightingScript());
    ASSERT_EQ(r.exitCode, 0) << r.log;
    ASSERT_FALSE(r.plays.empty()) << r.log;

    // The level music starts in the scene's first frame, once, as a loop: no restart seams.
    const long music = r.first("music_loop");
    ASSERT_GE(music, 0);
    EXPECT_EQ(r.plays[static_cast<std::size_t>(music)].frame, r.plays.front().frame);
    EXPECT_TRUE(r.plays[static_cast<std::size_t>(music)].loop);
    EXPECT_EQ(r.count("music_loop"), 1);
    EXPECT_EQ(r.count("music_menu"), 0);

    // The wave is announced before the fight, shots (whatever the guns) come before hits,
    // hits before the first kill.
    const std::vector<std::string> order = {"music_loop", "wave_announce", "shot_*", "hit", "explosion_*"};
    std::vector<long> at;
    for (const std::string& c : order) {
        at.push_back(r.first(c));
        EXPECT_GE(at.back(), 0) << c << " was never played";
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << "first plays out of order";

    // A burst of identical effects in one frame is one sound.
    std::map<std::pair<long long, std::string>, int> perFrame;
    for (const Play& p : r.plays)
        if (p.clip == "hit" || p.clip.rfind("explosion_", 0) == 0 || p.clip.rfind("pickup_", 0) == 0)
            ++perFrame[{p.frame, p.clip}];
    for (const auto& [at, n] : perFrame) EXPECT_EQ(n, 1) << at.second << " stacked in frame " << at.first;

    // Every clip played is one of the game's sounds.
    for (const Play& p : r.plays) {
        if (p.clip.rfind("video ", 0) == 0) continue;
        const fs::path dir = fs::path(GAME_SOURCE_DIR) / "assets" / "sounds";
        EXPECT_TRUE(fs::exists(dir / (p.clip + ".wav")) || fs::exists(dir / (p.clip + ".ogg"))) << p.clip;
    }
    EXPECT_EQ(r.log.find("[error] Sound"), std::string::npos) << r.log;
}

TEST(SoundRun, TheMenuIsHeardMovingPressingAndGoingBack) {
    const SoundRun r = run("menu", "--frames 420",
                           "300 key down Down\n302 key up Down\n330 key down Up\n332 key up Up\n"
                           "360 key down Escape\n362 key up Escape\n400 key down Return\n402 key up Return\n");
    ASSERT_EQ(r.exitCode, 0) << r.log;
    std::vector<std::string> clips;
    for (const Play& p : r.plays) clips.push_back(p.clip);
    EXPECT_EQ(clips, (std::vector<std::string>{"music_menu", "ui_select", "ui_select", "ui_back", "ui_click"}));
    ASSERT_FALSE(r.plays.empty());
    EXPECT_TRUE(r.plays.front().loop);
}

}  // namespace
