// The effect templates as written: every sound an effect plays asks the registry
// first (an AudioEvent before its source), so a burst of one effect is one sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;

namespace {

// Walks the object tree of each JSON file whose name starts with "Effect", going through an
// object's components in file order before its children.
TEST(EffectSounds, EveryEffectSourceHasItsAudioEventBeforeIt) {
    int sources = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(GAME_SOURCE_DIR) / "assets" / "templates")) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("Effect", 0) != 0 || entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // The last two arguments let parse throw on malformed JSON, which fails the test, and let
        // it ignore comments in a template.
        const nlohmann::json root = nlohmann::json::parse(in, nullptr, true, true);
        std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& o,
                                                                                 const std::string& path) {
            // The flag starts afresh for each object, so an AudioEvent on a parent doesn't cover a
            // source on its child.
            bool event = false;
            for (const auto& c : o.value("components", nlohmann::json::array())) {
                const std::string type = c.value("type", "");
                // Only an AudioEvent whose audioSource is "." counts; one naming another path, or
                // none, sets the flag back to false.
                if (type == "AudioEvent") event = c.value("fields", nlohmann::json::object()).value("audioSource", "") == ".";
                if (type == "AudioSource") {
                    ++sources;
                    EXPECT_TRUE(event) << file << ": " << path << " plays a sound without an AudioEvent before it";
                }
            }
            for (const auto& child : o.value("children", nlohmann::json::array()))
                walk(child, path + "/" + child.value("name", "?"));
        };
        walk(root, root.value("name", "?"));
    }
    // With no matching files the loop would check nothing and pass, hence this minimum.
    EXPECT_GE(sources, 6) << "the effect templates were not found";
}

}  // namespace
