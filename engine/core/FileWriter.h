#pragma once
// Writing files safely: every file the game keeps (saves, reports, bindings) is
// written through writeFileSafely, so that an old file stays whole when anything
// fails, a link planted at a temporary name is never written through, and two
// writers never share a temporary file.
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FileWriteOptions {
    // The new contents are on the disk before the rename (skip only for a copy nothing reads).
    bool syncData = true;
    // The rename itself is on the disk (one sync of the folder after the last of several files is enough).
    bool syncFolder = true;
};

// Writes `bytes` to a temporary file beside `path` (a name of this writer's own:
// the process and a count), created exclusively without following links and
// readable by the player only, flushes it to the disk and renames it over `path`.
// A link standing at `path` is replaced by a regular file, and the log says so.
// Throws FileWriteError naming the file and the reason.
void writeFileSafely(const std::string& path, std::string_view bytes, FileWriteOptions options = {});

// True for a name writeFileSafely gives its temporary files ("sd45.kv7.tmp-123-4"),
// and for the single ".tmp" and ".new" names of earlier builds.
bool isTemporaryName(std::string_view fileName);

// Removes the temporary files that writers which ended before their rename left
// in `folder` (regular files and links only, never a folder); returns how many.
// Only for a folder this process holds the lock of: no other writer is at work.
int removeStaleTemporaries(const std::string& folder);

}  // namespace engine
