// The plate behind a caption over the play area: hidden while its label is empty, else
// the size of the text and its margin.
#include <gtest/gtest.h>

#include <cmath>

#include "UiScene.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "ui/TextBacking.h"

namespace {

// Builds a plate and a label side by side on one canvas, links them through the backing's label
// field, then changes the text and runs a frame before looking at the plate again. The text goes
// from empty to short, to longer and back to empty, so both showing and hiding are seen.
TEST(TextBacking, FollowsTheTextOfItsLabelAndHidesWhileItIsEmpty) {
    ui_test::UiScene s;
    engine::World& w = s.h.world();
    engine::Object* canvas = w.createObjectForBuilding("Canvas");
    canvas->addComponent<engine::ui::Canvas>();
    engine::Object* plate = w.createObjectForBuilding("Plate", canvas);
    auto* plateRect = plate->addComponent<engine::ui::UiRect>();
    auto* image = plate->addComponent<engine::ui::Image>();
    auto* backing = plate->addComponent<game::TextBacking>();
    engine::Object* text = w.createObjectForBuilding("Text", canvas);
    // Much wider than the short text, so a plate sized from this rect would fail the checks below.
    text->addComponent<engine::ui::UiRect>()->sizeDelta = {300, 12};
    auto* label = text->addComponent<engine::ui::Label>();
    backing->label = engine::Ref<engine::ui::Label>(label);
    w.finishBuilding(canvas);

    s.h.frames(1);
    EXPECT_FALSE(image->enabled()) << "no text, no plate";

    label->setText("Wave 1");
    s.h.frames(1);
    EXPECT_TRUE(image->enabled());
    const engine::Vec2 short_ = plateRect->size();
    const engine::Vec2 need = label->preferredSize();
    EXPECT_GT(need.x, 0);
    // The margin is added before rounding: a text of 40.3 by 9.2 gives a plate of 48 by 13.
    EXPECT_FLOAT_EQ(short_.x, std::round(need.x + 8));
    EXPECT_FLOAT_EQ(short_.y, std::round(need.y + 4));

    label->setText("The boss is coming!");
    s.h.frames(1);
    EXPECT_GT(plateRect->size().x, short_.x) << "a longer text, a wider plate";

    label->setText("");
    s.h.frames(1);
    EXPECT_FALSE(image->enabled());
}

}  // namespace
