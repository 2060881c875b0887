#pragma once
// What the end-to-end tests need around a run of the game binary: the exit code
// of a shell command line, and the files the run leaves behind.
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdlib>
#include <initializer_list>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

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

// The exit code of `command` run by the shell; -1 when it ended by a signal.
inline int runCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A command started by the shell in the background (`exec` makes the game the
// process itself, so that a signal reaches it and not the shell).
struct Background {
    pid_t pid = -1;
    explicit Background(const std::string& command) {
        pid = ::fork();
        if (pid == 0) {
            ::execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    ~Background() { kill(SIGKILL); }
    // Sends `signal` and waits for the end; the exit code, or -1 when a signal ended it.
    int kill(int signal) {
        if (pid <= 0) return -1;
        ::kill(pid, signal);
        return wait();
    }
    int wait() {
        if (pid <= 0) return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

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
