// autoplay: the bot that plays levels of the game headless and prints, per level,
// how often it won over a number of seeds, its kills, the damage it took and the
// game time. Each level is chosen by a saved record in a data folder of its own,
// and each seed is one run of the game's start-up and frame loop in a child process.
// With the store kit the records come from a chain per difficulty: from a new game,
// level after level, the bot buys what its score pays for, plays the level until it
// wins it (a few tries) and keeps the record it saved, as a player would.
//
//   autoplay [--chapter N] [--level N] [--seeds N] [--first-seed N] [--kit start|strong|store]
//            [--difficulty easy|normal|hard|all] [--jobs N] [--time-limit S] [--keep DIR]
//            [--runs] [--out DIR]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/GameManager.h"
#include "engine/core/FileReader.h"
#include "engine/core/Log.h"
#include "engine/core/Parse.h"
#include "tools/autoplay/Curve.h"
#include "tools/autoplay/LevelRun.h"

namespace fs = std::filesystem;
using autoplay::Kit;
using autoplay::LevelChoice;
using autoplay::LevelOutcome;
using game::Difficulty;

namespace {

// Chapter and level are held counted from 0 although the command line counts from 1: parse takes
// one off, so "--chapter 2 --level 3" arrives here as 1 and 2. That leaves -1 free to mean that no
// choice was made.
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
    std::vector<Difficulty> difficulties{Difficulty::Normal};
    std::string out;   // "": no table files and no curve
    int tries = 5;     // of a level in the store kit's chain before it moves on regardless
    bool check = false;  // exit code 3 when a difficulty's table misses its floor or its ramp
};

// Win floors of the ramp: every level of a difficulty is won at least this often in ten.
int winFloor(Difficulty d) { return d == Difficulty::Easy ? 8 : d == Difficulty::Normal ? 5 : 0; }

// Goes into folder, log and table names, so a change here renames those files. Whatever is neither
// Easy nor Hard comes out as "normal".
const char* lowerName(Difficulty d) {
    return d == Difficulty::Easy ? "easy" : d == Difficulty::Hard ? "hard" : "normal";
}

// Shown on stdout for --help and on stderr after a bad option. The defaults and floors are written
// out by hand, so a change to the initial values in Settings, to winFloor or to the option names
// in parse has to be repeated in this text.
const char* kUsage =
    "usage: autoplay [options]\n"
    "  --chapter N        the chapter to play, from 1 (default: all three)\n"
    "  --level N          the level of that chapter, from 1 (default: all its levels)\n"
    "  --seeds N          runs per level, seeds first-seed, first-seed + 1, ... (default 10)\n"
    "  --first-seed N     the first seed (default 1)\n"
    "  --kit start|strong|store  the starting kit, the dearest weapon of each slot, or what\n"
    "                     a player keeping up with the store wears, bought level by level (default start)\n"
    "  --difficulty easy|normal|hard|all  the record's difficulty, or each in turn (default normal)\n"
    "  --tries N          store kit: tries of a level in the chain before it moves on (default 5)\n"
    "  --out DIR          write the table of each difficulty and the curve (curve.svg) into DIR\n"
    "  --check            end with code 3 when a table misses its floor (Easy 8, Normal 5 in 10)\n"
    "                     or a level is won more often than the level two before it\n"
    "  --jobs N           runs at once, each in a process of its own (default 1)\n"
    "  --time-limit S     game seconds after which a level counts as lost (default 900)\n"
    "  --keep DIR         keep each run's data folder and log under DIR\n"
    "  --runs             also print one line per run\n";

// Goes through the arguments from left to right and stops at the first bad one, with the reason in
// `error` and `s` holding what was set before it. An option given twice keeps its last value, as
// the field is simply overwritten.
bool parse(int argc, char** argv, Settings& s, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the option and moves i onto it, so the loop's own ++i then
        // steps past the value and does not read it as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // Accepts whole numbers from `lo` to 1000000; the upper bound keeps the cast below
        // lossless for an int field as well as for the long long first seed. "--seeds 0" fails
        // with lo 1, while "--first-seed 0" passes with lo 0. On failure `out` is left as it was.
        auto number = [&](auto& out, long long lo) {
            std::string v;
            if (!value(v)) return false;
            long long n = 0;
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
            // `number` casts to the type of its target, so the limit is read as whole seconds into
            // an int first and only then widened to the float the runs take.
            int seconds = 0;
            if (!number(seconds, 1)) return false;
            s.timeLimit = static_cast<float>(seconds);
        } else if (a == "--kit") {
            if (!value(v)) return false;
            const auto k = autoplay::kitNamed(v);
            if (!k) {
                error = "--kit is start, strong or store, got \"" + v + "\"";
                return false;
            }
            s.kit = *k;
        } else if (a == "--difficulty") {
            if (!value(v)) return false;
            if (v == "all") s.difficulties = {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard};
            else if (v == "easy") s.difficulties = {Difficulty::Easy};
            else if (v == "normal") s.difficulties = {Difficulty::Normal};
            else if (v == "hard") s.difficulties = {Difficulty::Hard};
            else {
                error = "--difficulty is easy, normal, hard or all, got \"" + v + "\"";
                return false;
            }
        } else if (a == "--check") {
            s.check = true;
        } else if (a == "--tries") {
            if (!number(s.tries, 1)) return false;
        } else if (a == "--out") {
            if (!value(s.out)) return false;
        } else if (a == "--keep") {
            if (!value(s.keep)) return false;
        } else if (a == "--runs") {
            s.runs = true;
        } else if (a == "--help") {
            // Ends the program at once, so options after --help are not looked at; a bad option
            // before it is still reported, because the loop meets that one first.
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    // Tested after the loop so that the two options may come in either order. Level numbers start
    // again in each chapter, so a level alone would not name a single one.
    if (s.level >= 0 && s.chapter < 0) {
        error = "--level needs --chapter";
        return false;
    }
    return true;
}

// An outcome as one line through a pipe, and back.
std::string encode(const LevelOutcome& o) {
    // The order of the fields is the format: decode reads them back in this order, split at the
    // blanks. `problem` comes last because it is free text that may hold spaces. A new field has
    // to be added at the same place in both functions.
    std::ostringstream s;
    s << o.finished << ' ' << o.won << ' ' << o.kills << ' ' << o.damageTaken << ' ' << o.gameSeconds << ' '
      << o.wallSeconds << ' ' << o.frames << ' ' << o.exitCode << ' ' << o.problem;
    return s.str();
}

bool decode(const std::string& line, LevelOutcome& o) {
    std::istringstream s(line);
    // All eight numbers must be there or the line is refused. This is how a child that died
    // without answering is noticed, since its line is empty.
    if (!(s >> o.finished >> o.won >> o.kills >> o.damageTaken >> o.gameSeconds >> o.wallSeconds >> o.frames >>
          o.exitCode))
        return false;
    // Skips the blank after the exit code and takes the rest of the line, spaces included. The
    // result is not tested, because an empty problem is normal: nothing is left to read then, and
    // the line still counts as decoded.
    std::getline(s >> std::ws, o.problem);
    return true;
}

// Runs `work` in a child process; its answer is one line on a pipe.
struct Child {
    // Both stay -1 when the pipe or the fork failed; the run loop in main tests the pid for that.
    pid_t pid = -1;
    int fd = -1;
};

// The child works on a copy of the parent's memory, so whatever `work` changes in captured
// variables is lost when it ends: only the returned string and the files it wrote come back. A
// started child needs one call of finishChild, which reads the answer, closes the descriptor and
// reaps the process.
template <class F>
Child startChild(F work) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    // Text still waiting in these buffers would be copied by the fork, and both processes could
    // then print it.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        engine::Log::setConsoleOutput(false);
        const std::string answer = work() + "\n";
        const ssize_t written = write(fds[1], answer.data(), answer.size());
        close(fds[1]);
        // _exit skips the exit handlers and the flushing of stdio, so buffers copied from the
        // parent, such as a chain's open log, are not written a second time. It also keeps the
        // child from returning into the caller's code. Code 1 marks an answer that was not written
        // whole.
        _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    // The parent must drop its write end, and do so before it starts another child, which would
    // inherit it: the read in finishChild sees the end of the answer only once no process holds
    // that end open.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return {};
    }
    return {pid, fds[0]};
}

// Reads until the write end is closed, then reaps the child. The exit status is fetched but not
// used: callers recognise a failure by an answer that is empty or not the one they expect. The one
// newline that startChild added is taken off again.
std::string finishChild(const Child& c) {
    std::string answer;
    char buf[512];
    ssize_t n;
    while ((n = read(c.fd, buf, sizeof buf)) > 0) answer.append(buf, static_cast<std::size_t>(n));
    close(c.fd);
    int status = 0;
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
    // Stays false when the run's line could not be decoded; the tables then count the run as a
    // failure whatever `outcome` holds.
    bool answered = false;
};

// Chapter 1 and level 2, as held from 0, give a name that starts with "c2_l3_", followed by the
// kit and the difficulty. runChain stores a record under this name and main looks for it there, so
// both have to pass the same kit and difficulty.
std::string levelFolder(const LevelChoice& c) {
    return "c" + std::to_string(c.chapter + 1) + "_l" + std::to_string(c.level + 1) + "_" + autoplay::kitName(c.kit) +
           "_" + lowerName(c.difficulty);
}

// The flush comes before the test because a write error, such as a full disk, may otherwise stay
// hidden in the buffer until the stream is destroyed. A file that could not be opened gives false
// too.
bool writeText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    return static_cast<bool>(f.flush());
}

std::string levelLabel(const LevelChoice& c) { return std::to_string(c.chapter + 1) + "-" + std::to_string(c.level + 1); }

// Replaces `to` as a whole: the old folder goes first, so that no file of an earlier state is left
// among the new ones. The parents are made separately because fs::copy creates only the last
// folder of the path. An empty string means success, so callers test for a non-empty one.
std::string copyFolder(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::remove_all(to, ec);
    fs::create_directories(to.parent_path(), ec);
    fs::copy(from, to, fs::copy_options::recursive, ec);
    return ec ? from.string() + " cannot be copied to " + to.string() + ": " + ec.message() : "";
}

// The store kit's chain for one difficulty, run in a child of its own: from a new
// game up to the last of `levels` (in chapter order), each level's record is the one
// the chain holds as the level begins, after the bot's purchases. Every try of the
// chain runs in a child too (the game runs once per process). Its steps go to `log`.
std::string runChain(Difficulty difficulty, const std::vector<LevelChoice>& levels, const fs::path& root,
                     const Settings& s, std::FILE* log) {
    const auto& chapters = game::GameManager::defaultChapters();
    const fs::path chain = root / ("chain_" + std::string(lowerName(difficulty)));
    const fs::path current = chain / "record";
    std::error_code ec;
    // Clears what an earlier call with the same --keep folder left, so that the chain starts from
    // a new game and not from an old record.
    fs::remove_all(chain, ec);
    const LevelChoice first{0, 0, Kit::Starting, difficulty};
    std::string answer = finishChild(startChild([&] {
        std::string why;
        return autoplay::prepareRecord(current.string(), first, why) ? std::string("ok") : "error " + why;
    }));
    if (answer != "ok") return "the new game's record: " + answer;
    // The purchases are made in a child and reach the next step only through the record on disk.
    // The answer is "ok " and the list of what was bought, and substr(3) cuts the prefix off. Any
    // other answer, an empty one included, counts as a failure.
    auto shop = [&](std::string& bought) {
        const std::string a = finishChild(startChild([&] {
            std::string why, keys;
            const bool ok = autoplay::editRecord(current.string(), [&](game::GameManager::Data& d) {
                for (const std::string& k : autoplay::shopAsYouGo(d)) keys += (keys.empty() ? "" : ", ") + k;
                keys += engine::cat(" (score ", d.PlayerScore(), " left, player level ", d.PlayerLevel(), ")");
            }, why);
            return ok ? "ok " + keys : "error " + why;
        }));
        if (a.rfind("ok ", 0) != 0) return false;
        bought = a.substr(3);
        return true;
    };
    // The chain starts at 1-1 whatever was asked for, since the score that pays for the purchases
    // is earned on the way. With "--chapter 2 --level 3" `levels` holds one entry: everything
    // before 2-3 is played, and 2-3 only gets its record.
    const LevelChoice& last = levels.back();
    for (int c = 0; c <= last.chapter; ++c) {
        const int count = chapters[static_cast<std::size_t>(c)].MaxLevels;
        for (int l = 0; l < count && (c < last.chapter || l <= last.level); ++l) {
            const LevelChoice here{c, l, Kit::Store, difficulty};
            std::string bought;
            if (!shop(bought)) return "the purchases before " + levelLabel(here) + " failed";
            std::fprintf(log, "%s %s: bought %s\n", game::difficulty::name(difficulty), levelLabel(here).c_str(),
                         bought.c_str());
            // The copy is taken after the purchases and before the first try, so nothing earned in
            // this level gets into the record its seeds start from. It is made for each level
            // passed, also for those that were not asked for.
            if (std::string e = copyFolder(current, root / levelFolder(here) / "record"); !e.empty()) return e;
            // This leaves only the loop over levels; the loop over chapters ends by itself, as c
            // is already the last one.
            if (c == last.chapter && l == last.level) break;  // no level after it needs its earnings
            bool won = false;
            for (int t = 1; t <= s.tries && !won; ++t) {
                const fs::path run = chain / ("try_" + levelLabel(here) + "_" + std::to_string(t));
                if (std::string e = copyFolder(current, run / "data"); !e.empty()) return e;
                // The first try plays seed 1001, the second 1002 and so on, so a retry is not
                // given the seed that was just lost, while each chain uses the same row of seeds.
                const autoplay::LevelPlay play{.dataDir = (run / "data").string(),
                                               .scene = chapters[static_cast<std::size_t>(c)].ScaneName,
                                               .seed = static_cast<std::uint64_t>(1000 + t),
                                               .timeLimit = s.timeLimit,
                                               .logFile = ""};
                LevelOutcome o;
                if (!decode(finishChild(startChild([play] { return encode(autoplay::playLevel(play)); })), o))
                    return "a try of " + levelLabel(here) + " crashed";
                // Copied back after a loss as well as after a win, so whatever the try saved is
                // there for the next purchases and the next try.
                if (std::string e = copyFolder(run / "data", current); !e.empty()) return e;
                fs::remove_all(run, ec);
                won = o.won;
                std::fprintf(log, "%s %s: try %d %s, damage %d\n", game::difficulty::name(difficulty),
                             levelLabel(here).c_str(), t, o.won ? "won" : "lost", o.damageTaken);
                // After the last lost try nothing is bought here, because the next level begins
                // with purchases anyway. With 5 tries this happens after the first four at most.
                if (!won && t < s.tries) {
                    if (!shop(bought)) return "the purchases after a try of " + levelLabel(here) + " failed";
                    std::fprintf(log, "%s %s: bought %s\n", game::difficulty::name(difficulty), levelLabel(here).c_str(),
                                 bought.c_str());
                }
            }
            if (!won) {
                // A level the chain cannot win does not stop it: the record moves on as if it had.
                std::string why;
                answer = finishChild(startChild([&] {
                    return autoplay::editRecord(current.string(), [](game::GameManager::Data& d) { d.NextLevel(); }, why)
                               ? std::string("ok")
                               : "error " + why;
                }));
                if (answer != "ok") return "moving past " + levelLabel(here) + ": " + answer;
                std::fprintf(log, "%s %s: not won in %d tries; the chain moves on\n", game::difficulty::name(difficulty),
                             levelLabel(here).c_str(), s.tries);
            }
            // Written out once a level, so the log can be followed while the chain is still
            // running.
            std::fflush(log);
        }
    }
    return "ok";
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    std::string error;
    if (!parse(argc, argv, s, error)) {
        std::fprintf(stderr, "autoplay: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    const auto& chapters = game::GameManager::defaultChapters();
    std::vector<LevelChoice> levels;  // of one difficulty, in chapter order
    for (int c = 0; c < static_cast<int>(chapters.size()); ++c) {
        if (s.chapter >= 0 && c != s.chapter) continue;
        const int count = chapters[static_cast<std::size_t>(c)].MaxLevels;
        // parse refuses --level without --chapter, so this compares with the one chosen chapter.
        // Both sides fit a count from 0: in a chapter of 8 levels, 7 is the last value that
        // passes.
        if (s.level >= count) {
            std::fprintf(stderr, "autoplay: chapter %d has %d levels\n", c + 1, count);
            return 2;
        }
        for (int l = 0; l < count; ++l)
            if (s.level < 0 || l == s.level) levels.push_back({c, l, s.kit});
    }

    const bool keep = !s.keep.empty();
    // The process id in the name keeps two bots that run at the same time out of each other's
    // temporary folder.
    const fs::path root = keep ? fs::path(s.keep) : fs::temp_directory_path() / ("autoplay_" + std::to_string(getpid()));
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) {
        std::fprintf(stderr, "autoplay: %s cannot be made: %s\n", root.string().c_str(), ec.message().c_str());
        return 1;
    }

    // The store kit's records: a chain per difficulty, the chains at once (within --jobs).
    if (s.kit == Kit::Store) {
        std::vector<std::pair<Child, Difficulty>> chains;
        auto finishOne = [&](std::size_t k) {
            const auto [child, d] = chains[k];
            const std::string answer = finishChild(child);
            const fs::path logFile = root / ("chain_" + std::string(lowerName(d)) + ".txt");
            if (s.runs)
                if (const engine::FileRead r = engine::readWholeFile(logFile.string()); r.status == engine::FileReadStatus::Ok)
                    std::fputs(r.bytes.c_str(), stdout);
            if (answer != "ok") {
                std::fprintf(stderr, "autoplay: the %s chain: %s\n", game::difficulty::name(d),
                             answer.empty() ? "the run failed" : answer.c_str());
                return false;
            }
            return true;
        };
        bool ok = true;
        for (std::size_t k = 0; k < s.difficulties.size(); ++k) {
            const Difficulty d = s.difficulties[k];
            chains.emplace_back(startChild([&, d] {
                const fs::path logFile = root / ("chain_" + std::string(lowerName(d)) + ".txt");
                std::FILE* log = std::fopen(logFile.string().c_str(), "w");
                if (!log) return std::string("its log cannot be written");
                std::vector<LevelChoice> mine = levels;
                for (LevelChoice& c : mine) c.difficulty = d;
                std::string answer = runChain(d, mine, root, s, log);
                std::fclose(log);
                return answer;
            }), d);
            // Chains go in batches, not one for one as the runs do: with three difficulties and
            // --jobs 2, Easy and Normal run together and Hard starts when both have ended.
            if (static_cast<int>(chains.size()) >= s.jobs) {
                // finishOne stands to the left of && so that it is called for each chain even
                // after one has failed; the other way round, the remaining children would be
                // neither read nor reaped.
                for (std::size_t m = 0; m < chains.size(); ++m) ok = finishOne(m) && ok;
                chains.clear();
            }
        }
        for (std::size_t m = 0; m < chains.size(); ++m) ok = finishOne(m) && ok;
        if (!ok) return 1;
    }

    // One prepared record per level and difficulty, made in a child like every run.
    std::vector<Job> jobs;
    for (Difficulty d : s.difficulties) {
        for (LevelChoice c : levels) {
            c.difficulty = d;
            const fs::path record = root / levelFolder(c) / "record";
            // With the store kit the chain has already put the record into this folder, and
            // removing it here would lose the purchases.
            if (s.kit != Kit::Store) {
                fs::remove_all(record, ec);
                const std::string answer = finishChild(startChild([&] {
                    std::string why;
                    return autoplay::prepareRecord(record.string(), c, why) ? std::string("ok") : "error " + why;
                }));
                if (answer != "ok") {
                    std::fprintf(stderr, "autoplay: the record for chapter %d level %d: %s\n", c.chapter + 1,
                                 c.level + 1, answer.empty() ? "the run failed" : answer.c_str());
                    return 1;
                }
            }
            // "--first-seed 5 --seeds 3" gives seeds 5, 6 and 7. Each level and difficulty gets
            // the same row of seeds, so their figures rest on the same basis.
            for (int i = 0; i < s.seeds; ++i) {
                Job j;
                j.choice = c;
                j.seed = static_cast<std::uint64_t>(s.firstSeed + i);
                j.record = record.string();
                j.folder = (root / levelFolder(c) / ("seed" + std::to_string(j.seed))).string();
                jobs.push_back(j);
            }
        }
    }

    // The runs, a few at once.
    const auto wall0 = std::chrono::steady_clock::now();
    // Keyed by process id, because that is what waitpid returns for an ended child; the number
    // beside the child is the index of its job.
    std::map<pid_t, std::pair<Child, std::size_t>> running;
    std::size_t next = 0;
    auto collect = [&](const Child& child, std::size_t index) {
        Job& j = jobs[index];
        // The run loop's waitpid may have reaped this child already. Its line can still be read
        // from the pipe, and the second waitpid inside finishChild then just fails, which is
        // ignored there.
        j.answered = decode(finishChild(child), j.outcome);
        if (!j.answered) j.outcome.problem = "the run crashed";
        if (s.runs) {
            const LevelOutcome& o = j.outcome;
            std::printf("run %s chapter %d level %d seed %llu: %s, kills %d, damage %d, %.1f s%s%s\n",
                        game::difficulty::name(j.choice.difficulty), j.choice.chapter + 1, j.choice.level + 1,
                        static_cast<unsigned long long>(j.seed), o.won ? "won" : "lost", o.kills, o.damageTaken,
                        static_cast<double>(o.gameSeconds), o.problem.empty() ? "" : ", ", o.problem.c_str());
            std::fflush(stdout);
        }
    };
    // Fills the free places up to --jobs, then waits for one run to end before filling again, so a
    // long run does not hold up the others. `jobs` must not grow or shrink from here on, as the
    // running entries refer to it by index.
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && static_cast<int>(running.size()) < s.jobs) {
            const Job& j = jobs[next];
            fs::remove_all(j.folder, ec);
            fs::create_directories(j.folder, ec);
            // Each run gets a copy of its own, because the game saves into its data folder: seeds
            // sharing one would start from each other's changes.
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
        const pid_t ended = waitpid(-1, &status, 0);
        auto it = running.find(ended);
        if (it == running.end()) it = running.begin();  // not one of ours: wait on the oldest
        collect(it->second.first, it->second.second);
        running.erase(it);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();

    // The tables: per difficulty one line per level, the figures averaged over its seeds.
    int failures = 0, tablesMissed = 0;
    double gameTotal = 0;
    std::vector<std::string> labels;
    labels.reserve(levels.size());
    for (const LevelChoice& c : levels) labels.push_back(levelLabel(c));
    std::vector<autoplay::CurveLine> curve;
    std::string markdown;
    // Indexed by the numeric value of the difficulty, so the order here has to follow the
    // enumerators, and a further difficulty needs a further colour.
    const char* colours[] = {"#2e8b57", "#1f5fbf", "#c0392b"};
    for (Difficulty d : s.difficulties) {
        std::ostringstream md;
        md << "### " << game::difficulty::name(d) << "\n\n| level | wins | damage taken | kills | time s |\n|---|---|---|---|---|\n";
        std::printf("difficulty %s, kit %s, %d seed%s from %lld\n", game::difficulty::name(d), autoplay::kitName(s.kit),
                    s.seeds, s.seeds == 1 ? "" : "s", s.firstSeed);
        std::printf("%-8s %-6s %-8s %-6s %-8s %-8s %-8s %s\n", "chapter", "level", "wins", "win%", "kills", "damage",
                    "time s", "unfinished");
        autoplay::CurveLine line{game::difficulty::name(d), colours[static_cast<int>(d)], {}, {}};
        std::vector<int> winsPerLevel;
        for (const LevelChoice& c : levels) {
            int n = 0, wins = 0, unfinished = 0;
            double kills = 0, damage = 0, time = 0;
            for (const Job& j : jobs) {
                if (j.choice.chapter != c.chapter || j.choice.level != c.level || j.choice.difficulty != d) continue;
                ++n;
                const LevelOutcome& o = j.outcome;
                wins += o.won;
                if (!o.finished) ++unfinished;
                // A lost level is a result, not a failure, and so is one stopped by the time
                // limit. What counts is a run without an answer, one with a non-zero exit code, or
                // one unfinished for another reason. The comparison depends on the exact text
                // "time limit" that the run reports.
                if (!j.answered || o.exitCode != 0 || (!o.finished && o.problem != "time limit")) ++failures;
                kills += o.kills;
                damage += o.damageTaken;
                time += o.gameSeconds;
                gameTotal += o.gameSeconds;
            }
            // Held as a double so that the divisions below keep their fractions, and at least 1 so
            // that a level without runs does not divide by zero.
            const double dn = n > 0 ? n : 1;
            std::printf("%-8d %-6d %-8s %-6.0f %-8.1f %-8.1f %-8.1f %d\n", c.chapter + 1, c.level + 1,
                        (std::to_string(wins) + "/" + std::to_string(n)).c_str(), 100.0 * wins / dn, kills / dn,
                        damage / dn, time / dn, unfinished);
            // snprintf cuts a row that is too long instead of writing past the buffer.
            char row[160];
            std::snprintf(row, sizeof row, "| %s | %d/%d | %.1f | %.1f | %.0f |\n", levelLabel(c).c_str(), wins, n,
                          damage / dn, kills / dn, time / dn);
            md << row;
            line.winRate.push_back(wins / dn);
            line.damage.push_back(damage / dn);
            // The ramp counts wins in ten: other seed counts are scaled to it.
            winsPerLevel.push_back(static_cast<int>(std::lround(10.0 * wins / dn)));
        }
        // `labels` and `winsPerLevel` are both filled in the order of `levels`, so an index means
        // the same level in each. The wins are already scaled to ten: 7 of 20 seeds is 3.5, which
        // lround takes up to 4, and with a single seed a level has either 0 or 10.
        const std::vector<std::string> faults = autoplay::rampFaults(labels, winsPerLevel, winFloor(d));
        if (faults.empty()) {
            std::printf("%s: the table holds (every level won at least %d in 10, none more often than two before it)\n",
                        game::difficulty::name(d), winFloor(d));
            md << "\nThe table holds: every level won at least " << winFloor(d)
               << " in 10, none more often than the level two before it.\n\n";
        } else {
            ++tablesMissed;
            md << "\nThe table does not hold:\n\n";
            for (const std::string& f : faults) {
                std::printf("%s: %s\n", game::difficulty::name(d), f.c_str());
                md << "- " << f << "\n";
            }
            md << "\n";
        }
        markdown += md.str();
        curve.push_back(line);
        // Written inside the loop, so each difficulty has its own file, such as table-easy.md;
        // tables.md gets all of them together after the loop.
        if (!s.out.empty()) {
            fs::create_directories(s.out, ec);
            const std::string file = (fs::path(s.out) / ("table-" + std::string(lowerName(d)) + ".md")).string();
            if (!writeText(file, md.str())) ++failures;
        }
    }
    std::printf("%zu runs in %.1f s of wall time (%d at once), %.0f s of game time\n", jobs.size(), wall, s.jobs,
                gameTotal);
    if (!s.out.empty()) {
        const std::string svg = (fs::path(s.out) / "curve.svg").string();
        const std::string md = (fs::path(s.out) / "tables.md").string();
        // The tables are tried only when the curve could be written, and the message for a failure
        // therefore names both files.
        if (writeText(svg, autoplay::curveSvg(labels, curve)) &&
            writeText(md, markdown))
            std::printf("the curve is %s, the tables %s\n", svg.c_str(), md.c_str());
        else {
            std::fprintf(stderr, "autoplay: %s or %s cannot be written\n", svg.c_str(), md.c_str());
            ++failures;
        }
    }
    // Only the temporary folder is removed; one named with --keep belongs to the user and stays.
    if (!keep) fs::remove_all(root, ec);
    if (failures > 0) std::fprintf(stderr, "autoplay: %d run(s) failed or did not reach the end of the level\n", failures);
    // Failures come before the check of the tables, since figures with failed runs in them say
    // little about the ramp: a call with both ends with 1, not 3. Missed tables change the exit
    // code only under --check.
    if (failures > 0) return 1;
    if (s.check && tablesMissed > 0) {
        std::fprintf(stderr, "autoplay: %d difficult%s miss their table\n", tablesMissed, tablesMissed == 1 ? "y" : "ies");
        return 3;
    }
    return 0;
}
