#pragma once
// What the end-to-end tests need around a run of the game binary: the exit code
// of a shell command line, and the files the run leaves behind.
#include <sys/wait.h>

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

// The exit code of `command` run by the shell; -1 when it ended by a signal.
inline int runCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
