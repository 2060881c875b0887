#include "core/GameServices.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "core/GameManager.h"
#include "core/SaveDocument.h"
#include "engine/core/FileReader.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace game {

using engine::cat;
using engine::Log;

GameServices& GameServices::instance() {
    static GameServices services;
    return services;
}

// Each profile's pilot earns achievements of their own.
std::string GameServices::reportPath() { return GameManager::profileFolder(GameManager::profile()) + "/achievements.txt"; }

void GameServices::reset() {
    reports_.clear();
    loadedFrom_.clear();
    loaded_ = false;
    active_ = false;
    signedIn_ = false;
}

void GameServices::activate() { active_ = true; }

void GameServices::authenticate(const std::function<void(bool)>& done) {
    signedIn_ = true;
    Log::info("Game services: local player signed in");
    if (done) done(true);
}

void GameServices::loadIfNeeded() {
    const std::string path = reportPath();
    if (loaded_ && loadedFrom_ == path) return;
    reports_.clear();
    loaded_ = true;
    loadedFrom_ = path;
    engine::FileRead r = engine::readWholeFile(path, SaveDocument::kMaxFileSize);
    if (r.status == engine::FileReadStatus::Missing) return;  // no reports yet
    if (!r) {
        // The next unlock would write the reports anew over it: what it holds is kept first.
        Log::warning(cat("Game services: the achievement report ", engine::quoted(path), " cannot be read: ", r.problem));
        GameManager::keepAside(path, "Unreadable achievement report", true);
        return;
    }
    const std::string& text = r.bytes;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) continue;
        double percent = 0;
        const char* b = line.data() + tab + 1;
        const char* e = line.data() + line.size();
        if (std::from_chars(b, e, percent).ec != std::errc() || !std::isfinite(percent)) continue;
        double& kept = reports_[line.substr(0, tab)];
        kept = std::max(kept, percent);
    }
}

const std::map<std::string, double>& GameServices::reports() {
    loadIfNeeded();
    return reports_;
}

void GameServices::reportProgress(const std::string& identifier, double percent,
                                  const std::function<void(bool)>& done) {
    loadIfNeeded();
    // A tab or line break inside the identifier would break its line apart when the file is read
    // back, and an empty identifier would be skipped there.
    bool ok = !identifier.empty() && identifier.find_first_of("\t\n\r") == std::string::npos && std::isfinite(percent);
    const auto known = reports_.find(identifier);
    if (ok && known != reports_.end() && known->second >= percent) {
        // Already kept: the account keeps an achievement once it is reported, so
        // the repeated reports of every check cost nothing.
    } else if (ok) {
        double& kept = reports_[identifier];
        kept = std::max(kept, percent);
        std::string text;
        for (const auto& [id, p] : reports_) text += cat(id, "\t", p, "\n");
        try {
            SaveDocument::writeFileAtomically(reportPath(), text);
        } catch (const std::exception& e) {
            Log::warning(cat("Game services: the achievement report was not kept: ", e.what()));
            ok = false;
        }
    }
    if (done) done(ok);
}

}  // namespace game
