#pragma once
// A screenshot the game wrote, read back as RGBA pixels for end-to-end checks.
#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace test_support {

class ScreenPicture {
public:
    explicit ScreenPicture(const std::string& file) {
        IMG_Init(IMG_INIT_PNG);
        if (SDL_Surface* raw = IMG_Load(file.c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~ScreenPicture() { SDL_FreeSurface(s); }
    ScreenPicture(const ScreenPicture&) = delete;
    ScreenPicture& operator=(const ScreenPicture&) = delete;

    // 0xRRGGBB of the pixel at (x, y), counted from the top left.
    std::uint32_t rgb(int x, int y) const {
        const auto* p = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch +
                        static_cast<std::ptrdiff_t>(x) * 4;
        return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    }
    // Pixels that differ from `o` in the rectangle from (x0, y0) up to, not including, (x1, y1).
    int differing(const ScreenPicture& o, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += rgb(x, y) != o.rgb(x, y);
        return n;
    }

    SDL_Surface* s = nullptr;  // null when the file could not be read
};

}  // namespace test_support
