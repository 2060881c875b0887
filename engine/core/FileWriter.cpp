/*
 * Replaces a file in steps: the bytes go to a new temporary beside it, are flushed if the options
 * ask, and a rename puts them in place. A failure from the first write up to the rename unlinks
 * the temporary and throws, leaving the old contents standing. A process that dies midway leaves
 * its temporary behind, and the sweep finds it by name alone, so the pattern built by the writer
 * and the one recognised must change together.
 */
#include "engine/core/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Atomic, so that threads writing the same path at once still get different names.
std::atomic<unsigned> g_count{0};

[[noreturn]] void fail(const std::string& name, const std::string& what) { throw FileWriteError(name + ": " + what); }

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

bool isTemporaryName(std::string_view name) {
    if (name.size() > 4 && (name.ends_with(".tmp") || name.ends_with(".new"))) return true;
    // For "a.tmp-12-3" the rest is "12-3", split into "12" and "3"; "a.tmp-12-" fails because an
    // empty part is not a number.
    const auto at = name.rfind(".tmp-");
    if (at == std::string_view::npos || at == 0) return false;
    const std::string_view rest = name.substr(at + 5);
    const auto dash = rest.find('-');
    return dash != std::string_view::npos && allDigits(rest.substr(0, dash)) && allDigits(rest.substr(dash + 1));
}

int removeStaleTemporaries(const std::string& folder) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives 0; an error midway ends the sweep with the
    // count so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isTemporaryName(name)) continue;
        std::error_code sec;
        // Looks at the link itself, not at what it points to.
        const fs::file_type type = it->symlink_status(sec).type();
        if (sec || (type != fs::file_type::regular && type != fs::file_type::symlink)) continue;
        if (::unlink(it->path().c_str()) == 0) {
            ++removed;
            Log::info(cat("Temporary file ", quoted(it->path().string()), " left by an earlier run removed"));
        }
    }
    return removed;
}

void writeFileSafely(const std::string& path, std::string_view bytes, FileWriteOptions options) {
    // The process and a count make the name this writer's own: another game on the
    // same folder, or a file left by a crash, never stands in its way.
    const std::string temp = cat(path, ".tmp-", ::getpid(), "-", ++g_count);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) fail(temp, std::strerror(errno));
    // The reason is turned into text before the call, since close and unlink may change errno.
    auto abandon = [&](const std::string& what) {
        ::close(fd);
        ::unlink(temp.c_str());
        fail(temp, what);
    };
    std::size_t done = 0;
    // A write may take only part: if 4 of 10 bytes go, the next starts at offset 4 with 6 left.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon(std::strerror(errno));
        }
        done += static_cast<std::size_t>(n);
    }
    if (options.syncData && ::fsync(fd) != 0) abandon(std::strerror(errno));
    // Does not use abandon, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        const std::string err = std::strerror(errno);
        ::unlink(temp.c_str());
        fail(temp, err);
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        const auto target = std::filesystem::read_symlink(path, ec);
        Log::warning(cat(quoted(path), " is a link", ec ? std::string() : cat(" to ", quoted(target.string())),
                         "; it is replaced by a regular file, the link's target is left as it was"));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string err = std::strerror(errno);
        ::unlink(temp.c_str());
        fail(path, err);
    }
    if (!options.syncFolder) return;
    // The rename itself lasts only once the folder is on the disk too.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace engine
