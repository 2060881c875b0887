#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
FILE* g_file = nullptr;
bool g_console = true;
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

Event<const std::string&, LogLevel>& Log::messageReceived() {
    static Event<const std::string&, LogLevel> event;
    return event;
}

void Log::write(LogLevel level, const std::string& text) {
    // One message a line: the level in brackets, then the text unchanged.
    const std::string line = std::string("[") + logLevelName(level) + "] " + text + "\n";
    if (g_console) {
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (g_file) {
        std::fwrite(line.data(), 1, line.size(), g_file);
        std::fflush(g_file);
    }
    messageReceived().raise(text, level);
}

bool Log::openFile(const std::string& path) {
    closeFile();
    g_file = std::fopen(path.c_str(), "w");
    return g_file != nullptr;
}

void Log::closeFile() {
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
}

void Log::setConsoleOutput(bool on) { g_console = on; }

}  // namespace engine
