/*
 * Checks how sprite sheets, lone PNGs, animators and component data get from disk into live
 * objects. Tests that need files of their own write them through an AssetFolder, often with
 * writeSheet, and then load them by name or path; two others walk the asset folders under
 * GAME_SOURCE_DIR instead. Good input is checked through the fields of the loaded object, bad
 * input through the error text that comes back. The component test goes furthest: JSON is compiled
 * to a blueprint, instantiated in a harness world and finished, and only then are the fields read.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AssetFolder.h"
#include "engine/core/Assets.h"
#include "engine/data/Blueprint.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {
// The two images cover both ways to get sprites: tiles has a JSON file that cuts it up, dot has
// none. A test may overwrite sprites/tiles.json afterwards and keep the 4 × 2 image.
void writeSheet(AssetFolder& a) {
    // 4 × 2: top row red green, bottom row blue white, doubled across.
    a.png("sprites/tiles.png", 4, 2,
          {0xFF0000FF, 0x00FF00FF, 0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF, 0x0000FFFF, 0xFFFFFFFF});
    // A border is left, bottom, right, top. Here 1 + 1 uses the full width of 2 and 0 + 2 the full
    // height of 2, which is still accepted. The right sprite leaves out pivot and border so that
    // the defaults show.
    a.text("sprites/tiles.json", R"({"sprites": {"left": {"rect": [0, 0, 2, 2], "pivot": [0, 1], "border": [1, 0, 1, 2]}, "right": {"rect": [2, 0, 2, 2]}}})");
    a.png("sprites/dot.png", 3, 1, {0x010203FF, 0x040506FF, 0x070809FF});
}
}  // namespace

TEST(SpriteAssets, SheetsGiveRegionsAndPivotsAndLonePngsAreOneSprite) {
    AssetFolder assets("sprite_assets");
    writeSheet(assets);
    auto left = Assets::get<Sprite>("sprite", "tiles/left");
    ASSERT_TRUE(left);
    EXPECT_EQ(left->rect, (RectI{0, 0, 2, 2}));
    EXPECT_EQ(left->pivot, (Vec2{0, 1}));
    auto right = Assets::get<Sprite>("sprite", "tiles/right");
    ASSERT_TRUE(right);
    EXPECT_EQ(right->pivot, (Vec2{0.5f, 0.5f})) << "the default pivot is the middle";
    EXPECT_EQ(left->border, (SpriteBorder{1, 0, 1, 2}));
    EXPECT_TRUE(right->border.empty()) << "no border: nothing to keep when 9-sliced";
    EXPECT_EQ(left->texture, right->texture) << "one texture per sheet";
    // Rows count from the top of the whole texture, not of the sprite: (1, 1) is word 1 * 4 + 1 =
    // 5 of the list in writeSheet, the white one.
    EXPECT_EQ(left->texture->pixel(1, 1), 0xFFFFFFFFu);
    // Pointers are compared, so the bare name has to return the very object the first lookup gave,
    // not an equal copy.
    EXPECT_EQ(Assets::get<Sprite>("sprite", "tiles"), left) << "the sheet's name alone is its first sprite";
    auto dot = Assets::get<Sprite>("sprite", "dot");
    ASSERT_TRUE(dot);
    // With no JSON the file name serves as both sheet and sprite name, and the rectangle is the
    // full image.
    EXPECT_EQ(dot->name, "dot/dot");
    EXPECT_EQ(dot->rect, (RectI{0, 0, 3, 1}));
    EXPECT_EQ(dot->texture->pixel(2, 0), 0x070809FFu);
    EXPECT_EQ(Assets::get<SpriteSheet>("sheet", "tiles")->sprites.size(), 2u);
}

TEST(SpriteAssets, WrongSheetsNameTheFileTheSpriteAndTheField) {
    AssetFolder assets("sprite_errors");
    writeSheet(assets);
    // Several cases sit just past a limit. The rect [3, 0, 2, 2] ends at x 3 + 2 = 5 in an image 4
    // wide, and the border [1, 0, 2, 0] needs 1 + 2 = 3 columns of a sprite 2 wide. The last case
    // has no sprites object at all, so its message shows the expected shape and names no sprite.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"sprites": {"a": {"rect": [3, 0, 2, 2]}}})", "sprite \"a\": field \"rect\": [3,0,2,2] lies outside the 4 x 2 image"},
        {R"({"sprites": {"a": {"rect": [0, 0, 2]}}})", "sprite \"a\": field \"rect\": expected [x, y, w, h], got [0,0,2]"},
        {R"({"sprites": {"a": {"rect": [0, 0, 1, 1], "pivot": "middle"}}})",
         "sprite \"a\": field \"pivot\": expected [px, py] from 0 to 1, got \"middle\""},
        {R"({"sprites": {"a": {}}})", "sprite \"a\": field \"rect\": expected [x, y, w, h]"},
        {R"({"sprites": {"a": {"rect": [0, 0, 2, 2], "border": [1, 1, 1]}}})",
         "sprite \"a\": field \"border\": expected [left, bottom, right, top] in whole pixels, got [1,1,1]"},
        {R"({"sprites": {"a": {"rect": [0, 0, 2, 2], "border": [1, -1, 0, 0]}}})",
         "sprite \"a\": field \"border\": expected [left, bottom, right, top] in whole pixels, got [1,-1,0,0]"},
        {R"({"sprites": {"a": {"rect": [0, 0, 2, 2], "border": [0.5, 0, 0, 0]}}})",
         "sprite \"a\": field \"border\": expected [left, bottom, right, top] in whole pixels, got [0.5,0,0,0]"},
        {R"({"sprites": {"a": {"rect": [0, 0, 2, 2], "border": [1, 0, 2, 0]}}})",
         "sprite \"a\": field \"border\": [1,0,2,0] is wider or taller than the 2 x 2 sprite"},
        {R"({"sprites": {"a": {"rect": [0, 0, 2, 2], "border": [0, 2, 0, 1]}}})",
         "sprite \"a\": field \"border\": [0,2,0,1] is wider or taller than the 2 x 2 sprite"},
        {R"({"frames": []})", "expected {\"sprites\": {NAME: {\"rect\": [x, y, w, h]}, ...}}"},
    };
    // Only the JSON changes from pass to pass and the image stays valid, so each error comes from
    // the sheet data. The load goes straight to SpriteSheet, which has to read the rewritten file
    // every time.
    for (const auto& [json, message] : cases) {
        assets.text("sprites/tiles.json", json);
        std::string error;
        EXPECT_EQ(SpriteSheet::load("tiles", error), nullptr) << json;
        EXPECT_EQ(error, assets.path("sprites/tiles.json") + ": " + message);
    }
    std::string error;
    EXPECT_EQ(Assets::load("sprite", "dot/other", &error), nullptr);
    EXPECT_EQ(error, "sheet \"dot\" has no sprite \"other\"");
    // Both the image and the sprite are missing here; the error is about the image, since without
    // it there is no sheet to search.
    EXPECT_EQ(Assets::load("sprite", "ghost/walk_0", &error), nullptr);
    EXPECT_EQ(error, "no image " + assets.path("sprites/ghost.png"));
}

TEST(SpriteAssets, EveryShippedSheetLoads) {
    registerRenderAssets();
    // Drops what earlier tests loaded, so the shipped files are judged on their own.
    Assets::clearCache();
    const std::string dir = std::string(GAME_SOURCE_DIR) + "/assets/sprites";
    int sheets = 0;
    // This form of the iterator throws if the folder is missing, which fails the test as well.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".png") continue;
        std::string error;
        auto sheet = SpriteSheet::load(entry.path().stem().string(), error);
        EXPECT_TRUE(sheet) << error;
        ++sheets;
    }
    // Without this count a folder holding no PNG would pass with nothing loaded.
    EXPECT_GT(sheets, 0);
}

TEST(SpriteAssets, EveryShippedAnimatorLoads) {
    registerRenderAssets();
    Assets::clearCache();
    const std::string dir = std::string(GAME_SOURCE_DIR) + "/assets/animators";
    std::error_code ec;
    // The error_code overload returns false for a missing folder instead of throwing, so the test
    // is skipped rather than failed.
    if (!std::filesystem::is_directory(dir, ec)) GTEST_SKIP() << "no animators shipped yet";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        std::string error;
        EXPECT_TRUE(AnimatorController::load(entry.path().stem().string(), error)) << error;
    }
}

TEST(SpriteAssets, SceneDataSetsTheRenderComponentsFields) {
    AssetFolder assets("render_data");
    writeSheet(assets);
    assets.text("animators/blink.json", R"({"clips": {"on": {"frames": ["tiles/left", "tiles/right"], "rate": 2}},
                                             "states": {"On": {"clip": "on"}}})");
    // The document below names its components by type, so they must be registered before it is
    // compiled.
    registerRenderComponents();
    const auto result = compileDocument("templates/lamp.json", R"({
        "name": "Lamp",
        "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": "tiles/right", "color": [1, 0.5, 0, 0.25], "flipX": true,
                                                   "sortingLayerName": "Front", "sortingOrder": 3}},
            {"type": "Animator", "fields": {"controller": "blink", "unscaledTime": true}},
            {"type": "ParticleSystem", "fields": {"rateOverTime": 7, "startColor": "#FF000080", "colorMode": "RandomBetweenTwo",
                                                   "shapeBox": [10, 2], "playOnAwake": false}},
            {"type": "Camera", "fields": {"orthographicSize": 135, "backgroundColor": [0, 0, 0, 1]}}
        ]})", DocumentKind::Template);
    ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors.front());
    engine::testing::Harness h;
    auto objects = result.blueprint->instantiate(h.world());
    // The enable hooks have run once this returns; the checks on the animator's first frame and on
    // the particle system rely on that.
    h.world().finishBuilding(objects.front());
    Object* lamp = objects.front();
    auto* r = lamp->getComponent<SpriteRenderer>();
    // Only the presence of a sprite is checked here: the data asked for tiles/right, but the
    // animator has already replaced it with the first frame of its clip.
    ASSERT_TRUE(r && r->sprite);
    EXPECT_EQ(r->color, (Color{1, 0.5f, 0, 0.25f}));
    EXPECT_TRUE(r->flipX);
    EXPECT_EQ(r->sortingLayerName, "Front");
    EXPECT_EQ(r->sortingOrder, 3);
    auto* a = lamp->getComponent<Animator>();
    ASSERT_TRUE(a && a->controller);
    EXPECT_TRUE(a->unscaledTime);
    EXPECT_EQ(a->currentState(), "On");
    EXPECT_EQ(r->sprite->name, "tiles/left") << "the animator showed its first frame when enabled";
    auto* p = lamp->getComponent<ParticleSystem>();
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->rateOverTime, 7);
    EXPECT_EQ(p->colorMode, ParticleColorMode::RandomBetweenTwo);
    EXPECT_EQ(p->shapeBox, (Vec2{10, 2}));
    EXPECT_FALSE(p->isPlaying()) << "playOnAwake false was set before the enable hook";

    // The tiles sheet exists but has no sprite called none. The bad reference has to surface while
    // compiling, before anything is instantiated.
    const auto bad = compileDocument("templates/bad.json", R"({"name": "Bad", "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "tiles/none"}}]})", DocumentKind::Template);
    EXPECT_FALSE(bad.ok());
    ASSERT_FALSE(bad.errors.empty());
    EXPECT_NE(bad.errors.front().find("sprite"), std::string::npos) << bad.errors.front();
}

namespace {

// A PNG signature and an IHDR chunk claiming w x h (8-bit RGBA), then nothing worth decoding.
std::string pngHeaderClaiming(std::uint32_t w, std::uint32_t h) {
    // The lengths are given because several of these literals contain zero bytes, where a plain C
    // string would end.
    std::string s("\x89PNG\r\n\x1A\n", 8);
    s += std::string("\0\0\0\x0D", 4) + "IHDR";
    // PNG integers are big-endian, so the highest byte goes first: 4097 becomes 00 00 10 01.
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
    // The five bytes complete the 13 of IHDR (4 + 4 + 5). Zeros fill the place of the checksum and
    // the space after it, so only the claimed size is meaningful.
    s += std::string("\x08\x06\0\0\0", 5) + std::string("\0\0\0\0", 4) + std::string(64, '\0');
    return s;
}

}  // namespace

TEST(SpriteAssets, AnImageWhoseHeaderClaimsTooManyPixelsFailsBeforeDecoding) {
    AssetFolder assets("sprite_assets_huge");
    // 8193 × 1 and 1 × 8193 hold few pixels and fail for the length of a side. 4097 × 4096 has
    // shorter sides but 16,781,312 pixels, 4,096 more than 4096 × 4096. A width of zero is refused
    // with the same message.
    struct Case {
        std::uint32_t w, h;
    } cases[] = {{60000, 60000}, {8193, 1}, {1, 8193}, {4097, 4096}, {0, 16}};
    for (const Case& c : cases) {
        assets.text("sprites/huge.png", pngHeaderClaiming(c.w, c.h));
        std::string error;
        EXPECT_FALSE(Texture::load(assets.path("sprites/huge.png"), &error)) << c.w << "x" << c.h;
        EXPECT_NE(error.find("its header claims " + std::to_string(c.w) + "x" + std::to_string(c.h) + " pixels"),
                  std::string::npos)
            << error;
    }
    // The signature is what counts, not the extension: this file is named .png but starts with
    // other bytes.
    assets.text("sprites/notpng.png", "GIF89a, not ours");
    std::string error;
    EXPECT_FALSE(Texture::load(assets.path("sprites/notpng.png"), &error));
    EXPECT_EQ(error, "cannot read image " + assets.path("sprites/notpng.png") + ": not a PNG file");
    // A real picture far wider than any of ours still loads.
    assets.png("sprites/wide.png", 4096, 1, std::vector<std::uint32_t>(4096, 0xFF0000FF));
    // The counterpart to the refusals above: a side of 4096 has to stay within the limits.
    auto wide = Texture::load(assets.path("sprites/wide.png"), &error);
    ASSERT_TRUE(wide) << error;
    EXPECT_EQ(wide->width(), 4096);
}
