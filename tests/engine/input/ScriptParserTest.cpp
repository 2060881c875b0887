/*
 * Drives the input script parser with short in-memory scripts and checks either the error text it
 * hands back or the events it builds. The refusal tests need an empty result plus a message that
 * starts with the script's name and, for a bad line, its number. The accepting tests read the
 * event list back and compare kinds, key codes, frames, positions and source lines. File loading
 * is covered last, through paths that must be refused. No test needs a window or a running SDL
 * event loop, as SDL only supplies the key codes.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>

#include "engine/input/ScriptedInput.h"

using engine::ScriptedEvent;
using engine::ScriptedInput;
using Kind = ScriptedEvent::Kind;

namespace {

// The name "run.input" is only a label for messages; no such file is opened. The caller owns the
// error string and can read it once the result comes back empty.
std::optional<ScriptedInput> parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return ScriptedInput::parse(in, "run.input", error);
}

}  // namespace

TEST(ScriptParserTest, BadLinesAreReportedWithTheirLineNumber) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"0 key down A\nx key down B\n", "run.input:2: expected a frame number from 0 first, got \"x\""},
        {"-1 quit\n", "run.input:1: expected a frame number"},
        {"# comment\n\n0 key down Lft Ctrl\n", "run.input:3: unknown key name \"Lft Ctrl\""},
        {"0 key press A\n", "run.input:1: expected \"key down|up <key name>\""},
        {"0 key down\n", "run.input:1: expected \"key down|up <key name>\""},
        {"0 key down A\n1 key down A\n", "run.input:2: key \"A\" is already down"},
        {"0 key up Space\n", "run.input:1: key \"Space\" is not down"},
        {"5 quit\n4 quit\n", "run.input:2: frame 4 comes after frame 5"},
        {"0 jump\n", "run.input:1: unknown event \"jump\""},
        {"0\n", "run.input:1: expected an event after the frame"},
        {"0 text\n", "run.input:1: expected \"text <UTF-8 text>\""},
        {"0 text \xC3\x28\n", "run.input:1: the text is not valid UTF-8"},
        {"0 mouse move 10\n", "run.input:1: expected \"mouse move <x> <y>\""},
        {"0 mouse move 1.5 2\n", "run.input:1: mouse move needs whole pixel numbers"},
        {"0 mouse down middle\n", "run.input:1: unknown mouse button \"middle\""},
        {"0 mouse up left\n", "run.input:1: mouse left is not down"},
        {"0 mouse wheel 1\n", "run.input:1: expected \"mouse move|down|up ...\", got \"wheel\""},
        {"0 touch down 0 1.5 0.5\n", "run.input:1: touch positions run from 0 to 1"},
        {"0 touch down one 0.5 0.5\n", "run.input:1: the finger must be a whole number"},
        {"0 touch move 2 0.5 0.5\n", "run.input:1: finger 2 is not down"},
        {"0 touch down 2 0.5 0.5\n0 touch down 2 0.1 0.1\n", "run.input:2: finger 2 is already down"},
        {"0 touch down 2 0.5\n", "run.input:1: expected \"touch down|move|up <finger> <x> <y>\""},
        {"0 pad button down a\n", "run.input:1: pad button before \"pad connect\""},
        {"0 pad connect\n1 pad connect\n", "run.input:2: the pad is already connected"},
        {"0 pad disconnect\n", "run.input:1: the pad is not connected"},
        {"0 pad connect\n0 pad button down q\n", "run.input:2: unknown controller button \"q\""},
        {"0 pad connect\n0 pad button up a\n", "run.input:2: pad button a is not down"},
        {"0 pad connect\n0 pad axis leftx 2\n", "run.input:2: axis values run from -1 to 1"},
        {"0 pad connect\n0 pad axis leftz 0\n", "run.input:2: unknown controller axis \"leftz\""},
        {"0 pad connect\n0 pad axis lefttrigger -0.5\n", "run.input:2: trigger values run from 0 to 1"},
        {"0 pad axis leftx 0.5\n", "run.input:1: pad axis before \"pad connect\""},
        {"0 pad connect\n1 pad button down a\n2 pad disconnect\n3 pad connect\n4 pad button up a\n",
         "run.input:5: pad button a is not down"},
        {"0 quit now\n", "run.input:1: \"quit\" takes nothing after it"},
        {"0 window focus\n", "run.input:1: expected \"window focus lost|gained\""},
        {"0 window focus gained\n", "run.input:1: the window has focus"},
        {"0 window focus lost\n1 window focus lost\n", "run.input:2: the window has already lost focus"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.script, error).has_value()) << c.script;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. That lets an entry leave out the tail of a message, as the "-1 quit" one does.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.script << "\n  gave: " << error;
    }
    // SDL stops a name at a NUL byte: "A\0B" is no key A.
    std::string error;
    // The length 15 is given because building a string from the bare literal would stop at the
    // NUL, after "0 key down A", and the case would become a valid script.
    EXPECT_FALSE(parse(std::string("0 key down A\0B\n", 15), error).has_value());
    EXPECT_EQ(error, "run.input:1: a key name holds a NUL byte");
}

TEST(ScriptParserTest, AByteOrderMarkAtTheStartIsNoPartOfTheFirstLine) {
    std::string error;
    // The mark is a separate literal because a hex escape takes in every hex digit after it:
    // joined up, "\xBF" would swallow the "0" of the frame number.
    const auto s = parse("\xEF\xBB\xBF" "0 key down A\n2 key up A\n", error);
    ASSERT_TRUE(s.has_value()) << error;
    ASSERT_EQ(s->events().size(), 2u);
    EXPECT_EQ(s->events()[0].code, SDLK_a);
}

TEST(ScriptParserTest, CommentsKeyNamesAndTextAreReadAsWritten) {
    std::string error;
    auto s = parse("# a scripted run\r\n"
                   "   \n"
                   "0 key down Left Ctrl   # hold it\r\n"
                   "0 key down Keypad #\n"
                   "2 text  # not a comment, two blanks kept \n"
                   "3 mouse move -4 20 # off the left edge\n"
                   "3 touch down 1 0 1\n"
                   "4 pad connect\n"
                   "4 pad axis righttrigger 0.25\n"
                   "10 quit\n",
                   error);
    ASSERT_TRUE(s.has_value()) << error;
    const auto& e = s->events();
    ASSERT_EQ(e.size(), 8u);
    EXPECT_EQ(e[0].kind, Kind::KeyDown);
    EXPECT_EQ(e[0].code, SDLK_LCTRL);
    EXPECT_EQ(e[0].line, 3);
    // Here the "#" is part of the key's name, while "# hold it" on the line before is dropped as a
    // comment.
    EXPECT_EQ(e[1].code, SDLK_KP_HASH);
    EXPECT_EQ(e[2].kind, Kind::Text);
    // One blank separates "text" from its content; the second blank, the "#" and the trailing
    // blank all belong to the text.
    EXPECT_EQ(e[2].text, " # not a comment, two blanks kept ");
    EXPECT_EQ(e[2].frame, 2);
    EXPECT_EQ(e[3].kind, Kind::MouseMove);
    EXPECT_FLOAT_EQ(e[3].x, -4);
    EXPECT_FLOAT_EQ(e[3].y, 20);
    // This touch sits at 0 and 1, so both ends of the allowed range are accepted.
    EXPECT_EQ(e[4].kind, Kind::TouchDown);
    EXPECT_EQ(e[4].finger, 1);
    EXPECT_EQ(e[6].kind, Kind::PadAxis);
    EXPECT_FLOAT_EQ(e[6].x, 0.25f);
    EXPECT_EQ(e[7].kind, Kind::Quit);
    EXPECT_EQ(e[7].frame, 10);
    EXPECT_EQ(e[7].line, 10);
}

TEST(ScriptParserTest, AMissingFileIsAnError) {
    std::string error;
    // A file that cannot be opened has no line to blame, so the message carries the path alone.
    EXPECT_FALSE(ScriptedInput::load("/nonexistent/run.input", error).has_value());
    EXPECT_EQ(error, "/nonexistent/run.input: cannot be read");
    // A device reads without end: it is refused before a byte is read.
    EXPECT_FALSE(ScriptedInput::load("/dev/zero", error).has_value());
    EXPECT_EQ(error, "/dev/zero: not a regular file, not read");
}
