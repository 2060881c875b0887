#pragma once
// Rich text: the colour tags of the game's labels.
//
//   "<color=red>Error</color>"            a named colour
//   "<color=#E7894EFF>Press</color>"       #RRGGBB or #RRGGBBAA (quotes around the value allowed)
//   "<color=yellow>a <color=red>b</color> c</color>"   nested: the inner colour wins inside
//
// Anything else between '<' and '>' is not a tag and is shown as it is written,
// and so is a "</color>" without an open colour. A colour left open runs to the
// end of the text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

struct RichChar {
    char32_t code = 0;
    Color color;
};

// The characters to draw, each with its colour (`base` outside every tag).
std::vector<RichChar> parseRichText(const std::string& text, Color base);
// The characters of a text without tag handling.
std::vector<RichChar> plainText(const std::string& text, Color base);
// The text with its colour tags taken out.
std::string stripColorTags(const std::string& text);

// "red", "Yellow", "#E7894EFF", "#FF0000": the colour, or nothing when it is none of these.
// Names: aqua, black, blue, brown, cyan, darkblue, fuchsia, green, grey/gray,
// lightblue, lime, magenta, maroon, navy, olive, orange, purple, red, silver,
// teal, white, yellow.
std::optional<Color> parseColor(std::string_view text);

}  // namespace engine::ui
