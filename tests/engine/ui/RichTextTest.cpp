/*
 * Checks the parser for colour tags, the reading of colours and the UTF-8 helpers, without a
 * window or a scene. Parsed text is one coloured character after another, which would be tedious
 * to write out, so helpers fold it into runs of equal colour that can be compared with short
 * tables. Malformed input matters as much as good input here: a wrong tag must stay visible as
 * text, and broken bytes must become replacement characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Geometry.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Utf8.h"

using engine::Color;
using namespace engine::ui;

namespace {

// The defaulted comparison lets whole vectors of runs be compared in one check. Colours are kept
// as hex text so that a failed check is easy to read.
struct TextRun {
    std::string text;
    std::string color;  // #RRGGBBAA
    bool operator==(const TextRun&) const = default;
};

std::string hex(Color c) {
    // Eight digits and the closing zero take 9 bytes, so 10 are enough as long as toByte stays
    // within 0 to 255.
    char buf[10];
    auto b = [](float v) { return static_cast<unsigned>(engine::ui::toByte(v)); };
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", b(c.r), b(c.g), b(c.b), b(c.a));
    return std::string("#") + buf;
}

// Characters of the same colour merged into runs.
std::vector<TextRun> runs(const std::string& text) {
    std::vector<TextRun> out;
    // White is the base colour, the one used outside every tag.
    for (const RichChar& c : parseRichText(text, Color::white())) {
        std::string ch;
        appendUtf8(ch, c.code);
        const std::string h = hex(c.color);
        // Neighbours join by colour alone, wherever the tags were: a grey "1" and a gray "2" in
        // separate tags become one run "12".
        if (!out.empty() && out.back().color == h) out.back().text += ch;
        else out.push_back({ch, h});
    }
    return out;
}

// Lets the test library print a run when a check fails. It has to be in the namespace of TextRun
// to be found.
std::ostream& operator<<(std::ostream& o, const TextRun& r) { return o << "{\"" << r.text << "\" " << r.color << "}"; }

}  // namespace

TEST(RichText, ColourTagsOfTheGame) {
    const std::string W = "#FFFFFFFF", R = "#FF0000FF", Y = "#FFFF00FF", O = "#E7894EFF";
    struct Case {
        const char* text;
        std::vector<TextRun> want;
    };
    // Open colours nest like a stack. In the a to e case, the first close ends red and brings back
    // yellow for "d", and the second brings back white for "e". Six digits mean full alpha, and
    // names ignore case and may be quoted.
    const Case cases[] = {
        {"plain", {{"plain", W}}},
        {"<color=red>Error</color>", {{"Error", R}}},
        {"<color=yellow>Warning</color>\n", {{"Warning", Y}, {"\n", W}}},
        {"<color=white>Info</color>", {{"Info", W}}},
        {"\n <color=#E7894EFF>Press any key...</color>", {{"\n ", W}, {"Press any key...", O}}},
        {"a<color=yellow>b<color=red>c</color>d</color>e", {{"a", W}, {"b", Y}, {"c", R}, {"d", Y}, {"e", W}}},
        {"<color=#00FF00>g</color>", {{"g", "#00FF00FF"}}},
        {"<color=#00ff0080>g</color>", {{"g", "#00FF0080"}}},
        {"<COLOR=Orange>o</COLOR>", {{"o", "#FFA500FF"}}},
        {"<color=\"navy\">n</color>", {{"n", "#000080FF"}}},
        {"<color=grey>1</color><color=gray>2</color>", {{"12", "#808080FF"}}},
        // Not tags: shown as they are written.
        {"<b>bold</b>", {{"<b>bold</b>", W}}},
        {"<color=nosuch>x</color>", {{"<color=nosuch>x</color>", W}}},
        {"<color=#12345>x", {{"<color=#12345>x", W}}},
        {"<color=#GG0000>x", {{"<color=#GG0000>x", W}}},
        {"x</color>", {{"x</color>", W}}},
        {"1 < 2 and 3 > 2", {{"1 < 2 and 3 > 2", W}}},
        {"<color=red", {{"<color=red", W}}},
        {"<<color=red>x</color>", {{"<", W}, {"x", R}}},
        // A colour left open runs to the end; an extra close after the last open is text.
        {"<color=red>open", {{"open", R}}},
        {"<color=red>a</color></color>", {{"a", R}, {"</color>", W}}},
        // Letters of every language pass through untouched.
        {"<color=red>Ошибка ¿Qué?</color>", {{"Ошибка ¿Qué?", R}}},
    };
    for (const Case& c : cases) EXPECT_EQ(runs(c.text), c.want) << c.text;
}

TEST(RichText, ColoursByNameAndNumber) {
    EXPECT_EQ(parseColor("red"), (Color{1, 0, 0, 1}));
    ASSERT_TRUE(parseColor("#E7894EFF").has_value());
    // A round trip: each pair of digits becomes a fraction and must come back as the same byte.
    EXPECT_EQ(hex(*parseColor("#E7894EFF")), "#E7894EFF");
    EXPECT_FALSE(parseColor("").has_value());
    EXPECT_FALSE(parseColor("#").has_value());
    // The three-digit short form is not accepted, and a name must match as a whole, so "reddish"
    // is not read as red.
    EXPECT_FALSE(parseColor("#FFF").has_value());
    EXPECT_FALSE(parseColor("reddish").has_value());
    // Stripping removes just what the parser takes for a colour tag, so other markup stays.
    EXPECT_EQ(stripColorTags("<color=red>a</color><i>b</i>"), "a<i>b</i>");
}

TEST(Utf8, DecodingEditingAndMalformedBytes) {
    EXPECT_EQ(decodeUtf8("Жё¿"), (std::u32string{U'Ж', U'ё', U'¿'}));
    // The literal is split because a hex escape takes every hex digit that follows, and "b" is
    // one.
    EXPECT_EQ(decodeUtf8("a\xFF" "b"), (std::u32string{U'a', U'\uFFFD', U'b'}));
    EXPECT_EQ(decodeUtf8("\xD0"), (std::u32string{U'\uFFFD'}));              // cut off
    // Each bad byte gives its own replacement character, so two bytes give two.
    EXPECT_EQ(decodeUtf8("\xC0\xAF"), (std::u32string{U'\uFFFD', U'\uFFFD'}));  // overlong
    // The letters take 2, 1, 4 and 2 bytes, so removing the last one must step back to the start
    // of its sequence. The fifth call finds the string empty and returns false.
    std::string s = "Дa😀Ж";
    ASSERT_TRUE(popLastCodePoint(s));
    EXPECT_EQ(s, "Дa😀");
    ASSERT_TRUE(popLastCodePoint(s));
    EXPECT_EQ(s, "Дa");
    ASSERT_TRUE(popLastCodePoint(s));
    ASSERT_TRUE(popLastCodePoint(s));
    EXPECT_FALSE(popLastCodePoint(s));
    EXPECT_EQ(encodeUtf8(decodeUtf8("Привет, ¡mundo!")), "Привет, ¡mundo!");
}
