/*
 * Converts between UTF-8 bytes and code points. Decoding never fails: a byte that starts no
 * well-formed sequence becomes U+FFFD and reading resumes at the very next byte, so valid text
 * after an error is kept. Length is counted through the same decoder.
 */
#include "engine/core/Utf8.h"

namespace engine {

std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is enough room.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra;
        char32_t cp;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out += U'\uFFFD'; ++i; continue; }
        // For the two bytes E2 82, extra is 2 and 0 + 2 >= 2, so E2 is replaced; 82 is then read
        // alone and replaced too.
        if (i + static_cast<std::size_t>(extra) >= s.size()) {  // cut off at the end
            out += U'\uFFFD';
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80) { ok = false; break; }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // The minimum is indexed by the number of continuation bytes: C0 80 decodes to 0, below
        // 0x80, so it is rejected.
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += cp;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string encodeUtf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) appendUtf8(out, c);
    return out;
}

bool popLastCodePoint(std::string& text) {
    if (text.empty()) return false;
    std::size_t i = text.size() - 1;
    // Step back over continuation bytes, at most three.
    int steps = 0;
    // With "a" followed by E2 82 AC, i moves from 3 to 1 and the erase leaves "a". The limit keeps
    // a run of stray continuation bytes from being removed whole.
    while (i > 0 && steps < 3 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
        --i;
        ++steps;
    }
    text.erase(i);
    return true;
}

// Malformed bytes count as one each.
std::size_t utf8Length(const std::string& text) { return decodeUtf8(text).size(); }

}  // namespace engine
