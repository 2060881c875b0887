// The one writer of every file the game keeps, and the folder lock of a run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/FileWriter.h"
#include "engine/core/FolderLock.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Folder {
    Folder() : path(fs::path(::testing::TempDir()) / ("file_writer_" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
    fs::path path;
};

std::string contents(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// A link at the file's name is replaced, never written through, and the log says so;
// what earlier writers left at temporary names stands in nobody's way.
TEST(FileWriter, NeverWritesThroughALinkAndIgnoresLeftovers) {
    Folder f;
    { std::ofstream(f.file("target")) << "the player's own"; }
    fs::create_symlink(f.file("target"), f.file("save"));
    fs::create_directories(f.file("save.tmp"));                    // a folder at the old temporary name
    fs::create_symlink(f.file("target"), f.file("save.tmp-1-1"));  // and a planted link
    std::vector<std::string> logged;
    Log::messageReceived().add(&logged, [&](const std::string& t, LogLevel) { logged.push_back(t); });
    writeFileSafely(f.file("save"), "new record");
    Log::messageReceived().remove(&logged);
    EXPECT_EQ(contents(f.file("target")), "the player's own");
    EXPECT_EQ(contents(f.file("save")), "new record");
    EXPECT_FALSE(fs::is_symlink(f.file("save")));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "\"" + f.file("save") + "\" is a link to \"" + f.file("target") +
                             "\"; it is replaced by a regular file, the link's target is left as it was");
    struct stat st {};
    ASSERT_EQ(::stat(f.file("save").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The start of a run clears the leftovers: files and links of temporary names only.
    { std::ofstream(f.file("achievements.txt.tmp")) << "x"; }
    { std::ofstream(f.file("input_bindings.json.new")) << "x"; }
    { std::ofstream(f.file("notes.tmp-draft")) << "the player's"; }
    EXPECT_EQ(removeStaleTemporaries(f.path.string()), 3);
    EXPECT_TRUE(fs::exists(f.file("notes.tmp-draft")));
    EXPECT_TRUE(fs::is_directory(f.file("save.tmp")));
    EXPECT_FALSE(fs::exists(f.file("save.tmp-1-1")));
    EXPECT_EQ(contents(f.file("target")), "the player's own");

    // A write that cannot be made names the file and leaves nothing behind.
    EXPECT_THROW(writeFileSafely(f.file("missing/save"), "x"), FileWriteError);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(f.path)) ++entries;
    EXPECT_EQ(entries, 4u);  // target, save, save.tmp, notes.tmp-draft
}

// The folder lock: a second holder is refused with the first one's process number,
// and a lock whose process ended is free (a killed game never blocks the next).
TEST(FolderLock, OneHolderAtATimeAndADeadOneHoldsNothing) {
    Folder f;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        FolderLock lock;
        std::string message;
        const bool held = lock.acquire(f.path.string(), message) == FolderLock::Result::Held;
        char c = held ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        ::pause();  // until killed
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    FolderLock mine;
    std::string message;
    EXPECT_EQ(mine.acquire(f.path.string(), message), FolderLock::Result::HeldElsewhere);
    EXPECT_EQ(message, "another game is running on the data folder \"" + f.path.string() + "\" (process " +
                           std::to_string(child) + ")");
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(mine.acquire(f.path.string(), message), FolderLock::Result::Held);
    EXPECT_TRUE(mine.held());
    ::close(ready[0]);
    ::close(ready[1]);

    FolderLock none;
    EXPECT_EQ(none.acquire(f.file("no/such/folder"), message), FolderLock::Result::Unavailable);
}
