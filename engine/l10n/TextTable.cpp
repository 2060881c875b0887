/*
 * Turns one JSON file of texts into entries of a TextTable, all or nothing. load() reads the bytes
 * and hands them to parse(), which runs a Reader into local maps, checks the keys against those
 * already in the table, shortens overlong texts and only then merges. The first error stops the
 * work and leaves the target table as it was, so several files can be loaded into one table in
 * turn.
 */
#include "engine/l10n/TextTable.h"

#include <fstream>
#include <sstream>

#include "engine/core/FileReader.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace engine {

namespace {

// A strict reader of one flat JSON object of texts.
class Reader {
public:
    // Both strings are held by reference and must outlive the reader. Comparing a source shorter
    // than three bytes is fine: it just does not match.
    Reader(const std::string& s, const std::string& file) : s_(s), file_(file) {
        if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;  // a byte order mark is allowed
    }

    // After a comma the loop demands another key, so {"a":"b",} is an error, while {} is accepted.
    // On failure the maps may already hold the earlier entries; the caller has to discard them.
    bool read(std::map<std::string, std::string>& into, std::map<std::string, int>& lines) {
        skipSpace();
        if (!expect('{', "the table must be a JSON object of texts, starting with '{'")) return false;
        skipSpace();
        if (peek() == '}') {
            ++pos_;
            return finish();
        }
        for (;;) {
            skipSpace();
            const std::size_t keyAt = pos_;
            std::string key, value;
            if (peek() != '"') return fail("expected a key in double quotes");
            if (!readString(key)) return false;
            skipSpace();
            if (!expect(':', "expected ':' after the key")) return false;
            skipSpace();
            const std::size_t valueAt = pos_;
            if (peek() != '"') {
                pos_ = valueAt;
                return fail("the text of key \"" + key + "\" must be a string in double quotes");
            }
            if (!readString(value)) return false;
            if (!into.emplace(key, std::move(value)).second) {
                // Goes back to the second key, since fail() takes its line from pos_ and the value
                // may have ended further down.
                pos_ = keyAt;
                return fail("the key \"" + key + "\" is given twice");
            }
            lines[key] = lineAt(keyAt);
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == '}') {
                ++pos_;
                return finish();
            }
            return fail("expected ',' or '}' after the text of key \"" + key + "\"");
        }
    }

    const std::string& error() const { return error_; }

private:
    // Gives -1 at the end, which no byte can equal: the cast keeps bytes of UTF-8 sequences
    // positive, 0xC3 being 195.
    int peek() const { return pos_ < s_.size() ? static_cast<unsigned char>(s_[pos_]) : -1; }

    void skipSpace() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }

    bool expect(char c, const std::string& what) {
        if (peek() != static_cast<unsigned char>(c)) return fail(what);
        ++pos_;
        return true;
    }

    bool finish() {
        skipSpace();
        if (pos_ != s_.size()) return fail("unexpected text after the closing '}'");
        return true;
    }

    // Counts the newlines before the position, so an offset standing on a newline still belongs to
    // the line it ends. "\r\n" counts once.
    int lineAt(std::size_t at) const {
        int line = 1;
        for (std::size_t i = 0; i < at && i < s_.size(); ++i)
            if (s_[i] == '\n') ++line;
        return line;
    }

    // Always returns false, so callers can return its result directly. pos_ must stand at the
    // offending place when it is called.
    bool fail(const std::string& what) {
        std::ostringstream o;
        o << file_ << ":" << lineAt(pos_) << ": " << what;
        error_ = o.str();
        return false;
    }

    // Builds the value digit by digit: 00e9 goes 0, 0, 14, then 14 * 16 + 9 = 233. The end of the
    // source fails like any other non-digit.
    bool hex4(char32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = peek();
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return fail("expected four hexadecimal digits after \\u");
            v = v * 16 + static_cast<char32_t>(d);
            ++pos_;
        }
        return true;
    }

    // Expects pos_ on the opening quote, which read() has checked, and leaves it after the closing
    // one. Bytes from 0x80 up are copied as they are, without checking that they form valid UTF-8.
    bool readString(std::string& out) {
        ++pos_;  // the opening quote
        for (;;) {
            const int c = peek();
            if (c < 0) return fail("the text in double quotes is not closed");
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c == '\n' || c == '\r') return fail("a line break inside a text must be written \\n");
            // Comes after the line break test so that one gets its own message; a raw tab ends up
            // here and must be written \t.
            if (c < 0x20) return fail("a control character inside a text");
            if (c != '\\') {
                out += static_cast<char>(c);
                ++pos_;
                continue;
            }
            ++pos_;
            const int e = peek();
            ++pos_;
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    char32_t v;
                    if (!hex4(v)) return false;
                    if (v >= 0xD800 && v <= 0xDBFF) {  // a surrogate pair
                        char32_t lo;
                        if (peek() != '\\' || pos_ + 1 >= s_.size() || s_[pos_ + 1] != 'u')
                            return fail("a \\u surrogate without its second half");
                        pos_ += 2;
                        if (!hex4(lo)) return false;
                        if (lo < 0xDC00 || lo > 0xDFFF) return fail("a \\u surrogate without its second half");
                        v = 0x10000 + ((v - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (v >= 0xDC00 && v <= 0xDFFF) {
                        return fail("a \\u surrogate without its first half");
                    }
                    appendUtf8(out, v);
                    break;
                }
                default:
                    // Back onto the character after the backslash; if that is a newline, the error
                    // still names the backslash's line. At the end of the source, where peek()
                    // gave -1, this undoes the step past the end.
                    pos_ -= 1;
                    return fail("unknown escape sequence in a text");
            }
        }
    }

    const std::string& s_;
    const std::string& file_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

bool TextTable::parse(const std::string& source, const std::string& file, TextTable& out, std::string& error) {
    std::map<std::string, std::string> read;
    std::map<std::string, int> lines;
    Reader r(source, file);
    if (!r.read(read, lines)) {
        error = r.error();
        return false;
    }
    // A separate pass before anything is added, so a clash leaves the table untouched. The map is
    // walked in key order, so of several clashes the alphabetically first is reported, not the
    // topmost in the file.
    for (auto& [k, v] : read) {
        if (out.texts.count(k)) {
            error = file + ":" + std::to_string(lines[k]) + ": the key \"" + k +
                    "\" is also given by another table of this language";
            return false;
        }
    }
    for (auto& [k, v] : read) {
        if (v.size() <= kMaxTextLength) continue;  // fewer bytes than the cap: fewer characters too
        // The cap counts characters, not bytes: Cyrillic letters take two bytes each, so a Russian
        // text can exceed it in bytes and still fit. Cutting the decoded form also avoids
        // splitting a UTF-8 sequence.
        std::u32string chars = decodeUtf8(v);
        const std::size_t length = chars.size();
        if (length <= kMaxTextLength) continue;
        chars.resize(kMaxTextLength);
        v = encodeUtf8(chars);
        Log::warning(cat(file, ":", lines[k], ": the text of \"", k, "\" is ", length, " characters long; the first ",
                         kMaxTextLength, " are kept"));
    }
    // Moves the entries over without copying. merge() would leave behind keys the table already
    // has, but the pass above has ruled those out.
    out.texts.merge(read);
    return true;
}

bool TextTable::load(const std::string& file, TextTable& out, std::string& error) {
    const FileRead read = readWholeFile(file);
    if (!read) {
        // A missing file gets its message here, without a line number; other read failures bring
        // their own.
        error = read.status == FileReadStatus::Missing ? file + ": cannot be opened" : read.error(file);
        return false;
    }
    return parse(read.bytes, file, out, error);
}

}  // namespace engine
