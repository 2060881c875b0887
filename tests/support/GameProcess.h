#pragma once
// What the end-to-end tests need around a run of the game binary (or another
// program): one launcher that starts it with an argument list, no shell in
// between (so a path with spaces or quotes is one argument, as given), its
// output into files when asked, and how it ended; and the files a run leaves.
#include <fcntl.h>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX declares it only here

namespace test_support {

// How a program ended: its exit code, or the signal that ended it.
struct Ended {
    int code = -1;    // the exit code; -1 when a signal ended it (or it never started)
    int signal = 0;   // the signal that ended it, else 0
    std::string why;  // why it could not be started, else ""
};

struct Launch {
    std::vector<std::string> argv;        // argv[0] is the program: a path, or a name looked up in PATH
    std::filesystem::path stdoutFile;     // empty: the test's own output
    std::filesystem::path stderrFile;     // empty: the test's own; the same path: both into one file
    std::vector<std::string> environment;  // NAME=VALUE set for this program only (PATH too)
    std::filesystem::path workingDir;     // empty: the test's own
};

// A program started by a Launch and ended by wait() or kill(); one still running
// when its handle goes is killed.
class Process {
public:
    explicit Process(const Launch& launch) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const int flags = O_WRONLY | O_CREAT | O_TRUNC;
        if (!launch.stdoutFile.empty())
            posix_spawn_file_actions_addopen(&actions, 1, launch.stdoutFile.c_str(), flags, 0644);
        if (!launch.stderrFile.empty()) {
            if (launch.stderrFile == launch.stdoutFile) posix_spawn_file_actions_adddup2(&actions, 1, 2);
            else posix_spawn_file_actions_addopen(&actions, 2, launch.stderrFile.c_str(), flags, 0644);
        }
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const std::string& set : launch.environment) replaced |= set.substr(0, set.find('=')) == name;
            if (!replaced) env.push_back(entry);
        }
        env.insert(env.end(), launch.environment.begin(), launch.environment.end());
        if (!launch.workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, launch.workingDir.c_str());
        // A bare name is looked up in the PATH the program gets, which may be the launch's own.
        std::string program = launch.argv.empty() ? std::string() : launch.argv[0];
        if (!program.empty() && program.find('/') == std::string::npos) {
            std::string path;
            for (const std::string& e : env)
                if (e.rfind("PATH=", 0) == 0) path = e.substr(5);
            std::istringstream dirs(path);
            for (std::string d; std::getline(dirs, d, ':');) {
                const std::filesystem::path candidate = std::filesystem::path(d.empty() ? "." : d) / program;
                if (::access(candidate.c_str(), X_OK) == 0) {
                    program = candidate.string();
                    break;
                }
            }
        }
        std::vector<char*> args, envp;
        for (const std::string& a : launch.argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const int failed = launch.argv.empty()
                               ? EINVAL
                               : posix_spawn(&pid_, program.c_str(), &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) {
            pid_ = -1;
            ended_.why = std::string("could not start ") + (launch.argv.empty() ? "nothing" : launch.argv[0]) + ": " +
                         std::strerror(failed);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() {
        if (pid_ > 0) kill(SIGKILL);
    }

    bool started() const { return ended_.why.empty(); }
    pid_t pid() const { return pid_; }  // -1 once it has ended or when it never started
    // Waits for the end.
    Ended wait() {
        if (pid_ <= 0) return ended_;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        if (WIFEXITED(status)) ended_.code = WEXITSTATUS(status);
        else if (WIFSIGNALED(status)) ended_.signal = WTERMSIG(status);
        return ended_;
    }
    // Sends `signal` and waits for the end.
    Ended kill(int signal) {
        if (pid_ > 0) ::kill(pid_, signal);
        return wait();
    }

private:
    pid_t pid_ = -1;
    Ended ended_;
};

// Runs the program to its end.
inline Ended run(const Launch& launch) { return Process(launch).wait(); }

// A test's fixed options written as one line, split at its spaces: "--scene Level0 --frames 600".
// Paths never go through it: each is an argument of its own.
inline std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole file, or "" when it cannot be read (a run that wrote no log).
inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Rewrites one whole-number field in a save file, in the file's own encoding
// (UTF-16 big-endian for the first two files); false when it is not there.
inline bool setSaved(const std::filesystem::path& file, const std::string& field, int value, bool utf16) {
    const auto encode = [utf16](const std::string& ascii) {
        if (!utf16) return ascii;
        std::string out;
        for (char c : ascii) out += std::string(1, '\0') + c;
        return out;
    };
    std::string s = readFile(file);
    const std::string open = encode("<" + field + ">"), close = encode("</" + field + ">");
    const auto at = s.find(open);
    if (at == std::string::npos) return false;
    const auto end = s.find(close, at);
    if (end == std::string::npos) return false;
    s.replace(at + open.size(), end - at - open.size(), encode(std::to_string(value)));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << s;
    return true;
}

#ifdef GAME_EXECUTABLE
// What a headless run of the game leaves: how it ended, its log, its standard output and error.
struct GameRun {
    int exitCode = -1;  // -1 when a signal ended it
    int signal = 0;
    std::string log;     // dir/game.log
    std::string output;  // dir/output.txt: standard output and error
};

// Runs the game headless with its data folder dir/data, its log dir/game.log and its
// output in dir/output.txt, then `args`; `environment` as in Launch.
inline GameRun runGame(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       const std::vector<std::string>& environment = {}) {
    std::filesystem::create_directories(dir);
    Launch launch{{GAME_EXECUTABLE, "--headless", "--data-dir", (dir / "data").string(), "--log",
                   (dir / "game.log").string()},
                  dir / "output.txt", dir / "output.txt", environment};
    launch.argv.insert(launch.argv.end(), args.begin(), args.end());
    const Ended e = run(launch);
    return {e.code, e.signal, readFile(dir / "game.log"), readFile(dir / "output.txt")};
}
#endif

// Waits until the file holds `first` and, after it, `then` (when given); false after
// `seconds`. A log read while the game writes it.
inline bool waitForText(const std::filesystem::path& file, const std::string& first, const std::string& then = "",
                        double seconds = 120) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        const std::string text = readFile(file);
        if (const auto at = text.find(first); at != std::string::npos)
            if (then.empty() || text.find(then, at + first.size()) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Scripted input: a key pressed at `frame` and let go two frames later.
inline std::string press(int frame, const std::string& key) {
    return std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 2) + " key up " + key + "\n";
}

// Presses one after the other, `gap` frames apart, from `frame`.
inline std::string presses(int frame, std::initializer_list<const char*> keys, int gap = 10) {
    std::string s;
    for (const char* k : keys) {
        s += press(frame, k);
        frame += gap;
    }
    return s;
}

}  // namespace test_support
