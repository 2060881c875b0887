#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
FILE* g_file = nullptr;
thread_local bool g_console = true;  // each thread silences its own (a test, a benchmark)
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

namespace {

// Appends the escape of one byte or code point that may not stand in a log line.
void appendEscape(std::string& out, char32_t c, bool asByte) {
    static const char* const hex = "0123456789abcdef";
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (asByte) out += {'\\', 'x', hex[(c >> 4) & 0xF], hex[c & 0xF]};
    else out += {'\\', 'u', hex[(c >> 12) & 0xF], hex[(c >> 8) & 0xF], hex[(c >> 4) & 0xF], hex[c & 0xF]};
}

// Length of the well-formed UTF-8 sequence at s[i] and its code point, or 0.
std::size_t utf8Sequence(const std::string& s, std::size_t i, char32_t& cp) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t need = 0;
    char32_t min = 0;
    if ((b & 0xE0) == 0xC0) need = 1, cp = b & 0x1F, min = 0x80;
    else if ((b & 0xF0) == 0xE0) need = 2, cp = b & 0x0F, min = 0x800;
    else if ((b & 0xF8) == 0xF0) need = 3, cp = b & 0x07, min = 0x10000;
    else return 0;
    if (i + need >= s.size()) return 0;
    for (std::size_t k = 1; k <= need; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return need + 1;
}

// Escapes what would break a line (and, inside quotes, what would end the quote).
std::string escape(const std::string& text, bool inQuotes) {
    std::string out;
    out.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F) appendEscape(out, b, true);
            else if (inQuotes && (b == '"' || b == '\\')) out += {'\\', static_cast<char>(b)};
            else out += static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = utf8Sequence(text, i, cp);
        if (len == 0) {
            appendEscape(out, b, true);  // a broken byte
            ++i;
        } else if ((cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
            appendEscape(out, cp, false);  // C1 controls and the Unicode line breaks
            i += len;
        } else {
            out.append(text, i, len);
            i += len;
        }
    }
    return out;
}

}  // namespace

std::string quoted(const std::string& text) { return "\"" + escape(text, true) + "\""; }

std::string oneLine(const std::string& text) { return escape(text, false); }

Event<const std::string&, LogLevel>& Log::messageReceived() {
    thread_local Event<const std::string&, LogLevel> event;  // a thread's listeners hear its own messages
    return event;
}

void Log::write(LogLevel level, const std::string& text) {
    // One message a line: the level in brackets, then the text.
    const std::string safe = oneLine(text);
    const std::string line = std::string("[") + logLevelName(level) + "] " + safe + "\n";
    if (g_console) {
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (g_file) {
        std::fwrite(line.data(), 1, line.size(), g_file);
        std::fflush(g_file);
    }
    messageReceived().raise(safe, level);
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
