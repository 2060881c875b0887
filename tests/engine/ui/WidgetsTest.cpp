/*
 * Drives buttons, toggles, sliders, drop-downs and input fields through the fixture and checks
 * their values, notifications and the selection. A script holds numbered frames, and frame 0 runs
 * with the next frame, so a test can step part of it with h.frames(n), look at the state, and let
 * play() finish the rest. Listeners capture locals of the test by reference and are registered
 * under the address of such a local. Mouse positions go through at(), which turns canvas units
 * into window pixels at 4 to 1.
 */
#include "UiFixture.h"

using engine::Vec2;

TEST_F(UiTest, ButtonsAreClickedBySubmitKeysAndPadAWhileSelected) {
    auto* b = widget<ui::Button>("Play", {0, 0});
    int clicks = 0;
    b->onClick.add(&clicks, [&] { ++clicks; });
    script("0 key down Return\n1 key up Return\n");
    play();
    EXPECT_EQ(clicks, 0) << "not selected yet";
    selection->setSelected(&b->object());
    // Four press and release pairs, one for each way to submit: Return, keypad Enter, Space and
    // the pad's A. Each must count once, which gives the 4 below.
    script("0 key down Return\n1 key up Return\n"
           "2 key down Keypad Enter\n3 key up Keypad Enter\n"
           "4 key down Space\n5 key up Space\n"
           "6 pad connect\n7 pad button down a\n8 pad button up a\n9 pad disconnect\n");
    play();
    EXPECT_EQ(clicks, 4);
    // The button is still selected here, so only the interactable flag keeps the count at 4.
    b->interactable = false;
    script("0 key down Return\n1 key up Return\n");
    play();
    EXPECT_EQ(clicks, 4);
}

TEST_F(UiTest, TogglesFlipAndTellTheirValue) {
    auto* t = widget<ui::Toggle>("FullScreen", {0, 0}, {14, 14});
    auto* mark = box("Check", &t->object(), {0, 0}, {8, 8});
    t->checkmark = engine::Ref<ui::Graphic>(mark->addComponent<ui::Image>());
    std::vector<bool> seen;
    t->onValueChanged.add(&seen, [&](bool v) { seen.push_back(v); });
    // The click turns the toggle off, so it started on. Space then turns it on again without any
    // setSelected call, which means the click also selected it.
    script("0 mouse move " + at({0, 0}) + "\n1 mouse down left\n2 mouse up left\n3 key down Space\n4 key up Space\n");
    play();
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    t->setIsOn(false);
    // The checkmark is read only after a frame has run, not straight after the setter.
    h.frames(1);
    EXPECT_FALSE(t->checkmark->enabled());
    t->setIsOnWithoutNotify(true);
    // Two notifications came from the input and one from setIsOn(false); setIsOnWithoutNotify
    // added none.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(UiTest, SlidersStepByKeysAndPadAndFollowThePointer) {
    auto* s = widget<ui::Slider>("Sound", {0, 0}, {100, 10});
    auto* fill = box("Fill", &s->object(), {0, 0}, {0, 0});
    // The fill must start at the slider's left edge, so its lower anchor moves from the centre to
    // the corner. With a sizeDelta of zero its width comes from the anchors alone: at 0.6 of a 100
    // unit slider it is 60.
    fill->getComponent<ui::UiRect>()->anchorMin = {0, 0};
    s->fillRect = engine::Ref<ui::UiRect>(fill->getComponent<ui::UiRect>());
    // Gives the later Down press a widget to move to.
    auto* below = widget<ui::Button>("Below", {0, -30});
    s->value = 0.5f;
    std::vector<float> seen;
    s->onValueChanged.add(&seen, [&](float v) { seen.push_back(v); });
    selection->setSelected(&s->object());
    script("0 key down Right\n1 key up Right\n"
           "2 key down Left\n3 key up Left\n4 key down Left\n5 key up Left\n"
           "6 pad connect\n7 pad button down dpright\n8 pad button up dpright\n"
           "9 pad axis leftx 1\n10 pad axis leftx 0\n11 pad disconnect\n");
    play();
    // From 0.5 in steps of 0.1: Right 0.6, Left 0.5, Left 0.4, pad right 0.5, stick right 0.6. The
    // stick's return to 0 adds no step.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_NEAR(seen[0], 0.6f, 1e-5);
    EXPECT_NEAR(seen[2], 0.4f, 1e-5);
    EXPECT_NEAR(seen[4], 0.6f, 1e-5);
    EXPECT_EQ(selection->selected(), &s->object()) << "moves along the slider keep it selected";
    EXPECT_NEAR(fill->getComponent<ui::UiRect>()->anchorMax.x, 0.6f, 1e-5);
    EXPECT_NEAR(fill->getComponent<ui::UiRect>()->size().x, 60, 1e-3);

    // The ends hold; a move across the slider navigates away.
    s->setValue(1);
    script("0 key down Right\n1 key up Right\n2 key down Down\n3 key up Down\n");
    play();
    EXPECT_FLOAT_EQ(s->value, 1);
    EXPECT_EQ(selection->selected(), &below->object());

    // Dragging: press at a quarter, drag to three quarters, release outside.
    script("0 mouse move " + at({-25, 0}) + "\n1 mouse down left\n2 mouse move " + at({25, 3}) +
           "\n3 mouse move " + at({90, 40}) + "\n4 mouse up left\n");
    // Runs the move and the press. The slider spans x -50 to 50, so -25 lies a quarter of the way
    // along, and the press alone already sets the value.
    h.frames(2);
    EXPECT_NEAR(s->value, 0.25f, 0.01f);
    h.frames(1);
    EXPECT_NEAR(s->value, 0.75f, 0.01f);
    // The pointer goes on to x = 90, past the right end at 50 and well above the slider. The drag
    // still holds, and the value stops at 1.
    play();
    EXPECT_FLOAT_EQ(s->value, 1);

    // Whole numbers step by one.
    s->wholeNumbers = true;
    s->minValue = 0;
    s->maxValue = 5;
    // 2.4 is rounded to 2 when it is set, so the single Right below ends on 3.
    s->setValue(2.4f);
    EXPECT_FLOAT_EQ(s->value, 2);
    selection->setSelected(&s->object());
    script("0 key down Right\n1 key up Right\n");
    play();
    EXPECT_FLOAT_EQ(s->value, 3);
}

TEST_F(UiTest, DropDownsOpenPickAndClose) {
    auto* d = widget<ui::Dropdown>("Language", {0, 0}, {80, 12});
    auto* caption = box("Caption", &d->object(), {0, 0}, {80, 12});
    d->captionText = engine::Ref<ui::Label>(caption->addComponent<ui::Label>());
    d->options = {"English", "Русский", "Español"};
    auto* other = widget<ui::Button>("Other", {0, 60});
    std::vector<int> seen;
    d->onValueChanged.add(&seen, [&](int v) { seen.push_back(v); });
    selection->setSelected(&d->object());
    // The options were assigned directly; the caption is checked after a frame has run.
    h.frames(1);
    EXPECT_EQ(d->captionText->text, "English");

    // Keyboard: open, down twice (the last stays), up, take.
    script("0 key down Return\n1 key up Return\n2 key down Down\n3 key up Down\n4 key down Down\n5 key up Down\n"
           "6 key down Down\n7 key up Down\n8 key down Up\n9 key up Up\n");
    play();
    EXPECT_TRUE(d->isExpanded());
    // The three rows have indices 0 to 2, so Up from the last one lands on 1. Moving the highlight
    // notifies nobody: after Return, seen holds just the one pick.
    EXPECT_EQ(d->highlightedItem(), 1);
    EXPECT_EQ(selection->selected(), &d->object()) << "the open list keeps the selection";
    script("0 key down Return\n1 key up Return\n");
    play();
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_EQ(d->captionText->text, "Русский");

    // The list opens below the caption: rows of 12 units.
    d->show();
    const auto rows = d->itemRects();
    ASSERT_EQ(rows.size(), 3u);
    // Screen y grows downwards, so the first row's top edge is the caption's bottom edge. Heights
    // here are in window pixels: 12 units times 4 is 48.
    EXPECT_FLOAT_EQ(rows[0].y, d->screenRect().y + d->screenRect().h);
    EXPECT_FLOAT_EQ(rows[2].h, 48);
    // It draws over everything else.
    ui::DrawList list;
    canvas->buildDrawList(list);
    EXPECT_GE(list.overlay.size(), 6u);
    // Closes the list again so that the first click of the pointer script opens it.
    d->hide();

    // Pointer: click to open, click the third row; a press elsewhere closes without picking.
    const Vec2 row2{0, -6 - 12 * 2 - 6};  // centre of the third row, in canvas units
    // The third row's centre is at y = -36, which is window y 540 + 36 * 4 = 684. Frames 0 to 2
    // open the list, 3 hovers, 4 and 5 pick, 6 to 8 open it again, and 9 to 11 press on Other.
    script("0 mouse move " + at({0, 0}) + "\n1 mouse down left\n2 mouse up left\n"
           "3 mouse move " + at(row2) + "\n4 mouse down left\n5 mouse up left\n"
           "6 mouse move " + at({0, 0}) + "\n7 mouse down left\n8 mouse up left\n"
           "9 mouse move " + at({0, 60}) + "\n10 mouse down left\n11 mouse up left\n");
    h.frames(3);
    EXPECT_TRUE(d->isExpanded());
    h.frames(1);
    EXPECT_EQ(d->highlightedItem(), 2) << "the mouse over a row highlights it";
    h.frames(2);
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    h.frames(3);
    EXPECT_TRUE(d->isExpanded());
    play();
    EXPECT_FALSE(d->isExpanded()) << "the press on Other closed the list";
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(selection->selected(), &d->object()) << "and did nothing else";
    (void)other;

    // Escape closes an open list; only a cancel that no list takes reaches the
    // selection system's own notification (a scene closes its panel with it).
    int cancels = 0;
    selection->onCancel.add(&cancels, [&] { ++cancels; });
    d->show();
    script("0 key down Escape\n1 key up Escape\n");
    play();
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(cancels, 0);
    script("0 key down Escape\n1 key up Escape\n2 pad connect\n3 pad button down b\n4 pad button up b\n5 pad disconnect\n");
    play();
    // With the list closed, Escape and the pad's B each count once.
    EXPECT_EQ(cancels, 2);
    selection->clearSelection();
    script("0 key down Escape\n1 key up Escape\n");
    play();
    EXPECT_EQ(cancels, 3) << "with nothing selected too";
}

TEST_F(UiTest, InputFieldsTakeCyrillicTextFromScriptedInput) {
    auto* field = widget<ui::InputField>("Name", {0, 0}, {120, 14});
    auto* textObj = box("Text", &field->object(), {0, 0}, {120, 14});
    field->textComponent = engine::Ref<ui::Label>(textObj->addComponent<ui::Label>());
    auto* phObj = box("Placeholder", &field->object(), {0, 0}, {120, 14});
    field->placeholder = engine::Ref<ui::Label>(phObj->addComponent<ui::Label>());
    field->placeholder->text = "Имя...";
    std::vector<std::string> changes, ends;
    field->onValueChanged.add(&changes, [&](const std::string& v) { changes.push_back(v); });
    field->onEndEdit.add(&ends, [&](const std::string& v) { ends.push_back(v); });

    // Typing before the field has focus goes nowhere.
    script("0 text нет\n");
    play();
    EXPECT_EQ(field->text, "");
    EXPECT_TRUE(field->placeholder->enabled());

    // The click gives the field its focus before any text arrives. Each Backspace removes a whole
    // letter, though a Cyrillic one takes two bytes in UTF-8: "Привет, мир" becomes "Привет, м".
    // In the last text line the first blank separates the command from its text and the second is
    // typed.
    script("0 mouse move " + at({0, 0}) + "\n1 mouse down left\n2 mouse up left\n"
           "3 text Привет, мир\n"
           "4 key down Backspace\n5 key up Backspace\n"
           "6 key down Backspace\n7 key up Backspace\n"
           "8 text ¡ñ!\n"
           "9 key down Left\n10 key up Left\n"   // arrows stay in the field
           "11 text  ё\n");
    play();
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->text, "Привет, м¡ñ! ё");
    EXPECT_EQ(selection->selected(), &field->object());
    EXPECT_FALSE(field->placeholder->enabled());
    ASSERT_GE(changes.size(), 4u);
    EXPECT_EQ(changes[0], "Привет, мир");
    EXPECT_EQ(changes[1], "Привет, ми");
    // The label shows the text as typed (no colour tags), with the caret while focused.
    h.frames(1);
    // Tests for a prefix rather than equality, because the caret may follow the typed text.
    EXPECT_EQ(field->textComponent->text.rfind("Привет, м¡ñ! ё", 0), 0u);
    EXPECT_FALSE(field->textComponent->richText);

    // Return ends the editing; Return again focuses it again; a click elsewhere ends it too.
    script("0 key down Return\n1 key up Return\n");
    play();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"Привет, м¡ñ! ё"});
    script("0 text x\n");
    play();
    EXPECT_EQ(field->text, "Привет, м¡ñ! ё");
    field->clear();
    EXPECT_EQ(field->text, "");
    EXPECT_EQ(changes.back(), "");

    field->characterLimit = 3;
    // Return focuses the field again as it is still selected. The limit counts letters, not bytes:
    // "Жёл" is three letters in six bytes. The click at y = 80 hits no widget and ends the
    // editing, giving the second entry in ends.
    script("0 key down Return\n1 key up Return\n2 text Жёлтый\n3 mouse move " + at({0, 80}) +
           "\n4 mouse down left\n5 mouse up left\n");
    play();
    EXPECT_EQ(field->text, "Жёл");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(UiTest, AFieldShowsTheEndOfALongTextInsideItself) {
    auto* field = widget<ui::InputField>("Name", {0, 0}, {40, 14});
    auto* textObj = box("Text", &field->object(), {0, 0}, {40, 14});
    field->textComponent = engine::Ref<ui::Label>(textObj->addComponent<ui::Label>());
    field->textComponent->alignment = ui::TextAnchor::MiddleLeft;
    field->activate();
    field->typeText("abc");
    // The alignment is checked after a frame both times: three letters keep the label's own
    // alignment, sixteen are too wide and switch it to the right so that the end stays in view.
    h.frames(1);
    EXPECT_EQ(field->textComponent->alignment, ui::TextAnchor::MiddleLeft);
    field->typeText("defghijklmnop");
    h.frames(1);
    EXPECT_EQ(field->textComponent->alignment, ui::TextAnchor::MiddleRight);
    ui::DrawList list;
    canvas->buildDrawList(list);
    const ui::RectF box = field->screenRect();
    // Without this flag the loop would pass even if the label had drawn nothing.
    bool drewText = false;
    for (const auto& c : list.commands) {
        if (c.source != field->textComponent.get()) continue;
        drewText = true;
        EXPECT_GE(c.dst.x, box.x);
        EXPECT_LE(c.dst.x + c.dst.w, box.x + box.w);
        ASSERT_TRUE(c.ink);
        EXPECT_FALSE(c.ink->empty());
    }
    EXPECT_TRUE(drewText);
    field->clear();
    h.frames(1);
    EXPECT_EQ(field->textComponent->alignment, ui::TextAnchor::MiddleLeft);
}

TEST_F(UiTest, AHeldBackspaceKeepsDeleting) {
    auto* field = widget<ui::InputField>("Name", {0, 0}, {120, 14});
    field->activate();
    field->typeText("Вася Пупкин");
    selection->setSelected(&field->object());
    // A fixed frame time turns frame numbers into seconds: 16 frames of 0.05 s are the 0.8 s
    // below. Letters go at about 0, 0.5, 0.6 and 0.7 s, leaving 7 of the 11 characters.
    h.setFrameTime(0.05f);
    // Held 0.8 s: one at once, then after 0.5 s every 0.1 s: 4 letters.
    script("0 key down Backspace\n16 key up Backspace\n");
    play();
    EXPECT_EQ(field->text, "Вася Пу");
}
