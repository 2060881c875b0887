// Whole-file reads of data files: what is not a regular file, or is too large, fails at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/FileReader.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A scratch folder that lives as long as the object. Its name holds the process id, so test
// processes running side by side do not clash, and the destructor clears it even when a failed
// ASSERT leaves the test early.
struct Folder {
    Folder() : path(fs::path(::testing::TempDir()) / ("file_reader_" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
    fs::path path;
};

}  // namespace

TEST(FileReader, OnlyRegularFilesUpToTheCapAreRead) {
    Folder f;
    { std::ofstream(f.file("ok.txt")) << "hello"; }
    // The fifo gets no writer, so an ordinary open for reading would block. The reader has to find
    // out the file type without waiting.
    ASSERT_EQ(::mkfifo(f.file("fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", f.file("zero"));
    { std::ofstream(f.file("big.txt")) << "x"; }
    // One byte above the cap is the smallest size that must be refused.
    fs::resize_file(f.file("big.txt"), kMaxTextFileSize + 1);  // sparse: costs no disk
    { std::ofstream(f.file("at_cap.txt")) << "y"; }
    // The file matches the 1000-byte limit passed for it below, which shows that a size equal to
    // the cap is still accepted.
    fs::resize_file(f.file("at_cap.txt"), 1000);

    struct Case {
        std::string path;
        FileReadStatus status;
        std::string problem;
    } cases[] = {
        {f.file("ok.txt"), FileReadStatus::Ok, ""},
        {f.file("at_cap.txt"), FileReadStatus::Ok, ""},
        {f.file("missing.txt"), FileReadStatus::Missing, "no such file"},
        {f.file("fifo"), FileReadStatus::Failed, "not a regular file, not read"},  // a blocking open waits forever
        {f.file("zero"), FileReadStatus::Failed, "not a regular file, not read"},  // would read without end
        {"/dev/zero", FileReadStatus::Failed, "not a regular file, not read"},
        {f.path.string(), FileReadStatus::Failed, "not a regular file, not read"},
        {f.file("big.txt"), FileReadStatus::Failed, "larger than 8 MiB, not read"},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        // Only at_cap.txt gets the small limit; the other cases run with the default cap.
        const FileRead r = readWholeFile(c.path, c.path == f.file("at_cap.txt") ? 1000 : kMaxTextFileSize);
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.problem, c.problem) << c.path;
        // The right status is not enough: a reader that went through lots of data before giving up
        // would show here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.path;
        // A failed read hands back no partial content, so a caller cannot take a piece of a file
        // for the whole.
        if (c.status != FileReadStatus::Ok) EXPECT_TRUE(r.bytes.empty()) << c.path;
    }
    EXPECT_EQ(readWholeFile(f.file("ok.txt")).bytes, "hello");
    // The same 1000-byte file fails with a limit one byte lower, and a limit that is not a whole
    // number of MiB is reported in bytes.
    EXPECT_EQ(readWholeFile(f.file("at_cap.txt"), 999).problem, "larger than 999 bytes, not read");
    // error() puts the name it is given before the text, not the path that was read, and words a
    // missing file as "cannot be read" where the problem field says "no such file".
    EXPECT_EQ(readWholeFile(f.file("missing.txt")).error("texts/x.json"), "texts/x.json: cannot be read");
}

TEST(FileReader, ASettingsFileThatIsNoRegularFileIsNotUsed) {
    Folder f;
    Application::setDataPath(f.path.string());
    std::vector<std::string> logged;
    Log::setConsoleOutput(false);
    // The address of "logged" is the key for removal. The listener writes into this local vector,
    // so it is removed before the test ends.
    Log::messageReceived().add(&logged, [&](const std::string& t, LogLevel) { logged.push_back(t); });
    for (const char* target : {"fifo", "/dev/zero"}) {
        // Clears the way for the next kind of file. Removing a symlink takes the link and leaves
        // /dev/zero alone, and on the first pass there is nothing to remove, which is no error.
        fs::remove(f.file("settings.ini"));
        if (std::string(target) == "fifo") ASSERT_EQ(::mkfifo(f.file("settings.ini").c_str(), 0600), 0);
        else fs::create_symlink(target, f.file("settings.ini"));
        logged.clear();
        Application::clearSettings();
        Application::loadSettingsFile();  // returns at once
        // Exactly one message is expected, so the refusal is neither silent nor reported twice.
        ASSERT_EQ(logged.size(), 1u) << target;
        EXPECT_EQ(logged[0], "Settings file " + f.file("settings.ini") + ": not a regular file, not read; its settings are not used");
    }
    Log::messageReceived().remove(&logged);
    Log::setConsoleOutput(true);
    Application::clearSettings();
}
