#pragma once
// The drawing API: what cameras, sprites, particles and the interface toolkit
// draw with. It draws into the current target (a render target texture or the
// screen) of the renderer that the platform attached; without a renderer every
// call does nothing, so headless logic runs the same with or without a picture.
//
// Coordinates are pixels of the current target, origin at its top-left corner,
// y downwards. Angles are degrees clockwise on the target (a world rotation of
// +90°, counter-clockwise with y up, is drawn with angle -90). Colours multiply
// the picture (tint) and their alpha its opacity; pictures blend by alpha.
//
// Passes of a frame, in order:
//   1. World: each camera clears its picture and draws the sprites and
//      particles, then the overlays drawn into that picture (Camera::overlays()),
//      then its post-render hooks copy the picture to its destination. The
//      scene fade is filled into the picture of the one camera that draws the
//      screen, before its post-render hook scales it up (RenderSystem::
//      fadePicture). Then the interface canvases drawn by the camera
//      (Camera::screenOverlays()) draw on its destination, laid out in the
//      picture's pixels, with the fade's colour laid over their own.
//   2. Interface draw pass (Component::onGui): the current target is the
//      screen; interface canvases over the screen draw here, and so does the
//      scene fade where no camera's picture took it (drawFullScreen with guiColor()).
//   3. Present (the platform), after screenshots have been taken.
//
// Process-wide: one renderer, the one the platform attached; worlds draw through it
// in turn on the main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"

struct SDL_Renderer;

namespace engine {

class Texture;
struct Sprite;

class Graphics {
public:
    // --- the renderer (the platform attaches it) ------------------------------------
    static void attachRenderer(SDL_Renderer* renderer);
    static void detachRenderer();
    static bool ready();
    static SDL_Renderer* sdlRenderer();
    // Changes whenever a renderer is attached or detached (textures remake their copies).
    static unsigned generation();

    // The screen in pixels: the renderer's output, else the size last set here
    // (1280 × 720 until then), so that layout works without a window too.
    static SizeI screenSize();
    static void setScreenSize(SizeI size);

    // --- targets --------------------------------------------------------------------
    // Null draws on the screen. The texture must be a render target.
    static void setTarget(Texture* target);
    static Texture* target();
    static SizeI targetSize();
    // Keeps the target of the moment and restores it when it goes out of scope.
    class TargetScope {
    public:
        explicit TargetScope(Texture* t);
        ~TargetScope();
        TargetScope(const TargetScope&) = delete;
        TargetScope& operator=(const TargetScope&) = delete;

    private:
        Texture* previous_;
    };

    // --- drawing --------------------------------------------------------------------
    // Fills the whole current target (no blending).
    static void clear(Color c);
    // Draws `src` of the texture (all of it when null) into `dst`, tinted by
    // `color`, turned by `angle` degrees clockwise about `pivot` (pixels from
    // dst's top-left corner; the centre when null) and mirrored by `flip`.
    static void drawTexture(const Texture& texture, const RectF& dst, const RectI* src = nullptr,
                            Color color = Color::white(), float angle = 0, const Vec2* pivot = nullptr,
                            Flip flip = Flip::None);
    // A sprite's region stretched into dst.
    static void drawSprite(const Sprite& sprite, const RectF& dst, Color color = Color::white(), Flip flip = Flip::None);
    static void fillRect(const RectF& r, Color color);
    // Lays a colour over the rectangle at the colour's alpha, as a blended fillRect
    // does, by copying an opaque picture of that colour with the alpha as its
    // opacity: the software renderer does that about three times faster than it
    // blends a fill (the scene fade). Channels may round one step (1/255) apart
    // from fillRect's. A rectangle that is not in whole pixels is filled instead.
    static void veil(const RectF& r, Color color);
    // Multiplies what the rectangle holds by the colour, channel by channel (alpha kept).
    static void multiplyRect(const RectF& r, Color color);
    // Many rectangles of one colour in one renderer call (the interface's text).
    static void fillRects(const std::vector<RectF>& rects, Color color);
    // A one-pixel outline inside r.
    static void drawRect(const RectF& r, Color color);
    // Copies the whole source into `where` of the destination (the whole of it
    // when null; a null destination is the screen), replacing what was there,
    // with point sampling unless the source is set to bilinear. Nothing is
    // blended, which the software renderer does several times faster than a
    // blended scaled copy: for pictures where nothing shows through. The
    // source must not be the destination.
    static void blit(const Texture& source, Texture* destination, const RectI* where = nullptr);
    // Drawing outside the clip rectangle (target pixels) is dropped; null clears it.
    static void setClipRect(const RectI* r);

    // --- making pixels ----------------------------------------------------------------
    // While off, clear, the draws, blit and the interface's paint change no pixel
    // and cost next to nothing; targets, sizes, textures and everything that
    // decides what would be drawn behave as usual. A headless run turns it off
    // for frames whose picture nobody looks at. On by default.
    static void setMakingPixels(bool on);
    static bool makingPixels();
    // On while no frame from now on will make pixels: a headless run with no
    // screenshot left to take (the platform keeps it). What would only feed a
    // picture, such as a video's pictures, can then be left out. Off by default.
    static void setNoPixelsAhead(bool on);
    static bool noPixelsAhead();

    // --- watching the draws -------------------------------------------------------------
    // While a recorder is set, every call that reaches the renderer is also
    // appended to it as plain data: benchmarks replay a frame's draws straight
    // through SDL to measure what the same pixels cost SDL itself.
    struct Call {
        enum class Kind { Target, Clear, Copy, Fill, Clip };
        Kind kind = Kind::Copy;
        void* sdlTexture = nullptr;     // Target: the new target (null: the screen); Copy: the picture
        bool wholeSource = true;        // Copy: all of the picture, else srcRect of it
        RectI srcRect;
        bool wholeTarget = false;       // Copy: into the whole target instead of dst
        RectF dst;
        float angle = 0;                // Copy: as SDL takes it, about center
        Vec2 center;
        Flip flip = Flip::None;
        bool blend = true;              // Copy, Fill: blended by alpha, else replacing
        bool multiply = false;          // Fill: multiplies what is there by the colour (blend ignored)
        Color color = Color::white();   // Clear, Fill: the colour; Copy: the tint
        std::vector<RectF> rects;       // Fill
        bool clipOff = true;            // Clip: no clipping, else clipRect
        RectI clipRect;
    };
    static void setRecorder(std::vector<Call>* calls);

    // --- the interface draw pass ----------------------------------------------------
    // The interface drawing colour: draws of the interface pass are tinted with it.
    static Color guiColor();
    static void setGuiColor(Color c);
    // Draws a texture into a rectangle of the screen, tinted by guiColor().
    static void drawTextureGui(const Texture& texture, const RectF& screenRect);
    // The texture stretched from (0, 0) to (screen width, screen height), tinted by guiColor().
    static void drawFullScreen(const Texture& texture);

    // --- reading the picture ----------------------------------------------------------
    // The pixels of the current target as 0xRRGGBBAA, row by row from the top.
    static bool readPixels(std::vector<std::uint32_t>& out, SizeI& size);
    // The current target written as a PNG file. False (and an error line in the log) on failure.
    static bool savePng(const std::string& file);
};

// 0xRRGGBBAA of a colour (channels rounded to 0..255) and back.
std::uint32_t packRgba(Color c);
Color unpackRgba(std::uint32_t rgba);

}  // namespace engine
