// scene_format: rewrites scene and template files in their canonical form
// (engine/data/CanonicalForm.h), with the game's own component registry, so
// that a field equal to its registered default is known as such.
//
//   build/scene_format                 every file of assets/scenes and assets/templates
//   build/scene_format --check         only lists the files not in canonical form (exit 1)
//   build/scene_format FILE...         those files (paths below assets/ or on disk)
//   build/scene_format --dump FILE...  prints what each file builds, object by object and
//                                      field by field, to compare two versions of a scene
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/data/CanonicalForm.h"
#include "engine/testing/Harness.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> everyDataFile() {
    std::vector<fs::path> files;
    for (const char* folder : {"scenes", "templates"}) {
        const fs::path dir = engine::Assets::path(folder);
        if (!fs::is_directory(dir)) continue;
        for (auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// "scenes/Level0.json" for a file below the assets folder, as the loader names it.
std::string assetName(const fs::path& p) {
    const fs::path root = fs::weakly_canonical(engine::Assets::root());
    const fs::path full = fs::weakly_canonical(p);
    const fs::path rel = full.lexically_relative(root);
    return rel.empty() || rel.native().rfind("..", 0) == 0 ? p.string() : rel.generic_string();
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false, dump = false;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--check") {
            check = true;
        } else if (a == "--dump") {
            dump = true;
        } else if (a == "--help" || a == "-h") {
            std::puts("usage: scene_format [--check | --dump] [FILE...]\n"
                      "Rewrites scene and template files in canonical form (all of assets/scenes and\n"
                      "assets/templates without FILE); --check only lists those that are not;\n"
                      "--dump prints what each file builds.");
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "scene_format: unknown option %s\n", a.c_str());
            return 2;
        } else {
            fs::path p = a;
            if (!fs::exists(p)) p = engine::Assets::path(a);
            files.push_back(p);
        }
    }
    engine::testing::Harness h;  // a world, as in the game, while the data is read
    app::registerComponents();
    engine::Log::setConsoleOutput(false);
    if (files.empty()) files = everyDataFile();

    int failures = 0, changed = 0;
    for (const fs::path& p : files) {
        const std::string name = assetName(p);
        const auto kind = name.rfind("scenes/", 0) == 0 ? engine::DocumentKind::Scene : engine::DocumentKind::Template;
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", name.c_str());
            ++failures;
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        if (dump) {
            const engine::CompileResult c = engine::compileDocument(name, text.str(), kind);
            for (auto& e : c.errors) std::fprintf(stderr, "%s\n", e.c_str());
            if (c.ok()) std::fputs(engine::describeBuiltWorld(*c.blueprint).c_str(), stdout);
            else ++failures;
            continue;
        }
        const engine::CanonicalResult r = engine::canonicalForm(name, text.str(), kind);
        if (!r.ok()) {
            for (auto& e : r.errors) std::fprintf(stderr, "%s\n", e.c_str());
            ++failures;
            continue;
        }
        if (r.text == text.str()) continue;
        ++changed;
        if (check) {
            std::printf("%s: not in canonical form\n", name.c_str());
            continue;
        }
        std::ofstream(p, std::ios::binary | std::ios::trunc) << r.text;
        std::printf("%s: rewritten\n", name.c_str());
    }
    if (check && changed) std::printf("run build/scene_format to rewrite %d file(s)\n", changed);
    return failures ? 1 : (check && changed ? 1 : 0);
}
