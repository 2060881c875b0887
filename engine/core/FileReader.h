#pragma once
// Reading whole data files safely: a FIFO, a device or a link to one never stalls
// or floods the game, and no file is read past a size cap.
#include <cstddef>
#include <string>

namespace engine {

// Cap of every text file the game reads (scenes, templates, texts, bindings,
// scripted input): far above the largest of our own, far below what hurts.
inline constexpr std::size_t kMaxTextFileSize = std::size_t{8} * 1024 * 1024;

enum class FileReadStatus { Ok, Missing, Failed };

struct FileRead {
    FileReadStatus status = FileReadStatus::Failed;
    std::string bytes;    // the whole file when Ok
    std::string problem;  // what went wrong otherwise: "not a regular file, not read", ...
    int openError = 0;    // the system's error number when the file could not be opened
    // The file is there but the player may not open it (its mode, another owner).
    bool denied() const;
    explicit operator bool() const { return status == FileReadStatus::Ok; }
    // "NAME: PROBLEM", where NAME is how the caller names the file; a missing
    // file "cannot be read".
    std::string error(const std::string& name) const {
        return name + ": " + (status == FileReadStatus::Missing ? std::string("cannot be read") : problem);
    }
};

// Reads a whole regular file of at most `limit` bytes. The file is opened
// without blocking and anything but a regular file is refused, so a FIFO or
// /dev/zero in its place fails at once; a file that grows while it is read
// stops one byte past the cap.
FileRead readWholeFile(const std::string& path, std::size_t limit = kMaxTextFileSize);

// "8 MiB", "4 KiB", "100 bytes": a size for messages.
std::string describeSize(std::size_t bytes);

}  // namespace engine
