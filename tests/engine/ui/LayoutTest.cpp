/*
 * Checks how a canvas turns screen size, anchors and hierarchy into rectangles and draw commands.
 * The tests build small object trees under the fixture's canvas, set public fields, then read back
 * computed rectangles or a freshly built draw list. Layout is worked out in canvas units with y
 * up, while draw commands and screen rectangles are in pixels with y down, so most expected
 * numbers come from scaling by 4 and flipping y. That factor holds for the 1920 x 1080 screen,
 * which is 480 x 270 units.
 */
#include "UiFixture.h"

using engine::Vec2;
using ui::RectF;

// With the scaler as the fixture leaves it, the width decides the scale: 2400 / 480 = 5, and the
// height in units follows as 1080 / 5 = 216. A screen of another shape therefore gets a canvas
// shorter or taller than 270 units.
TEST_F(UiTest, TheCanvasScalesFromTheGameResolution) {
    struct Case {
        Vec2 screen;
        float scale;
        Vec2 size;
    };
    for (Case c : {Case{{1920, 1080}, 4, {480, 270}}, Case{{480, 270}, 1, {480, 270}},
                   Case{{1280, 720}, 1280.0f / 480, {480, 270}}, Case{{2400, 1080}, 5, {480, 216}}}) {
        ui::Canvas::setScreenSize(c.screen);
        EXPECT_FLOAT_EQ(canvas->scale(), c.scale);
        EXPECT_NEAR(canvas->size().x, c.size.x, 1e-3);
        EXPECT_NEAR(canvas->size().y, c.size.y, 1e-3);
    }
    auto* scaler = canvasObj->getComponent<ui::CanvasScaler>();
    // Whole-number scaling rounds down: 1280 / 480 is about 2.67 and gives 2. Rounding to the
    // nearest would give 3 and make the canvas too small for a 480-unit layout.
    scaler->wholeNumberScale = true;
    ui::Canvas::setScreenSize({1280, 720});
    EXPECT_FLOAT_EQ(canvas->scale(), 2);
    scaler->wholeNumberScale = false;
    // Following the height, 2400 x 1080 gives 1080 / 270 = 4 instead of the 5 that the width gave
    // above.
    scaler->matchWidthOrHeight = 1;  // follow the height
    ui::Canvas::setScreenSize({2400, 1080});
    EXPECT_FLOAT_EQ(canvas->scale(), 4);
}

TEST_F(UiTest, RectanglesFollowAnchorsPivotPositionAndSize) {
    // The canvas is 480 x 270 units; rectangles in canvas units, y up.
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
        RectF want;
    };
    // The size is the anchor span plus sizeDelta, and the pivot point sits at the anchor plus the
    // position. Top-left case: the anchor is (0, 270), moved by (10, -5) to (10, 265); pivot y 1
    // puts the top edge there, so the bottom is 265 - 10 = 255. Stretched case: 480 - 20 = 460
    // wide and 270 - 10 = 260 high, which leaves 10 and 5 units free on each side.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 20}, {190, 125, 100, 20}},  // centred
        {{0, 1}, {0, 1}, {0, 1}, {10, -5}, {50, 10}, {10, 255, 50, 10}},                     // top-left
        {{1, 0}, {1, 0}, {1, 0}, {-4, 4}, {20, 20}, {456, 4, 20, 20}},                       // bottom-right
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {10, 5, 460, 260}},               // stretched with insets
        {{0, 0.5f}, {1, 0.5f}, {0.5f, 1}, {0, -10}, {0, 30}, {0, 95, 480, 30}},              // stretched across
        {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -20}, {40, 40}, {220, 230, 40, 40}},       // dialog text: top at the anchor
    };
    for (const Case& c : cases) {
        auto* o = h.object("r", canvasObj);
        auto* r = o->addComponent<ui::UiRect>();
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        r->anchoredPosition = c.pos;
        r->sizeDelta = c.sizeDelta;
        EXPECT_EQ(r->canvasRect(), c.want) << c.want.x << "," << c.want.y;
        // Removed at once, without waiting for a frame, so no rectangle of an earlier case is left
        // on the canvas.
        h.world().destroyImmediate(o);
    }

    // Children lay out in their parent; setSize works whatever the anchors; insets by stretch().
    auto* panel = box("Panel", nullptr, {0, 0}, {200, 100});
    auto* child = h.object("Child", panel);
    auto* cr = child->addComponent<ui::UiRect>();
    // The arguments are the left, bottom, right and top insets. The panel covers 140 to 340 across
    // and 85 to 185 up, so the child starts at (150, 105) and ends at (310, 145).
    cr->stretch(10, 20, 30, 40);
    EXPECT_EQ(cr->canvasRect(), (RectF{150, 105, 160, 40}));
    // Under stretched anchors sizeDelta is a difference from the parent, not a size. For 100 x 50
    // inside a 200 x 100 panel it would be (-100, -50), a sum that setSize spares its caller.
    cr->setSize({100, 50});
    EXPECT_EQ(cr->size(), (Vec2{100, 50}));
    // On the screen (y down, 4 pixels a unit).
    EXPECT_EQ(panel->getComponent<ui::UiRect>()->screenRect(), (RectF{560, 340, 800, 400}));

    // A scaled parent scales its children about its pivot.
    panel->transform().setLocalScale({2, 2, 1});
    // The parent's scale applies to the offset as well as to the size: the centre lands at 240 +
    // 50 * 2 = 340, and the 10-unit box becomes 20 wide, starting at 330.
    auto* inner = box("Inner", panel, {50, 0}, {10, 10});
    EXPECT_EQ(inner->getComponent<ui::UiRect>()->canvasRect(), (RectF{330, 125, 20, 20}));
}

// The list runs depth first: a parent, then each child with everything below it, then the next
// sibling. Later commands cover earlier ones, so this order is also the stacking order.
TEST_F(UiTest, GraphicsDrawInHierarchyOrderWithPanelAlphaMultipliedDown) {
    auto* back = box("Back", nullptr, {0, 0}, {200, 100});
    back->addComponent<ui::Image>()->color = {0, 0, 1, 1};
    // A group affects the graphic on its own object too, so Back itself is drawn at alpha 0.5.
    auto* group = back->addComponent<ui::PanelGroup>();
    group->alpha = 0.5f;
    auto* a = box("A", back, {-50, 0}, {20, 20});
    a->addComponent<ui::Image>()->color = {1, 0, 0, 0.8f};
    auto* inner = a->addComponent<ui::PanelGroup>();
    inner->alpha = 0.5f;
    auto* b = box("B", back, {50, 0}, {20, 20});
    b->addComponent<ui::Image>();
    // Being a child of B, the label comes right after B and before Top, which is a sibling of
    // Back.
    auto* label = box("Label", b, {0, 0}, {20, 20});
    auto* text = label->addComponent<ui::Label>();
    text->text = "Hi";
    auto* top = box("Top", nullptr, {0, 0}, {10, 10});
    top->addComponent<ui::Image>();

    ui::DrawList list;
    canvas->buildDrawList(list);
    ASSERT_EQ(list.commands.size(), 5u);
    EXPECT_EQ(list.commands[0].source->object().name, "Back");
    EXPECT_EQ(list.commands[1].source->object().name, "A");
    EXPECT_EQ(list.commands[2].source->object().name, "B");
    EXPECT_EQ(list.commands[3].source->object().name, "Label");
    EXPECT_EQ(list.commands[4].source->object().name, "Top");
    EXPECT_FLOAT_EQ(list.commands[0].color.a, 0.5f);
    // A's own alpha is multiplied by both groups on the way up: 0.8 * 0.5 * 0.5 = 0.2. Top has no
    // group above it and keeps 1.
    EXPECT_FLOAT_EQ(list.commands[1].color.a, 0.8f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(list.commands[3].color.a, 0.5f);
    EXPECT_EQ(list.commands[3].kind, ui::DrawCommand::Kind::Bitmap);
    EXPECT_FLOAT_EQ(list.commands[4].color.a, 1);

    // A group that starts afresh ignores the alpha above it; alpha 0 draws nothing below it.
    inner->ignoreParentGroups = true;
    // Back, B and Label now have a product of 0 and leave no commands at all. A survives with 0.8
    // * 0.5 = 0.4, because its group no longer takes Back's alpha, and Top is outside the group.
    group->alpha = 0;
    list.clear();
    canvas->buildDrawList(list);
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].source->object().name, "A");
    EXPECT_FLOAT_EQ(list.commands[0].color.a, 0.8f * 0.5f);

    // Inactive objects and disabled graphics are not drawn.
    group->alpha = 1;
    a->setActive(false);
    top->getComponent<ui::Image>()->setEnabled(false);
    list.clear();
    canvas->buildDrawList(list);
    // Back, B and Label remain. A is gone through its object and Top through its component, so
    // both switches are covered.
    EXPECT_EQ(list.commands.size(), 3u);
}

// Drawing text into pixels is kept apart from showing it: alpha goes into the command's colour, so
// a fade can reuse the same bitmap.
TEST_F(UiTest, ALabelMakesItsPixelsOnlyWhenItsTextChanges) {
    auto* o = box("Label", nullptr, {0, 0}, {200, 40});
    auto* label = o->addComponent<ui::Label>();
    label->text = "<color=yellow>Score</color> 10";
    auto* group = o->addComponent<ui::PanelGroup>();
    ui::DrawList list;
    for (int i = 0; i < 5; ++i) {
        list.clear();
        // Alpha runs from 1.0 down to 0.6 over five builds, and the raster count below must still
        // be 1.
        group->alpha = 1.0f - 0.1f * static_cast<float>(i);  // a fading panel
        canvas->buildDrawList(list);
    }
    EXPECT_EQ(label->rasterCount(), 1u);
    ASSERT_EQ(list.commands.size(), 1u);
    // The version stands for the bitmap's contents. It must change whenever the pixels are made
    // again, so that a holder of a copy can see that the copy is out of date.
    const auto version = list.commands[0].bitmapVersion;
    label->text = "<color=yellow>Score</color> 11";
    list.clear();
    canvas->buildDrawList(list);
    EXPECT_EQ(label->rasterCount(), 2u);
    EXPECT_NE(list.commands[0].bitmapVersion, version);
    // Text lands on whole canvas units: 4 screen pixels each.
    EXPECT_EQ(static_cast<int>(list.commands[0].dst.x) % 4, 0);
    EXPECT_EQ(static_cast<int>(list.commands[0].dst.y) % 4, 0);
    // Each bitmap pixel covers one canvas unit, which is 4 screen pixels, so letters are enlarged
    // by a whole factor.
    EXPECT_FLOAT_EQ(list.commands[0].dst.w, static_cast<float>(list.commands[0].bitmap->width) * 4);
}

TEST_F(UiTest, ImageFillAmountCutsTheBar) {
    auto* o = box("Bar", nullptr, {0, 0}, {100, 10});
    auto* img = o->addComponent<ui::Image>();
    struct Case {
        ui::Image::FillMethod method;
        int origin;
        RectF want;  // screen pixels; the bar is 400 x 40 at (760, 520)
    };
    // Origin 0 fills from the left or the bottom, origin 1 from the right or the top. A quarter of
    // 400 is 100, so the right-hand fill starts at 760 + 300 = 1060. A quarter of 40 is 10, and
    // since screen y runs down, the bottom fill starts at 520 + 30 = 550.
    const Case cases[] = {
        {ui::Image::FillMethod::Horizontal, 0, {760, 520, 100, 40}},
        {ui::Image::FillMethod::Horizontal, 1, {1060, 520, 100, 40}},
        {ui::Image::FillMethod::Vertical, 0, {760, 550, 400, 10}},
        {ui::Image::FillMethod::Vertical, 1, {760, 520, 400, 10}},
    };
    img->fillAmount = 0.25f;
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        ui::DrawList list;
        canvas->buildDrawList(list);
        ASSERT_EQ(list.commands.size(), 1u);
        EXPECT_EQ(list.commands[0].dst, c.want);
    }
    // An empty bar adds no command, rather than one with a rectangle of zero width.
    img->fillAmount = 0;
    ui::DrawList list;
    canvas->buildDrawList(list);
    EXPECT_TRUE(list.commands.empty());
}

TEST_F(UiTest, TheCanvasListHoldsLiveCanvasesInSortThenCreationOrder) {
    // The order is set after the component has been added, so the list must take account of a
    // sortOrder that changes once the canvas exists.
    auto make = [&](const std::string& name, int order) {
        ui::Canvas* c = h.object(name)->addComponent<ui::Canvas>();
        c->sortOrder = order;
        return c;
    };
    // Made before the two others but expected last, which shows that sortOrder counts before
    // creation order.
    ui::Canvas* top = make("Top", 5);
    ui::Canvas* sameA = make("SameA", 0);  // the fixture's canvas has order 0 too, and came first
    ui::Canvas* sameB = make("SameB", 0);
    using List = std::vector<ui::Canvas*>;
    EXPECT_EQ(ui::Canvas::all(), (List{canvas, sameA, sameB, top}));

    // One canvas leaves the list through its component and the other through its object; both ways
    // must work.
    sameA->setEnabled(false);
    sameB->object().setActive(false);
    EXPECT_EQ(ui::Canvas::all(), (List{canvas, top}));
    // Back on, each takes its creation place again among equals.
    sameB->object().setActive(true);
    // They come back in the opposite order, SameB first. A list that simply appended returning
    // canvases would now hold SameB before SameA.
    sameA->setEnabled(true);
    EXPECT_EQ(ui::Canvas::all(), (List{canvas, sameA, sameB, top}));

    // Unlike destroyImmediate, this removal is checked after a frame has run.
    h.world().destroy(&top->object());
    h.frames(1);
    EXPECT_EQ(ui::Canvas::all(), (List{canvas, sameA, sameB}));
}
