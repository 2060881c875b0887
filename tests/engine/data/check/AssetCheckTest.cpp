// The data check: every scene and template under assets/ loads with the
// component types the game registers. All errors are reported in one go, so
// that broken data never lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Game.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/data/CanonicalForm.h"
#include "engine/data/DataTemplate.h"
#include "engine/data/SceneData.h"
#include "engine/testing/Harness.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives the names without folder or extension, so T.json becomes "T". Subfolders are not searched,
// and a missing folder gives an empty list instead of an exception.
std::vector<std::string> jsonFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    const fs::path dir = Assets::path(folder);
    if (!fs::is_directory(dir)) return names;
    for (auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // Directory order is unspecified; sorting keeps the error report the same from one machine to
    // the next.
    std::sort(names.begin(), names.end());
    return names;
}

// Puts each entry on an indented line of its own below the failure message.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += "\n  " + l;
    return s;
}

}  // namespace

TEST(AssetCheck, EverySceneAndTemplateLoads) {
    engine::testing::Harness h;  // a world, as in the game, while the data is read
    // Components are looked up by their registered type names, so registration has to come before
    // any file is read.
    app::registerComponents();
    Log::setConsoleOutput(false);  // the report below lists every error once
    std::vector<std::string> errors;

    const std::vector<std::string> listed = readSceneList(&errors);
    EXPECT_FALSE(listed.empty());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "StartScane"), listed.end()) << "the game starts in StartScane";
    // Checks one direction: a listed scene without a file is an error, while a scene file missing
    // from the list is not reported. The loops below still load such a file.
    for (auto& name : listed)
        if (!fs::is_regular_file(Assets::path("scenes/" + name + ".json")))
            errors.push_back("scenes.json: scene \"" + name + "\" has no file scenes/" + name + ".json");

    std::size_t files = 0;
    for (auto& name : jsonFilesIn("templates")) {
        ++files;
        // The result is not needed here; what counts is the errors added to the shared list, so
        // one bad template does not hide the next.
        loadTemplateFile(name, &errors);
    }
    for (auto& name : jsonFilesIn("scenes")) {
        ++files;
        CompileResult r = compileFile("scenes/" + name + ".json", DocumentKind::Scene);
        errors.insert(errors.end(), r.errors.begin(), r.errors.end());
    }
    // The setting is global, so it is switched back before the checks. The checks above are
    // EXPECTs, which do not leave the test early and skip this line.
    Log::setConsoleOutput(true);
    // Guards against a scan that finds nothing: with no files read there would be no errors, and
    // the test would pass without checking anything.
    EXPECT_GE(files, listed.size());
    EXPECT_TRUE(errors.empty()) << errors.size() << " error(s) in assets/:" << joined(errors);
}

TEST(AssetCheck, EveryDataFileIsInCanonicalForm) {
    engine::testing::Harness h;
    app::registerComponents();
    Log::setConsoleOutput(false);
    std::vector<std::string> problems;
    std::size_t files = 0;
    for (const char* folder : {"scenes", "templates"}) {
        for (auto& name : jsonFilesIn(folder)) {
            ++files;
            const std::string file = std::string(folder) + "/" + name + ".json";
            // Binary mode keeps line endings as they are on disk, since the comparison below is
            // byte for byte.
            std::ifstream in(Assets::path(file), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            // The folder decides how the file is read: scenes as Scene, templates as Template.
            const CanonicalResult r =
                canonicalForm(file, text.str(), std::string(folder) == "scenes" ? DocumentKind::Scene : DocumentKind::Template);
            // A file with errors has no canonical text to compare, so it is reported by its errors
            // alone and not a second time as badly formatted.
            if (!r.ok()) problems.insert(problems.end(), r.errors.begin(), r.errors.end());
            else if (r.text != text.str()) problems.push_back(file + ": not in canonical form");
        }
    }
    Log::setConsoleOutput(true);
    EXPECT_GT(files, 0u);
    EXPECT_TRUE(problems.empty()) << "build/scene_format rewrites the files in canonical form:" << joined(problems);
}
