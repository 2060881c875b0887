#pragma once
// A picture that can be drawn: an image loaded from a PNG, pixels made in code,
// or a render target that cameras and the drawing API draw into.
//
// Image textures keep their pixels in memory and make the renderer's copy on
// first use, so they can be loaded (by scene data, in tests) before any
// renderer exists and survive a renderer being made again. Render targets live
// in the renderer only; their contents are lost when it goes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

enum class FilterMode { Point, Bilinear };

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A PNG file. Null with `error` set when it cannot be read.
    // Only PNG files of at most kMaxImageSide pixels a side and kMaxImagePixels in
    // all are decoded: the size in the header is checked before any pixel memory
    // is taken, so a file that claims 60000x60000 fails at once.
    static constexpr int kMaxImageSide = 8192;
    static constexpr long long kMaxImagePixels = 4096LL * 4096LL;
    static constexpr std::size_t kMaxImageFileSize = std::size_t{64} * 1024 * 1024;
    static std::shared_ptr<Texture> load(const std::string& file, std::string* error = nullptr);
    // Pixels as 0xRRGGBBAA, row by row from the top; pixels.size() must be w * h.
    static std::shared_ptr<Texture> fromPixels(int w, int h, const std::vector<std::uint32_t>& pixels,
                                               const std::string& name = "pixels");
    // Takes over an SDL surface (a rendered text line, a decoded picture); the
    // surface is freed. Null when it cannot be converted.
    static std::shared_ptr<Texture> fromSurface(SDL_Surface* surface, const std::string& name = "surface");
    // A 1 × 1 texture of one colour (the scene fade draws a black one stretched over the screen).
    static std::shared_ptr<Texture> solid(Color c);
    // The shared 1 × 1 opaque white texture (filled rectangles, particles without a picture).
    static const std::shared_ptr<Texture>& white();
    // An image texture of w × h opaque black pixels whose pixels change often (the
    // frames of a video): the renderer's copy is a streaming texture that each
    // update() rewrites. Null for a size that is not positive.
    static std::shared_ptr<Texture> streaming(int w, int h, const std::string& name = "stream");
    // A render target of w × h pixels, cleared to transparent black.
    static std::shared_ptr<Texture> renderTarget(int w, int h, const std::string& name = "target");

    // Temporary render targets, reused between frames: take one of a size, give
    // it back when done. Contents are undefined when taken.
    static std::shared_ptr<Texture> getTemporary(int w, int h);
    static void releaseTemporary(const std::shared_ptr<Texture>& t);
    // Temporary targets that are not in use (pool size, for tests and diagnostics).
    static std::size_t freeTemporaryCount();

    int width() const { return width_; }
    int height() const { return height_; }
    SizeI size() const { return {width_, height_}; }
    const std::string& name() const { return name_; }
    bool isRenderTarget() const { return target_; }
    bool isStreaming() const { return streaming_; }

    // Point sampling (the default: this is pixel art) or bilinear when scaled.
    FilterMode filterMode() const { return filter_; }
    void setFilterMode(FilterMode f);

    // Replaces every pixel of an image texture (a video frame, a picture drawn in
    // code): `pixels` are 32-bit words 0xAARRGGBB (BGRA bytes in memory on little
    // endian), `pitch` bytes a row, width() × height() of them. False for targets.
    bool update(const void* pixels, int pitch);
    // Reads the pixel at (x, y) of an image texture as 0xRRGGBBAA (0 outside or for targets).
    std::uint32_t pixel(int x, int y) const;
    // The same picture with every pixel made white and its alpha kept: the hit
    // flash of a sprite, drawn untinted so that it costs what the sprite itself
    // costs. Made once, on first request; null for render targets.
    const std::shared_ptr<Texture>& silhouette() const;

    // --- for the renderer ---------------------------------------------------------
    // The renderer's copy, made on first use; null without a renderer.
    SDL_Texture* sdlTexture() const;

private:
    Texture() = default;
    void dropRendererCopy() const;

    SDL_Surface* surface_ = nullptr;  // image pixels (null for render targets)
    // The renderer's copy is a cache: made on first draw, even of a const texture.
    mutable SDL_Texture* texture_ = nullptr;
    mutable unsigned generation_ = 0;  // the renderer the copy belongs to
    mutable std::shared_ptr<Texture> silhouette_;
    int width_ = 0, height_ = 0;
    bool target_ = false;
    bool streaming_ = false;
    FilterMode filter_ = FilterMode::Point;
    std::string name_;
};

}  // namespace engine
