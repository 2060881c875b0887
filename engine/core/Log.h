#pragma once
// The application log: information, warning and error. Every message goes to
// standard error, to the log file when one is open, and to the message notification.
#include <sstream>
#include <string>

#include "engine/core/Event.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* logLevelName(LogLevel level);  // "info", "warning", "error"

// Concatenates anything streamable into one text.
template <class... A>
std::string cat(const A&... a) {
    std::ostringstream s;
    (s << ... << a);
    return s.str();
}

// Text from outside the game (a file, a server, the player) for a log line: in
// double quotes, with quotes, backslashes, control characters, line separators
// and broken UTF-8 written as escapes, so it can neither end the quote nor the line.
std::string quoted(const std::string& text);
// The one-line form of a message: control characters, line separators and broken
// UTF-8 become escapes ("\\n", "\\r", "\\t", "\\xHH", "\\u2028"); everything else stays.
std::string oneLine(const std::string& text);

class Log {
public:
    static void info(const std::string& text) { write(LogLevel::Info, text); }
    static void warning(const std::string& text) { write(LogLevel::Warning, text); }
    static void error(const std::string& text) { write(LogLevel::Error, text); }
    // An assertion that fails is an error message; so is a caught exception.
    static void assertion(bool condition, const std::string& text) {
        if (!condition) write(LogLevel::Error, text);
    }
    static void exception(const std::exception& e) { write(LogLevel::Error, e.what()); }

    // Every message is one line: the text goes through oneLine() before it is
    // written or raised, so no text can start a line of its own.
    static void write(LogLevel level, const std::string& text);

    // Opens (truncating) a file that receives every later message. False if it cannot be opened.
    static bool openFile(const std::string& path);
    static void closeFile();
    // Standard error output can be silenced (benchmarks), for this thread's messages;
    // the file and notification stay.
    static void setConsoleOutput(bool on);

    // Raised for every message with its text and level, to listeners of the thread that
    // wrote it. The log itself stays one per process: a run has one log file.
    static Event<const std::string&, LogLevel>& messageReceived();
};

}  // namespace engine
