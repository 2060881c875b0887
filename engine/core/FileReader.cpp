/*
 * Reads a regular file into memory up to a size limit and reports the outcome as a status, a
 * problem text and the bytes. The file is opened first, then checked and read through the same
 * descriptor. A file that does not exist gets its own status, apart from other failures.
 */
#include "engine/core/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace engine {

std::string describeSize(std::size_t bytes) {
    constexpr std::size_t kMiB = std::size_t{1024} * 1024;
    // Only exact multiples use a larger unit: 2097152 gives "2 MiB", 2048 gives "2 KiB", 1536
    // stays "1536 bytes".
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= 1024u && bytes % 1024u == 0) return std::to_string(bytes / 1024u) + " KiB";
    return std::to_string(bytes) + " bytes";
}

bool FileRead::denied() const {
    // openError is set only when opening fails, so a later read error never counts as denied.
    return status == FileReadStatus::Failed && (openError == EACCES || openError == EPERM);
}

FileRead readWholeFile(const std::string& path, std::size_t limit) {
    FileRead r;
    auto failed = [&](const std::string& what) {
        r.status = FileReadStatus::Failed;
        r.problem = what;
        // A failure part way through must not hand out a partial file.
        r.bytes.clear();
        return r;
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            r.status = FileReadStatus::Missing;
            r.problem = "no such file";
            return r;
        }
        r.openError = errno;
        return failed(std::strerror(errno));
    }
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks about the open descriptor, not the path, which could meanwhile name another file.
    if (::fstat(fd, &st) != 0) return failed(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return failed("not a regular file, not read");
    const std::string tooLarge = "larger than " + describeSize(limit) + ", not read";
    if (static_cast<std::uint64_t>(st.st_size) > limit) return failed(tooLarge);
    // Regular files never block; reading goes on normally.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::string& out = r.bytes;
    out.resize(static_cast<std::size_t>(st.st_size) + 1);  // one more byte shows a file that grew
    std::size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            // The buffer never exceeds limit + 1, so filling that proves the file too large. With
            // limit 100 and a 10-byte start it grows 11, 23, 47, 95, 101.
            if (out.size() > limit) return failed(tooLarge);
            out.resize(std::min(out.size() * 2 + 1, limit + 1));
        }
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed(std::strerror(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > limit) return failed(tooLarge);
    // Cuts off the spare bytes, also when the file shrank after its size was taken.
    out.resize(got);
    r.status = FileReadStatus::Ok;
    return r;
}

}  // namespace engine
