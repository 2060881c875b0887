/*
 * Makes a temporary folder, points the engine's "assets" setting at it and fills it with files the
 * test writes. It has to exist before the test loads assets. The setting and the asset cache are
 * shared by the whole process, so keep one folder alive at a time.
 */
#pragma once
// A temporary assets folder with sprite sheets and animators written by the test.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/render/RenderComponents.h"

class AssetFolder {
public:
    explicit AssetFolder(const std::string& name)
        : dir_(std::filesystem::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()))) {
        // Process IDs are used again, so files from an older run may lie here.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "sprites");
        std::filesystem::create_directories(dir_ / "animators");
        engine::Application::setSetting("assets", dir_.string());
        // Assets loaded earlier under the same names would otherwise hide the files of this
        // folder.
        engine::Assets::clearCache();
        engine::registerRenderAssets();
    }
    ~AssetFolder() {
        engine::Application::clearSettings();
        engine::Assets::clearCache();
        std::filesystem::remove_all(dir_);
    }
    // A PNG of w × h pixels given as 0xRRGGBBAA, row by row.
    void png(const std::string& relative, int w, int h, const std::vector<std::uint32_t>& px) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888);
        // Steps by the pitch in bytes, since a surface row may be longer than its pixels.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch)[x] =
                    px[static_cast<std::size_t>(y) * w + x];
        IMG_SavePNG(s, (dir_ / relative).string().c_str());
        SDL_FreeSurface(s);
    }
    void text(const std::string& relative, const std::string& content) {
        // Lets a test write into subfolders the constructor did not make.
        std::filesystem::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative) << content;
    }
    std::string path(const std::string& relative) const { return (dir_ / relative).string(); }

private:
    std::filesystem::path dir_;
};
