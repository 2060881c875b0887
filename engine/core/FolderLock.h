#pragma once
// One game per data folder: an advisory lock on the file "game.lock" in the folder,
// held for the whole run. The system lets go of it when the process ends in any
// way, so the lock of a game that crashed or was killed never blocks the next one.
#include <string>

namespace engine {

class FolderLock {
public:
    enum class Result {
        Held,           // this process holds the folder
        HeldElsewhere,  // another live process holds it; `message` says which
        Unavailable,    // no lock could be made (a read-only folder); `message` says why
    };

    static constexpr const char* kFileName = "game.lock";

    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // Takes the folder's lock without waiting.
    Result acquire(const std::string& folder, std::string& message);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace engine
