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

    // Reads `source` (the contents of `file`) into `out`, adding to what it holds.
    // False with `error` set to "FILE:LINE: what is wrong" when the table is broken;
    // `out` is then left unchanged.
    static bool parse(const std::string& source, const std::string& file, TextTable& out, std::string& error);
    // Reads a file; a file that cannot be opened is an error too.
    static bool load(const std::string& file, TextTable& out, std::string& error);
};

}  // namespace engine
