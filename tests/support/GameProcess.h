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
