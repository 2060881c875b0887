// autoplay: the bot that plays levels of the game headless and prints, per level,
// how often it won over a number of seeds, its kills, the damage it took and the
// game time. Each level is chosen by a saved record in a data folder of its own,
// and each seed is one run of the game's start-up and frame loop in a child process.
//
//   autoplay [--chapter N] [--level N] [--seeds N] [--first-seed N] [--kit start|strong]
//            [--jobs N] [--time-limit S] [--keep DIR] [--runs]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Parse.h"
#include "tools/autoplay/LevelRun.h"

namespace fs = std::filesystem;
using autoplay::Kit;
using autoplay::LevelChoice;
using autoplay::LevelOutcome;

namespace {

// The options as parsed, with chapter and level counted from 0 although the command line counts
// from 1, so -1 is free to mean no choice.
struct Settings {
    int chapter = -1;  // -1: every chapter
    int level = -1;    // -1: every level of the chapter
    int seeds = 10;
    long long firstSeed = 1;
    Kit kit = Kit::Starting;
    int jobs = 1;
    float timeLimit = 900;
    std::string keep;  // "" : the data folders go when the run ends
    bool runs = false; // one line per run besides the table
};

const char* kUsage =
    "usage: autoplay [options]\n"
    "  --chapter N        the chapter to play, from 1 (default: all three)\n"
    "  --level N          the level of that chapter, from 1 (default: all its levels)\n"
    "  --seeds N          runs per level, seeds first-seed, first-seed + 1, ... (default 10)\n"
    "  --first-seed N     the first seed (default 1)\n"
    "  --kit start|strong the starting kit, or the dearest weapon of each slot (default start)\n"
    "  --jobs N           runs at once, each in a process of its own (default 1)\n"
    "  --time-limit S     game seconds after which a level counts as lost (default 900)\n"
    "  --keep DIR         keep each run's data folder and log under DIR\n"
    "  --runs             also print one line per run\n";

// Fills s from the arguments, stopping at the first bad one with error set; --help prints the
// usage and ends the process from here.
bool parse(int argc, char** argv, Settings& s, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto number = [&](auto& out, long long lo) {
            std::string v;
            if (!value(v)) return false;
            long long n = 0;
            // The upper bound keeps a value within int before the cast below, and holds for every
            // number option, the first seed included.
            if (!engine::parseWhole(v, n) || n < lo || n > 1000000) {
                error = a + " needs a whole number from " + std::to_string(lo) + ", got \"" + v + "\"";
                return false;
            }
            out = static_cast<std::remove_reference_t<decltype(out)>>(n);
            return true;
        };
        std::string v;
        if (a == "--chapter") {
            if (!number(s.chapter, 1)) return false;
            --s.chapter;
        } else if (a == "--level") {
            if (!number(s.level, 1)) return false;
            --s.level;
        } else if (a == "--seeds") {
            if (!number(s.seeds, 1)) return false;
        } else if (a == "--first-seed") {
            if (!number(s.firstSeed, 0)) return false;
        } else if (a == "--jobs") {
            if (!number(s.jobs, 1)) return false;
        } else if (a == "--time-limit") {
            int seconds = 0;
            if (!number(seconds, 1)) return false;
            s.timeLimit = static_cast<float>(seconds);
        } else if (a == "--kit") {
            if (!value(v)) return false;
            const auto k = autoplay::kitNamed(v);
            if (!k) {
                error = "--kit is start or strong, got \"" + v + "\"";
                return false;
            }
            s.kit = *k;
        } else if (a == "--keep") {
            if (!value(s.keep)) return false;
        } else if (a == "--runs") {
            s.runs = true;
        } else if (a == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    if (s.level >= 0 && s.chapter < 0) {
        error = "--level needs --chapter";
        return false;
    }
    return true;
}

// An outcome as one line through a pipe, and back.
std::string encode(const LevelOutcome& o) {
    std::ostringstream s;
    // The text goes last because it may hold spaces: a run stopped by the limit ends in "0 time
    // limit", the exit code and then the problem. A line break in it would cut it short in
    // decode().
    s << o.finished << ' ' << o.won << ' ' << o.kills << ' ' << o.damageTaken << ' ' << o.gameSeconds << ' '
      << o.wallSeconds << ' ' << o.frames << ' ' << o.exitCode << ' ' << o.problem;
    return s.str();
}

bool decode(const std::string& line, LevelOutcome& o) {
    std::istringstream s(line);
    if (!(s >> o.finished >> o.won >> o.kills >> o.damageTaken >> o.gameSeconds >> o.wallSeconds >> o.frames >>
          o.exitCode))
        return false;
    // With no problem text nothing is left after the blanks, so getline fails and leaves o.problem
    // as it was; the check above alone decides the result.
    std::getline(s >> std::ws, o.problem);
    return true;
}

// Runs `work` in a child process; its answer is one line on a pipe.
struct Child {
    pid_t pid = -1;
    int fd = -1;
};

// Forks a child that runs work and sends its answer through the pipe; the parent gets the pid and
// the read end at once and must pass them to finishChild(), which reaps the one and closes the
// other. When the pipe or the process cannot be made, pid stays -1.
template <class F>
Child startChild(F work) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    // Text still buffered would be copied into the child and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        engine::Log::setConsoleOutput(false);
        const std::string answer = work() + "\n";
        const ssize_t written = write(fds[1], answer.data(), answer.size());
        close(fds[1]);
        // _exit leaves out the exit handlers and stream flushes inherited from the parent, which
        // are the parent's to run.
        _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    // The parent has to let go of the write end: the read in finishChild() ends when no process
    // holds it open, and children forked later would inherit it too.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return {};
    }
    return {pid, fds[0]};
}

// Blocks until the child closes its end of the pipe, then reaps it and returns the answer without
// its line break. A child that died before writing gives an empty string, which is how callers
// notice a crash, since the exit status is not looked at.
std::string finishChild(const Child& c) {
    std::string answer;
    char buf[512];
    ssize_t n;
    while ((n = read(c.fd, buf, sizeof buf)) > 0) answer.append(buf, static_cast<std::size_t>(n));
    close(c.fd);
    int status = 0;
    // In the run loop the child may have been reaped already by waitpid(-1); this call then
    // returns with an error that changes nothing.
    waitpid(c.pid, &status, 0);
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
}

struct Job {
    LevelChoice choice;
    std::uint64_t seed = 0;
    std::string record;  // the prepared data folder to copy
    std::string folder;  // the run's own
    LevelOutcome outcome;
    bool answered = false;
};

// Chapter 1 and level 2, counted from 0, give a name starting with c2_l3. The kit is part of it,
// so runs with different kits under one --keep folder do not overwrite each other.
std::string levelFolder(const LevelChoice& c) {
    return "c" + std::to_string(c.chapter + 1) + "_l" + std::to_string(c.level + 1) + "_" + autoplay::kitName(c.kit);
}

}  // namespace

// Prepares one record per chosen level, plays the seeds on copies of it, then prints the averages.
// Returns 2 for bad arguments, 1 when a step or a run failed and 0 otherwise; lost levels and time
// limits are results, not failures.
int main(int argc, char** argv) {
    Settings s;
    std::string error;
    if (!parse(argc, argv, s, error)) {
        std::fprintf(stderr, "autoplay: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    const auto& chapters = game::GameManager::defaultChapters();
    std::vector<LevelChoice> levels;
    for (int c = 0; c < static_cast<int>(chapters.size()); ++c) {
        if (s.chapter >= 0 && c != s.chapter) continue;
        const int count = chapters[static_cast<std::size_t>(c)].MaxLevels;
        if (s.level >= count) {
            std::fprintf(stderr, "autoplay: chapter %d has %d levels\n", c + 1, count);
            return 2;
        }
        for (int l = 0; l < count; ++l)
            if (s.level < 0 || l == s.level) levels.push_back({c, l, s.kit});
    }

    const bool keep = !s.keep.empty();
    // The process number keeps two autoplay runs at the same time out of each other's temporary
    // folder.
    const fs::path root = keep ? fs::path(s.keep) : fs::temp_directory_path() / ("autoplay_" + std::to_string(getpid()));
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) {
        std::fprintf(stderr, "autoplay: %s cannot be made: %s\n", root.string().c_str(), ec.message().c_str());
        return 1;
    }

    // One prepared record per level, made in a child like every run.
    std::vector<Job> jobs;
    for (const LevelChoice& c : levels) {
        const fs::path record = root / levelFolder(c) / "record";
        // A kept folder may hold a record from an earlier run, and the preparation has to start
        // from a fresh one.
        fs::remove_all(record, ec);
        const std::string answer = finishChild(startChild([&] {
            std::string why;
            return autoplay::prepareRecord(record.string(), c, why) ? std::string("ok") : "error " + why;
        }));
        if (answer != "ok") {
            std::fprintf(stderr, "autoplay: the record for chapter %d level %d: %s\n", c.chapter + 1, c.level + 1,
                         answer.empty() ? "the run failed" : answer.c_str());
            return 1;
        }
        for (int i = 0; i < s.seeds; ++i) {
            Job j;
            j.choice = c;
            j.seed = static_cast<std::uint64_t>(s.firstSeed + i);
            j.record = record.string();
            j.folder = (root / levelFolder(c) / ("seed" + std::to_string(j.seed))).string();
            jobs.push_back(j);
        }
    }

    // The runs, a few at once.
    const auto wall0 = std::chrono::steady_clock::now();
    // Keyed by pid, so the number waitpid returns leads straight to the child and its place in
    // jobs.
    std::map<pid_t, std::pair<Child, std::size_t>> running;
    std::size_t next = 0;
    // Reads the child's answer into its job. One that cannot be decoded leaves the job unanswered
    // with a problem text, which the table counts as a failure.
    auto collect = [&](const Child& child, std::size_t index) {
        Job& j = jobs[index];
        j.answered = decode(finishChild(child), j.outcome);
        if (!j.answered) j.outcome.problem = "the run crashed";
        if (s.runs) {
            const LevelOutcome& o = j.outcome;
            std::printf("run chapter %d level %d seed %llu: %s, kills %d, damage %d, %.1f s%s%s\n",
                        j.choice.chapter + 1, j.choice.level + 1, static_cast<unsigned long long>(j.seed),
                        o.won ? "won" : "lost", o.kills, o.damageTaken, static_cast<double>(o.gameSeconds),
                        o.problem.empty() ? "" : ", ", o.problem.c_str());
            std::fflush(stdout);
        }
    };
    // Keeps up to s.jobs children going: with 10 runs and 4 jobs, four start at once, and each one
    // collected makes room for the next until all ten are in.
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && static_cast<int>(running.size()) < s.jobs) {
            const Job& j = jobs[next];
            // The run saves into its own data folder when it quits, so each gets a new copy and
            // the prepared record stays as it was for the other seeds.
            fs::remove_all(j.folder, ec);
            fs::create_directories(j.folder, ec);
            fs::copy(j.record, fs::path(j.folder) / "data", fs::copy_options::recursive, ec);
            const autoplay::LevelPlay play{.dataDir = (fs::path(j.folder) / "data").string(),
                                           .scene = chapters[static_cast<std::size_t>(j.choice.chapter)].ScaneName,
                                           .seed = j.seed,
                                           .timeLimit = s.timeLimit,
                                           .logFile = keep ? (fs::path(j.folder) / "game.log").string() : ""};
            const Child child = startChild([play] { return encode(autoplay::playLevel(play)); });
            if (child.pid < 0) {
                std::fprintf(stderr, "autoplay: no process for a run\n");
                return 1;
            }
            running[child.pid] = {child, next};
            ++next;
        }
        // Whichever run ends first (its answer waits in the pipe).
        int status = 0;
        // Waiting before reading works because the answer is one short line that fits in the pipe;
        // a child with more to write than the pipe holds would block and not end.
        const pid_t ended = waitpid(-1, &status, 0);
        auto it = running.find(ended);
        if (it == running.end()) it = running.begin();  // not one of ours: wait on the oldest
        collect(it->second.first, it->second.second);
        running.erase(it);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();

    // The table: one line per level, the figures averaged over its seeds.
    std::printf("kit %s, %d seed%s from %lld\n", autoplay::kitName(s.kit), s.seeds, s.seeds == 1 ? "" : "s", s.firstSeed);
    std::printf("%-8s %-6s %-8s %-6s %-8s %-8s %-8s %s\n", "chapter", "level", "wins", "win%", "kills", "damage",
                "time s", "unfinished");
    int failures = 0;
    double gameTotal = 0;
    for (const LevelChoice& c : levels) {
        int n = 0, wins = 0, unfinished = 0;
        double kills = 0, damage = 0, time = 0;
        for (const Job& j : jobs) {
            if (j.choice.chapter != c.chapter || j.choice.level != c.level) continue;
            // A crashed run stays in the count with the zeros of its default outcome, so it lowers
            // the win rate and the averages.
            ++n;
            const LevelOutcome& o = j.outcome;
            wins += o.won;
            if (!o.finished) ++unfinished;
            // Running into the time limit is a fair loss; no answer, a nonzero exit code, or an
            // end for another reason is a failure and makes the whole program return 1.
            if (!j.answered || o.exitCode != 0 || (!o.finished && o.problem != "time limit")) ++failures;
            kills += o.kills;
            damage += o.damageTaken;
            time += o.gameSeconds;
            gameTotal += o.gameSeconds;
        }
        const double dn = n > 0 ? n : 1;
        std::printf("%-8d %-6d %-8s %-6.0f %-8.1f %-8.1f %-8.1f %d\n", c.chapter + 1, c.level + 1,
                    (std::to_string(wins) + "/" + std::to_string(n)).c_str(), 100.0 * wins / dn, kills / dn,
                    damage / dn, time / dn, unfinished);
    }
    std::printf("%zu runs in %.1f s of wall time (%d at once), %.0f s of game time\n", jobs.size(), wall, s.jobs,
                gameTotal);
    if (!keep) fs::remove_all(root, ec);
    if (failures > 0) std::fprintf(stderr, "autoplay: %d run(s) failed or did not reach the end of the level\n", failures);
    return failures > 0 ? 1 : 0;
}
