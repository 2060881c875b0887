#pragma once
// A throw-away assets folder for one test: files are written into it and the
// asset root points at it until the test ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Fixtures.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/data/SceneData.h"

namespace fixture {

class TempAssets : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/data-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        engine::Application::setSetting("assets", root_);
        engine::Assets::clearCache();
        engine::registerDataComponents();
        registerFixtures();
        engine::Registry::get().setLayerNames({});
        journal().lines.clear();
    }
    void TearDown() override {
        engine::Assets::clearCache();
        engine::Application::clearSettings();
        std::filesystem::remove_all(root_);
    }
    void write(const std::string& relative, const std::string& text) {
        const auto p = std::filesystem::path(root_) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string root_;
};

}  // namespace fixture
