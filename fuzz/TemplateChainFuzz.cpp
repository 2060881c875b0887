// Templates placed within templates across files. The input is up to 64 template files,
// separated by a line holding only "#": the first is templates/C0.json, the next C1 and
// so on, and they place each other by those names. A scene placing C0 is then read, and
// C0 loaded as an asset: each is built, or refused with errors that name a file, however
// the files chain, loop or fan out (the depth is counted across files, a chain too deep
// is refused at the cap, and a broken file below is read once).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/data/Blueprint.h"
#include "engine/data/SceneData.h"
#include "engine/testing/Harness.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxFiles = 64;

// The folder the templates are written to, on a memory file system where there is one.
const fs::path& assetsRoot() {
    static const fs::path root = [] {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "template-chain-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        fs::create_directories(fs::path(pattern) / "templates");
        return fs::path(pattern);
    }();
    return root;
}

std::vector<std::string> splitFiles(const std::string& text) {
    std::vector<std::string> files(1);
    std::size_t at = 0;
    while (files.size() <= kMaxFiles) {
        const std::size_t end = text.find("\n#\n", at);
        files.back() = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (end == std::string::npos) break;
        at = end + 3;
        files.emplace_back();
    }
    if (files.size() > kMaxFiles) files.resize(kMaxFiles);
    return files;
}

void checkErrors(const std::vector<std::string>& errors) {
    for (const std::string& e : errors)
        if (e.rfind("templates/C", 0) != 0 && e.rfind("scenes/Fuzz.json", 0) != 0) std::abort();  // names its file
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::testing::Harness* harness = [] {
        engine::Log::setConsoleOutput(false);
        auto* h = new engine::testing::Harness;
        app::registerComponents();
        engine::Application::setSetting("assets", assetsRoot().string());
        return h;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const fs::path dir = assetsRoot() / "templates";
    for (const auto& old : fs::directory_iterator(dir)) fs::remove(old.path());
    const std::vector<std::string> files = splitFiles(text);
    for (std::size_t i = 0; i < files.size(); ++i)
        std::ofstream(dir / ("C" + std::to_string(i) + ".json"), std::ios::binary) << files[i];
    engine::Assets::clearCache();

    const engine::CompileResult scene = engine::compileDocument(
        "scenes/Fuzz.json", R"({"version": 1, "objects": [{"template": "C0"}, {"template": "C1"}]})",
        engine::DocumentKind::Scene);
    if (scene.ok() != scene.errors.empty()) std::abort();  // built, or refused with a reason
    checkErrors(scene.errors);
    if (scene.ok()) {
        engine::buildScene(*scene.blueprint, harness->world());
        harness->frames(1);
        harness->world().clear();
    }
    engine::Assets::clearCache();
    std::string why;
    const auto c0 = engine::Assets::load("template", "C0", &why);
    if (!c0 && why.empty()) std::abort();  // a template not loaded says why
    return 0;
}
