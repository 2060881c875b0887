#pragma once
// Sprites: regions of sprite sheets, drawn one image pixel per world unit.
//
// A sheet is assets/sprites/SHEET.png with assets/sprites/SHEET.json beside it:
//   {"sprites": {"idle_0": {"rect": [x, y, w, h], "pivot": [px, py]}, ...}}
// rect in image pixels from the top-left corner; pivot (optional, default
// [0.5, 0.5]) normalised 0..1 from the rect's bottom-left corner: the point that
// sits on the object's position and that it turns about. A PNG without a JSON
// file is one sprite covering the whole image, named after the file, pivot in
// the middle. Frames of an animation are sprites "NAME_0", "NAME_1", ...
// Pieces that stretch (panels, buttons, frames) also carry
// "border": [left, bottom, right, top], whole pixels kept at their size when the
// piece is drawn 9-sliced (corners kept, edges and middle stretched).
//
// Asset names: kind "sheet" is "SHEET"; kind "sprite" is "SHEET/SPRITE", or
// "SHEET" for the sheet's first sprite (in file order).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace engine {

class Texture;

// A 9-slice border in pixels of the sprite's region; all 0 when the sprite has none.
struct SpriteBorder {
    int left = 0, bottom = 0, right = 0, top = 0;
    constexpr bool operator==(const SpriteBorder&) const = default;
    bool empty() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

struct Sprite {
    std::string name;  // "SHEET/SPRITE"
    std::shared_ptr<Texture> texture;
    RectI rect;               // region of the texture, pixels from its top-left corner
    Vec2 pivot{0.5f, 0.5f};   // normalised, from the region's bottom-left corner
    SpriteBorder border;      // for drawing 9-sliced

    int width() const { return rect.w; }
    int height() const { return rect.h; }

    // A sprite over a whole texture made in code (pivot in the middle unless given).
    static std::shared_ptr<Sprite> fromTexture(std::shared_ptr<Texture> texture, Vec2 pivot = {0.5f, 0.5f});
};

class SpriteSheet {
public:
    std::string name;
    std::shared_ptr<Texture> texture;
    std::vector<std::shared_ptr<Sprite>> sprites;  // in file order

    // By the sprite's own name inside the sheet ("idle_0"); null when absent.
    std::shared_ptr<Sprite> find(const std::string& spriteName) const;

    // Reads assets/sprites/NAME.png (and NAME.json). Null with `error` set to
    // what is wrong (file, sprite and field) when it cannot be used.
    static std::shared_ptr<SpriteSheet> load(const std::string& name, std::string& error);
};

// Reads "SHEET/SPRITE" or "SHEET" through the asset cache (kind "sheet").
std::shared_ptr<Sprite> loadSprite(const std::string& name, std::string& error);

// The frames "NAME_0", "NAME_1", ... of sheet asset `sheetName`, in order, up to
// the first missing number.
std::vector<std::shared_ptr<Sprite>> spriteFrames(const SpriteSheet& sheet, const std::string& baseName);

template <class T>
struct AssetKind;
template <>
struct AssetKind<Sprite> {
    static constexpr const char* value = "sprite";
};
template <>
struct AssetKind<SpriteSheet> {
    static constexpr const char* value = "sheet";
};

}  // namespace engine
