/*
 * Checks what widgets, textures and labels hand to the renderer. Scripted input or changed fields
 * put a widget into a state, frames are run so that it updates its image, and the result is read
 * from the image or from a built draw list. The order matters: a script is played one frame at a
 * time, and each look is checked after the frame that causes it.
 */
#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using engine::Vec2;

namespace {
// Each call makes a new sprite, and shared pointers compare by identity, so two sprites are equal
// in these tests just when they are the same object.
std::shared_ptr<engine::Sprite> solidSprite(engine::Color c) { return engine::Sprite::fromTexture(engine::Texture::solid(c)); }
}  // namespace

TEST_F(UiTest, WidgetsLookNormalHighlightedPressedSelectedAndDisabled) {
    // This button keeps its default transition, which shows states through stateTint; the other is
    // switched to exchanging sprites.
    auto* tinted = widget<ui::Button>("Tinted", {-50, 0});
    auto* swapped = widget<ui::Button>("Swapped", {50, 0});
    auto* tintImage = tinted->object().getComponent<ui::Image>();
    auto* swapImage = swapped->object().getComponent<ui::Image>();
    auto normal = solidSprite({0.5f, 0.5f, 0.5f, 1});
    // Set before the first frame, so that this is the sprite the button has to return to after
    // showing its state sprites.
    swapImage->sprite = normal;
    swapped->transition = ui::Selectable::Transition::SpriteSwap;
    swapped->highlightedSprite = solidSprite({1, 1, 0, 1});
    swapped->pressedSprite = solidSprite({1, 0, 0, 1});
    swapped->selectedSprite = solidSprite({0, 1, 0, 1});
    swapped->disabledSprite = solidSprite({0.2f, 0.2f, 0.2f, 1});
    using S = ui::Selectable::State;

    h.frames(1);
    EXPECT_EQ(tinted->state(), S::Normal);
    EXPECT_EQ(tintImage->stateTint, tinted->normalColor);
    EXPECT_EQ(swapImage->sprite, normal);

    // Frames: 0 hover, 1 press, 2 release, 3 away; the same over the other button from 4.
    script("0 mouse move " + at({-50, 0}) + "\n1 mouse down left\n2 mouse up left\n3 mouse move " + at({0, 100}) +
           "\n4 mouse move " + at({50, 0}) + "\n5 mouse down left\n6 mouse up left\n7 mouse move " + at({0, 100}) +
           "\n");
    // Plays frame 0, the hover. The counts passed to h.frames below must stay in step with the
    // script's frame numbers.
    h.frames(1);
    EXPECT_EQ(tinted->state(), S::Highlighted);
    EXPECT_EQ(tintImage->stateTint, tinted->highlightedColor);
    h.frames(1);
    EXPECT_EQ(tinted->state(), S::Pressed);
    EXPECT_EQ(tintImage->stateTint, tinted->pressedColor);
    // Plays frames 2 and 3. The pointer has to move away too, so that no hover is left and the
    // selection made by the press shows.
    h.frames(2);
    EXPECT_EQ(tinted->state(), S::Selected);
    EXPECT_EQ(tintImage->stateTint, tinted->selectedColor);
    h.frames(1);
    EXPECT_EQ(swapImage->sprite, swapped->highlightedSprite);
    h.frames(1);
    EXPECT_EQ(swapImage->sprite, swapped->pressedSprite);
    EXPECT_EQ(tintImage->stateTint, tinted->normalColor) << "the press moved the selection";
    // Plays frames 6 and 7, the release and the move away, as for the first button.
    h.frames(2);
    EXPECT_EQ(swapImage->sprite, swapped->selectedSprite);
    swapped->interactable = false;
    h.frames(1);
    EXPECT_EQ(swapImage->sprite, swapped->disabledSprite);
    swapped->interactable = true;
    // Enabling the button is not enough for the normal look, since a selected button shows its
    // selected sprite. After four other sprites the original one must come back.
    selection->clearSelection();
    h.frames(1);
    EXPECT_EQ(swapImage->sprite, normal);
    // The tint reaches the draw list.
    ui::DrawList list;
    canvas->buildDrawList(list);
    // The state tint is multiplied with the image's own colour and leaves that colour unchanged.
    // The operator is named with its namespace because this file has no using declaration for it.
    EXPECT_EQ(list.commands[0].color, ui::operator*(tintImage->color, tinted->normalColor));
}

TEST_F(UiTest, RawImagesShowAnyTextureThroughTheirUvRectangle) {
    auto* o = box("Video", nullptr, {0, 0}, {160, 90});
    auto* raw = o->addComponent<ui::RawImage>();
    // A solid texture is a single pixel, so the full uv rectangle gives a source of 1 x 1 below.
    raw->setTexture(engine::Texture::solid({0, 0, 1, 1}));
    ui::DrawList list;
    canvas->buildDrawList(list);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].kind, ui::DrawCommand::Kind::Texture);
    EXPECT_EQ(list.commands[0].texture, raw->texture.get());
    EXPECT_EQ(list.commands[0].src, (ui::RectF{0, 0, 1, 1}));
    EXPECT_FALSE(list.commands[0].stillPicture) << "a video frame changes: no kept copies";
    auto frame = engine::Texture::fromPixels(64, 32, std::vector<std::uint32_t>(std::size_t{64} * 32, 0xFF0000FFu));
    raw->setTexture(frame);
    // The uv rectangle is in fractions of the texture and the command's source in its pixels: half
    // of 64 is 32, so the right half is (32, 0, 32, 32). The destination depends on the box alone:
    // 160 x 90 units at 4 pixels each.
    raw->uvRect = {0.5f, 0, 0.5f, 1};
    list.clear();
    canvas->buildDrawList(list);
    EXPECT_EQ(list.commands[0].src, (ui::RectF{32, 0, 32, 32}));
    EXPECT_EQ(list.commands[0].dst, (ui::RectF{640, 360, 640, 360}));
}

TEST_F(UiTest, ACameraCanvasLaysOutInTheCamerasPixelPassPicture) {
    auto* cam = h.object("Camera")->addComponent<engine::Camera>();
    // The picture is the same size as the canvas's reference resolution, which makes the scale 480
    // / 480 = 1.
    cam->renderSize = {480, 270};
    canvas->mode = ui::Canvas::Mode::Camera;
    canvas->camera = engine::Ref<engine::Camera>(cam);
    // One canvas unit is one pixel of the 480 x 270 picture, whatever the screen.
    EXPECT_EQ(canvas->targetSize(), (Vec2{480, 270}));
    EXPECT_FLOAT_EQ(canvas->scale(), 1);
    auto* b = widget<ui::Button>("B", {0, 0}, {40, 20});
    EXPECT_EQ(b->screenRect(), (ui::RectF{220, 125, 40, 20}));
    // The pointer, in window pixels of the 1920 x 1080 screen, maps onto the picture.
    EXPECT_EQ(canvas->screenToTarget({960, 540}), (Vec2{240, 135}));
    int clicks = 0;
    b->onClick.add(&clicks, [&] { ++clicks; });
    // The point lies inside the button, which reaches 20 units sideways and 10 up and down from
    // its centre. The click arrives only if the window position is first mapped onto the smaller
    // picture.
    script("0 mouse move " + at({15, 8}) + "\n1 mouse down left\n2 mouse up left\n");
    play();
    EXPECT_EQ(clicks, 1);
    // Without a camera it falls back to the screen.
    cam->setEnabled(false);
    // A disabled camera counts as none, even though the canvas still refers to it.
    EXPECT_EQ(canvas->targetSize(), (Vec2{1920, 1080}));
}

TEST_F(UiTest, ALabelsShadowIsTheSameTextOneUnitDownAndRightDrawnFirst) {
    auto* label = box("Caption", nullptr, {0, 0}, {100, 12})->addComponent<ui::Label>();
    label->text = "Wave 3";
    h.frames(1);
    // Kept for comparison: adding a shadow must not move the text itself.
    ui::DrawList plain;
    canvas->buildDrawList(plain);
    ASSERT_EQ(plain.commands.size(), 1U) << "no shadow unless one is given";

    label->shadow = {0.05f, 0.05f, 0.1f, 0.8f};
    ui::DrawList list;
    canvas->buildDrawList(list);
    ASSERT_EQ(list.commands.size(), 2U);
    const ui::DrawCommand& under = list.commands[0];
    const ui::DrawCommand& text = list.commands[1];
    EXPECT_EQ(text.dst.x, plain.commands[0].dst.x);
    // Both commands share one bitmap and differ in position and colour, so a shadow needs no
    // second set of pixels.
    EXPECT_EQ(under.bitmap, text.bitmap);
    EXPECT_FLOAT_EQ(under.dst.x - text.dst.x, 4) << "one canvas unit is 4 screen pixels here";
    EXPECT_FLOAT_EQ(under.dst.y - text.dst.y, 4);
    EXPECT_EQ(under.color, label->shadow);
}
