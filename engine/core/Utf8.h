#pragma once
// UTF-8 helpers for texts typed, stored, read from tables and drawn.
#include <string>
#include <vector>

namespace engine {

// Code points of a UTF-8 text; a malformed byte becomes U+FFFD and reading goes on.
std::u32string decodeUtf8(const std::string& text);
void appendUtf8(std::string& out, char32_t c);
std::string encodeUtf8(const std::u32string& text);
// Removes the last whole code point (backspace). False when the text is empty.
bool popLastCodePoint(std::string& text);
// Number of code points.
std::size_t utf8Length(const std::string& text);

}  // namespace engine
