#pragma once
// One language's texts read from a table file: a JSON object whose members are
// the keys and whose values are the texts, nothing nested.
//
//   {
//     "Play": "Играть",
//     "Press any key": "Нажмите любую клавишу"
//   }
//
// The reader is our own so that every fault names the file and the line it is
// on: bad JSON, a value that is not a text, a key given twice.
#include <map>
#include <string>

namespace engine {

struct TextTable {
    std::map<std::string, std::string> texts;

    // The longest text kept, in characters: ten times the longest the game has. A
    // longer one (60 KB texts took 619 MB to lay out) is cut there, with a line
    // naming the file, line and key.
    static constexpr std::size_t kMaxTextLength = 1000;

    // Reads `source` (the contents of `file`) into `out`, adding to what it holds.
    // False with `error` set to "FILE:LINE: what is wrong" when the table is broken;
    // `out` is then left unchanged.
    static bool parse(const std::string& source, const std::string& file, TextTable& out, std::string& error);
    // Reads a file; a file that cannot be opened is an error too.
    static bool load(const std::string& file, TextTable& out, std::string& error);
};

}  // namespace engine
