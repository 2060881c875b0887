/*
 * Holds the process-wide list of sorting layer names, whose positions give the draw order, lowest
 * first. It is read from sorting_layers.json on first use or replaced by set(), and "Default" is
 * in it either way.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/FileReader.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct State {
    std::vector<std::string> names;
    std::set<std::string> warned;
    unsigned version = 1;
    bool loaded = false;
};
State& state() {
    static State s;
    return s;
}

void ensureLoaded() {
    State& s = state();
    if (s.loaded) return;
    // Set before reading, so a missing or malformed file is tried once and leaves just "Default".
    s.loaded = true;
    s.names = {"Default"};
    const std::string file = Assets::path("sorting_layers.json");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    try {
        const FileRead read = readWholeFile(file);
        if (!read) throw std::runtime_error(read.problem);
        auto j = nlohmann::json::parse(read.bytes);
        std::vector<std::string> names = j.get<std::vector<std::string>>();
        // Appended last, so a list of "Back" and "Front" puts "Default" at index 2, drawn over
        // both.
        if (std::find(names.begin(), names.end(), "Default") == names.end()) names.emplace_back("Default");
        s.names = std::move(names);
    } catch (const std::exception& e) {
        Log::error(cat(file, ": expected a list of sorting layer names: ", e.what()));
    }
}

}  // namespace

const std::vector<std::string>& SortingLayers::names() {
    ensureLoaded();
    return state().names;
}

void SortingLayers::set(std::vector<std::string> names) {
    State& s = state();
    // Marks the list as loaded so that the file can't overwrite it later; the raised version makes
    // renderers look their indices up again.
    s.loaded = true;
    if (std::find(names.begin(), names.end(), "Default") == names.end()) names.emplace_back("Default");
    s.names = std::move(names);
    s.warned.clear();
    ++s.version;
}

int SortingLayers::index(const std::string& name) {
    ensureLoaded();
    State& s = state();
    for (std::size_t i = 0; i < s.names.size(); ++i)
        if (s.names[i] == name) return static_cast<int>(i);
    if (s.warned.insert(name).second)
        Log::warning(cat("Sorting layer \"", name, "\" is not listed; drawn in \"Default\""));
    // The recursion goes one level deep, because both ways of filling the list ensure that
    // "Default" is there.
    return index("Default");
}

unsigned SortingLayers::version() { return state().version; }

}  // namespace engine
