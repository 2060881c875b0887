#pragma once
// The save document: the progress record as XML, and the files it is kept in.
//
// The document is written with two-space indentation, one element per line, the
// record's public fields first and then its properties, in declaration order. The
// two main files are UTF-16 big-endian with the byte order mark FE FF and declare
// the encoding "unicodeFFFE"; the third file is UTF-8 and declares "utf-8".
// Reading ignores the declared encoding: a file is decoded by its byte order mark,
// else as UTF-16 big-endian. Elements may come in any order, unknown ones are
// skipped, missing ones keep the constructor's value; a value of the wrong kind
// makes the whole document unreadable.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Data.h"

namespace game {

enum class SaveEncoding { Utf16BigEndian, Utf8 };

// Thrown when a save document cannot be read.
class SaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SaveDocument {
public:
    // Largest save file that is read at all.
    static constexpr std::size_t kMaxFileSize = std::size_t{4} * 1024 * 1024;

    static std::string write(const GameManager::Data& data, SaveEncoding encoding);
    // A new record (constructor defaults) with every member found in the bytes set. Throws SaveError.
    static std::shared_ptr<GameManager::Data> read(const void* bytes, std::size_t size);
    static std::shared_ptr<GameManager::Data> read(const std::string& bytes) { return read(bytes.data(), bytes.size()); }

    // What the game loads: read() of a whole record. A document that lacks one of
    // the members every save writes (the numbers, the volume, Help, the screen
    // size) is damaged like any unreadable one. Throws SaveError.
    static std::shared_ptr<GameManager::Data> readRecord(const void* bytes, std::size_t size);
    static std::shared_ptr<GameManager::Data> readRecord(const std::string& bytes) {
        return readRecord(bytes.data(), bytes.size());
    }
    // For a damaged file: every member that can be read is set, one that cannot
    // (or a missing required one) keeps the constructor's value and is named in
    // `problems`, as is a saved item that cannot be read. Throws SaveError only when the
    // bytes are no document with a <Data> root at all.
    static std::shared_ptr<GameManager::Data> readFieldByField(const void* bytes, std::size_t size,
                                                               std::vector<std::string>& problems);
    static std::shared_ptr<GameManager::Data> readFieldByField(const std::string& bytes, std::vector<std::string>& problems) {
        return readFieldByField(bytes.data(), bytes.size(), problems);
    }

    // Reads a whole file of at most kMaxFileSize bytes. Throws SaveError.
    static std::string readFile(const std::string& path);
    // Writes a file in full through the game's one safe writer (engine/core/FileWriter.h):
    // a temporary file of this writer's own beside it, flushed to the disk and renamed
    // over the old one, so that the old file stays whole when anything fails. Throws SaveError.
    //   syncData:   the new contents are on the disk before the rename (skip only
    //               for a copy nothing reads);
    //   syncFolder: the rename itself is on the disk (one sync of the folder after
    //               the last of several files is enough).
    static void writeFileAtomically(const std::string& path, const std::string& bytes, bool syncData = true,
                                    bool syncFolder = true);

    // The shortest decimal form that reads back to the same 32-bit float.
    static std::string formatFloat(float v);

private:
    // `problems` null: the first member that cannot be read throws; else each is
    // named there. `missing` receives the required members without an element.
    static std::shared_ptr<GameManager::Data> readDocument(const void* bytes, std::size_t size,
                                                           std::vector<std::string>* problems,
                                                           std::vector<std::string>& missing);
};

}  // namespace game
