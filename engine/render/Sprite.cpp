/*
 * Turns a PNG and its optional JSON description into named sprites and finds them again by asset
 * name. loadSprite() splits a name into sheet and sprite and asks the asset cache for the sheet;
 * SpriteSheet::load() reads the texture first, because each region is checked against its size.
 * The sprites of a sheet share that one texture and carry the sheet's name as a prefix, which
 * find() and spriteFrames() rely on. Failures come back as null with a message, and a sheet with
 * one bad entry is refused as a whole.
 */
#include "engine/render/Sprite.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/FileReader.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::fromTexture(std::shared_ptr<Texture> texture, Vec2 pivot) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->name = texture->name();
    // Name and size are read from the texture before line's end of the function moves the pointer
    // away.
    s->rect = {0, 0, texture->width(), texture->height()};
    s->pivot = pivot;
    s->texture = std::move(texture);
    return s;
}

// Compares full names in a linear scan: in the sheet "ui/icons", asking for "ok" looks for
// "ui/icons/ok".
std::shared_ptr<Sprite> SpriteSheet::find(const std::string& spriteName) const {
    const std::string full = name + "/" + spriteName;
    for (const auto& s : sprites)
        if (s->name == full) return s;
    return nullptr;
}

namespace {

// Needs exactly `count` numbers. Values are written while they are checked, so `out` may be partly
// filled when this returns false and must not be used then.
bool readNumbers(const nlohmann::ordered_json& j, std::size_t count, float* out) {
    if (!j.is_array() || j.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

}  // namespace

std::shared_ptr<SpriteSheet> SpriteSheet::load(const std::string& name, std::string& error) {
    const std::string png = Assets::path("sprites/" + name + ".png");
    const std::string jsonFile = Assets::path("sprites/" + name + ".json");
    auto texture = Texture::load(png, &error);
    if (!texture) return nullptr;
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->name = name;
    sheet->texture = texture;

    std::error_code ec;
    // With the error_code form a path that cannot be queried counts as absent instead of throwing,
    // and the image becomes a single sprite.
    if (!std::filesystem::exists(jsonFile, ec)) {
        const std::string own = std::filesystem::path(name).filename().string();
        auto s = Sprite::fromTexture(texture);
        // Replaces the file path that fromTexture() copied from the texture. The sheet "ui/icons"
        // gets the sprite "ui/icons/icons", so find("icons") works on it.
        s->name = name + "/" + own;
        sheet->sprites.push_back(s);
        return sheet;
    }

    const FileRead read = readWholeFile(jsonFile);
    if (!read) {
        error = read.error(jsonFile);
        return nullptr;
    }
    // The ordered type keeps the keys in file order; the plain json type would sort them and
    // change which sprite comes first.
    nlohmann::ordered_json doc;
    try {
        doc = nlohmann::ordered_json::parse(read.bytes);
    } catch (const std::exception& e) {
        error = jsonFile + ": not valid JSON: " + e.what();
        return nullptr;
    }
    // contains() has to come before the [] access, which on a non-const document would insert a
    // null member for a missing key.
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        error = jsonFile + ": expected {\"sprites\": {NAME: {\"rect\": [x, y, w, h]}, ...}}";
        return nullptr;
    }
    for (auto& [spriteName, def] : doc["sprites"].items()) {
        const std::string where = jsonFile + ": sprite \"" + spriteName + "\"";
        if (!def.is_object() || !def.contains("rect")) {
            error = where + ": field \"rect\": expected [x, y, w, h]";
            return nullptr;
        }
        float r[4];
        if (!readNumbers(def["rect"], 4, r)) {
            error = where + ": field \"rect\": expected [x, y, w, h], got " + def["rect"].dump();
            return nullptr;
        }
        // Fractions are cut toward zero, so 16.9 becomes 16, and the checks below see the cut
        // values.
        const RectI rect{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3])};
        // In an image 64 wide, x 48 with w 16 ends exactly at 64 and passes, while x 50 with w 16
        // ends at 66 and is refused.
        if (rect.w <= 0 || rect.h <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.w > texture->width() ||
            rect.y + rect.h > texture->height()) {
            error = where + ": field \"rect\": " + def["rect"].dump() + " lies outside the " +
                    std::to_string(texture->width()) + " x " + std::to_string(texture->height()) + " image";
            return nullptr;
        }
        Vec2 pivot{0.5f, 0.5f};
        if (def.contains("pivot")) {
            float p[2];
            if (!readNumbers(def["pivot"], 2, p)) {
                error = where + ": field \"pivot\": expected [px, py] from 0 to 1, got " + def["pivot"].dump();
                return nullptr;
            }
            pivot = {p[0], p[1]};
        }
        SpriteBorder border;
        if (def.contains("border")) {
            // Whole, non-negative pixels whose opposite sides fit inside the region.
            float b[4];
            const bool numbers = readNumbers(def["border"], 4, b);
            bool whole = numbers;
            // Starts from `numbers`, so b is not read unless all four values were filled in. The
            // trip through int finds fractions: 4.5 comes back as 4 and is refused.
            for (int i = 0; whole && i < 4; ++i) whole = b[i] >= 0 && b[i] == static_cast<float>(static_cast<int>(b[i]));
            if (!whole) {
                error = where + ": field \"border\": expected [left, bottom, right, top] in whole pixels, got " +
                        def["border"].dump();
                return nullptr;
            }
            border = {static_cast<int>(b[0]), static_cast<int>(b[1]), static_cast<int>(b[2]), static_cast<int>(b[3])};
            // Opposite sides may meet but not overlap: for a sprite 16 wide, 8 + 8 passes with no
            // middle left, and 9 + 8 is refused.
            if (border.left + border.right > rect.w || border.bottom + border.top > rect.h) {
                error = where + ": field \"border\": " + def["border"].dump() + " is wider or taller than the " +
                        std::to_string(rect.w) + " x " + std::to_string(rect.h) + " sprite";
                return nullptr;
            }
        }
        auto s = std::make_shared<Sprite>();
        s->name = name + "/" + spriteName;
        s->texture = texture;
        s->rect = rect;
        s->pivot = pivot;
        s->border = border;
        sheet->sprites.push_back(std::move(s));
    }
    // loadSprite() takes sprites.front() without a check, so a loaded sheet must hold at least one
    // sprite.
    if (sheet->sprites.empty()) {
        error = jsonFile + ": field \"sprites\": the sheet names no sprite";
        return nullptr;
    }
    return sheet;
}

std::shared_ptr<Sprite> loadSprite(const std::string& name, std::string& error) {
    auto exists = [](const std::string& sheetName) {
        std::error_code ec;
        return std::filesystem::exists(Assets::path("sprites/" + sheetName + ".png"), ec);
    };
    auto sheetOf = [&](const std::string& sheetName) -> std::shared_ptr<SpriteSheet> {
        std::string why;
        auto sheet = Assets::get<SpriteSheet>("sheet", sheetName, &why);
        // The caller's `error` is written only on failure and keeps its old text when the sheet is
        // found.
        if (!sheet) error = why;
        return sheet;
    };
    // "SHEET/SPRITE" first; a sheet in a sub-folder ("ui/icons") may also be named alone.
    const auto slash = name.rfind('/');
    // The last slash splits the name: "ui/icons/ok" means sprite "ok" of "ui/icons". For
    // "ui/icons" alone this branch is taken only if ui.png exists, and then a missing sprite
    // "icons" is an error; the whole name is not tried as a sheet.
    if (slash != std::string::npos && exists(name.substr(0, slash))) {
        auto sheet = sheetOf(name.substr(0, slash));
        if (!sheet) return nullptr;
        if (auto s = sheet->find(name.substr(slash + 1))) return s;
        error = "sheet \"" + sheet->name + "\" has no sprite \"" + name.substr(slash + 1) + "\"";
        return nullptr;
    }
    if (exists(name)) {
        auto sheet = sheetOf(name);
        return sheet ? sheet->sprites.front() : nullptr;
    }
    // Names the sheet's image, not the sprite: "hero/run" reports sprites/hero.png.
    error = "no image " + Assets::path("sprites/" + (slash == std::string::npos ? name : name.substr(0, slash)) + ".png");
    return nullptr;
}

std::vector<std::shared_ptr<Sprite>> spriteFrames(const SpriteSheet& sheet, const std::string& baseName) {
    std::vector<std::shared_ptr<Sprite>> out;
    // With run_0, run_1 and run_3 the result holds two frames. Without run_0 it is empty. Numbers
    // carry no padding, so "run_00" is not found.
    for (int i = 0;; ++i) {
        auto s = sheet.find(baseName + "_" + std::to_string(i));
        if (!s) break;
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace engine
