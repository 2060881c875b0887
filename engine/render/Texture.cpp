/*
 * Keeps image pixels in an SDL surface and makes the renderer's texture from them when a draw
 * first asks for it. The image factories all end with a surface in one pixel format, while a
 * render target has none and exists only in the renderer. sdlTexture() stamps each copy with
 * Graphics::generation(), and the other methods compare that stamp before touching the copy, since
 * it dies with its renderer. Temporary targets circulate through one process-wide pool between
 * getTemporary and releaseTemporary.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/FileReader.h"
#include "engine/render/Graphics.h"

namespace engine {

namespace {

// Pixels kept as ARGB8888, the software renderer's own format, so that uploads
// and software draws need no conversion.
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;

// The pool holds its own reference, so a target outlives its borrower and can be lent again.
struct Pooled {
    std::shared_ptr<Texture> texture;
    bool inUse = false;
};
std::vector<Pooled>& pool() {
    static std::vector<Pooled> p;
    return p;
}
// Counts free targets only; those in use are never dropped.
constexpr std::size_t kMaxFreeTemporaries = 8;

}  // namespace

Texture::~Texture() {
    dropRendererCopy();
    if (surface_) SDL_FreeSurface(surface_);
}

void Texture::dropRendererCopy() const {
    // A copy made for an earlier renderer went with that renderer.
    if (texture_ && generation_ == Graphics::generation() && Graphics::ready()) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

namespace {

// The width and height in a PNG's header (its signature, then the IHDR chunk).
bool pngHeaderSize(const std::string& bytes, std::uint32_t& w, std::uint32_t& h) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length test comes first because the reads below reach byte 23: 8 of signature, 4 of
    // chunk length, the chunk name at 12, width at 16 and height at 20.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) return false;
    // PNG numbers are big-endian, so bytes 0, 0, 1, 0 make 256. Going through unsigned char keeps
    // bytes above 127 from turning negative.
    const auto be32 = [&](std::size_t at) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
    };
    w = be32(16);
    h = be32(20);
    return true;
}

}  // namespace

std::shared_ptr<Texture> Texture::load(const std::string& file, std::string* error) {
    const FileRead read = readWholeFile(file, kMaxImageFileSize);
    if (!read) {
        if (error) *error = "cannot read image " + read.error(file);
        return nullptr;
    }
    std::uint32_t w = 0, h = 0;
    if (!pngHeaderSize(read.bytes, w, h)) {
        if (error) *error = "cannot read image " + file + ": not a PNG file";
        return nullptr;
    }
    // Both limits matter: 8192x8192 passes the side test but has four times the pixels allowed,
    // while 8192x2048 just fits.
    if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide ||
        static_cast<long long>(w) * static_cast<long long>(h) > kMaxImagePixels) {
        if (error)
            *error = "cannot read image " + file + ": its header claims " + std::to_string(w) + "x" + std::to_string(h) +
                     " pixels, more than the " + std::to_string(kMaxImageSide) + " a side and " +
                     std::to_string(kMaxImagePixels) + " in all an image may have";
        return nullptr;
    }
    // The stream reads straight from read.bytes, which must stay alive until decoding ends. The 1
    // hands the stream to SDL_image, which closes it on failure too.
    SDL_RWops* rw = SDL_RWFromConstMem(read.bytes.data(), static_cast<int>(read.bytes.size()));
    SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
    if (!loaded) {
        if (error) *error = "cannot read image " + file + ": " + IMG_GetError();
        return nullptr;
    }
    // A PNG may decode to a palette or 24-bit surface, but pixel() and update() rely on 32-bit
    // words in kFormat.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, kFormat, 0);
    SDL_FreeSurface(loaded);
    if (!converted) {
        if (error) *error = "cannot convert image " + file + ": " + SDL_GetError();
        return nullptr;
    }
    // The constructor is private, so std::make_shared cannot be used here.
    std::shared_ptr<Texture> t(new Texture());
    t->surface_ = converted;
    t->width_ = converted->w;
    t->height_ = converted->h;
    t->name_ = file;
    return t;
}

std::shared_ptr<Texture> Texture::fromPixels(int w, int h, const std::vector<std::uint32_t>& pixels,
                                             const std::string& name) {
    if (w <= 0 || h <= 0 || pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFormat);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
        // Rows are found by pitch, in bytes, because SDL may pad them beyond w * 4.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
            // For example 0x11223344 becomes 0x44112233.
            row[x] = (p >> 8) | (p << 24);  // RRGGBBAA to AARRGGBB
        }
    }
    std::shared_ptr<Texture> t(new Texture());
    t->surface_ = s;
    t->width_ = w;
    t->height_ = h;
    t->name_ = name;
    return t;
}

std::shared_ptr<Texture> Texture::streaming(int w, int h, const std::string& name) {
    if (w <= 0 || h <= 0) return nullptr;
    // Starting with real pixels gives the first draw opaque black even before any update().
    std::shared_ptr<Texture> t = fromPixels(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0x000000FFu), name);
    if (t) t->streaming_ = true;
    return t;
}

std::shared_ptr<Texture> Texture::fromSurface(SDL_Surface* surface, const std::string& name) {
    if (!surface) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, kFormat, 0);
    // Freed before the result is tested, so the caller's surface is gone even when null is
    // returned.
    SDL_FreeSurface(surface);
    if (!converted) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->surface_ = converted;
    t->width_ = converted->w;
    t->height_ = converted->h;
    t->name_ = name;
    return t;
}

std::shared_ptr<Texture> Texture::solid(Color c) { return fromPixels(1, 1, {packRgba(c)}, "solid"); }

const std::shared_ptr<Texture>& Texture::white() {
    static const std::shared_ptr<Texture> w = solid(Color::white());
    return w;
}

std::shared_ptr<Texture> Texture::renderTarget(int w, int h, const std::string& name) {
    if (w <= 0 || h <= 0) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    // Only the size is recorded here; sdlTexture() creates and clears the target on first use.
    t->target_ = true;
    t->width_ = w;
    t->height_ = h;
    t->name_ = name;
    return t;
}

std::shared_ptr<Texture> Texture::getTemporary(int w, int h) {
    for (auto& p : pool()) {
        // Only an exact size match is reused. The filter goes back to Point because the last
        // borrower may have changed it, but the old picture stays.
        if (!p.inUse && p.texture->width_ == w && p.texture->height_ == h) {
            p.inUse = true;
            p.texture->setFilterMode(FilterMode::Point);
            return p.texture;
        }
    }
    auto t = renderTarget(w, h, "temporary");
    if (t) pool().push_back({t, true});
    return t;
}

void Texture::releaseTemporary(const std::shared_ptr<Texture>& t) {
    auto& p = pool();
    for (auto& e : p)
        if (e.texture == t) e.inUse = false;
    // Keep a few spare targets; drop the oldest free ones beyond that.
    std::size_t free = 0;
    for (auto& e : p) free += e.inUse ? 0 : 1;
    // New entries join at the back, so the front holds the oldest: with 10 free, the first two
    // free ones go. A dropped target still lives while someone holds a pointer to it.
    for (auto it = p.begin(); free > kMaxFreeTemporaries && it != p.end();) {
        if (!it->inUse) {
            it = p.erase(it);
            --free;
        } else {
            ++it;
        }
    }
}

std::size_t Texture::freeTemporaryCount() {
    std::size_t n = 0;
    for (auto& e : pool()) n += e.inUse ? 0 : 1;
    return n;
}

void Texture::setFilterMode(FilterMode f) {
    filter_ = f;
    // With no live copy the stored mode is enough, as sdlTexture() applies it when it makes one.
    if (texture_ && generation_ == Graphics::generation())
        SDL_SetTextureScaleMode(texture_, f == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

bool Texture::update(const void* pixels, int pitch) {
    if (!surface_ || !pixels || pitch < width_ * 4) return false;
    // Copied row by row because the source and the surface may have different pitches.
    for (int y = 0; y < height_; ++y)
        std::memcpy(static_cast<Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch, static_cast<const Uint8*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch,
                    static_cast<std::size_t>(width_) * 4);
    // Without a current copy nothing is sent; the next sdlTexture() builds one from the surface
    // just written.
    if (texture_ && generation_ == Graphics::generation() && Graphics::ready())
        SDL_UpdateTexture(texture_, nullptr, surface_->pixels, surface_->pitch);
    return true;
}

std::uint32_t Texture::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch);
    const Uint32 p = row[x];
    // Undoes the packing in fromPixels: 0x44112233 reads back as 0x11223344.
    return (p << 8) | (p >> 24);
}

const std::shared_ptr<Texture>& Texture::silhouette() const {
    // Render targets have no pixels to read and streaming pixels keep changing, so both return the
    // empty pointer. The reference is to a member and lasts no longer than this texture.
    if (silhouette_ || !surface_ || streaming_) return silhouette_;
    std::vector<std::uint32_t> white(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            white[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
                0xFFFFFF00u | (pixel(x, y) & 0xFFu);
    // Each pixel keeps only its alpha, so 0x11223380 became 0xFFFFFF80. If this fails, the next
    // call tries again.
    silhouette_ = fromPixels(width_, height_, white, name_ + "#silhouette");
    if (silhouette_) silhouette_->filter_ = filter_;
    return silhouette_;
}

SDL_Texture* Texture::sdlTexture() const {
    if (!Graphics::ready()) return nullptr;
    if (texture_ && generation_ == Graphics::generation()) return texture_;
    // A copy from an earlier renderer is forgotten, not destroyed, since SDL freed it along with
    // that renderer.
    texture_ = nullptr;
    SDL_Renderer* r = Graphics::sdlRenderer();
    if (target_) {
        texture_ = SDL_CreateTexture(r, kFormat, SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (texture_) {
            // A new target's contents are undefined until cleared. The previous target is put back
            // because this can run in the middle of drawing into another one.
            SDL_Texture* before = SDL_GetRenderTarget(r);
            SDL_SetRenderTarget(r, texture_);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
            SDL_RenderClear(r);
            SDL_SetRenderTarget(r, before);
        }
    } else if (surface_ && streaming_) {
        texture_ = SDL_CreateTexture(r, kFormat, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        if (texture_) SDL_UpdateTexture(texture_, nullptr, surface_->pixels, surface_->pitch);
    } else if (surface_) {
        texture_ = SDL_CreateTextureFromSurface(r, surface_);
    }
    if (!texture_) return nullptr;
    generation_ = Graphics::generation();
    // Blend and scale modes belong to the SDL texture, so each new copy needs them set again.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, filter_ == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return texture_;
}

}  // namespace engine
