#pragma once
// The game-services account, kept locally: sign-in always succeeds, and every
// achievement report is kept in "achievements.txt" in the data folder, one line
// per identifier with the highest progress reported ("IDENTIFIER<TAB>PERCENT").
//
// One account for the process: like the data folder its reports live in, it is the
// player's, not a world's.
#include <functional>
#include <map>
#include <string>

namespace game {

class GameServices {
public:
    static GameServices& instance();

    // Makes this client the active social platform.
    void activate();
    bool active() const { return active_; }
    void authenticate(const std::function<void(bool)>& done);
    bool signedIn() const { return signedIn_; }
    // Keeps the report; `done` learns whether it was written.
    void reportProgress(const std::string& identifier, double percent, const std::function<void(bool)>& done);

    // The reports kept so far (read from the data folder on first use).
    const std::map<std::string, double>& reports();
    static std::string reportPath();
    // Forgets everything in memory (a new run in the same process).
    void reset();

private:
    void loadIfNeeded();
    std::map<std::string, double> reports_;
    std::string loadedFrom_;
    bool loaded_ = false;
    bool active_ = false;
    bool signedIn_ = false;
};

}  // namespace game
