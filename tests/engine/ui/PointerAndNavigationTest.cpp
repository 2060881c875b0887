#include <sstream>

#include "UiFixture.h"

using engine::Vec2;

namespace {
// Counts the clicks of each button.
struct Clicks {
    std::vector<std::string> log;
    void watch(ui::Button* b) {
        b->onClick.add(b, [this, b] { log.push_back(b->object().name); });
    }
};
}  // namespace

TEST_F(UiTest, PanelsBlockThePointerUnlessTheirGroupLetsItThrough) {
    auto* button = widget<ui::Button>("Button", {0, 0}, {60, 20});
    Clicks clicks;
    clicks.watch(button);
    // A panel drawn over the button (later in the hierarchy).
    auto* panel = box("Panel", nullptr, {0, 0}, {200, 100});
    panel->addComponent<ui::Image>()->color = {0, 0, 0, 0.5f};
    auto* group = panel->addComponent<ui::PanelGroup>();
    const std::string click = "mouse move " + at({5, 2}) + "\n1 mouse down left\n2 mouse up left\n";

    script("0 " + click);
    play();
    EXPECT_TRUE(clicks.log.empty()) << "the panel is on top";

    group->alpha = 0;  // invisible, but it still blocks
    script("0 " + click);
    play();
    EXPECT_TRUE(clicks.log.empty());

    group->blocksPointer = false;
    script("0 " + click);
    play();
    EXPECT_EQ(clicks.log, std::vector<std::string>{"Button"});
    EXPECT_EQ(selection->selected(), &button->object());

    // A group above the button that is not interactable: the button is disabled and takes nothing.
    auto* holder = button->object().addComponent<ui::PanelGroup>();
    holder->interactable = false;
    script("0 " + click + "3 key down Return\n4 key up Return\n");
    play();
    EXPECT_EQ(clicks.log.size(), 1u);
    EXPECT_EQ(button->state(), ui::Selectable::State::Disabled);
    h.frames(1);
    EXPECT_EQ(button->object().getComponent<ui::Image>()->stateTint, button->disabledColor);
}

TEST_F(UiTest, PointerClicksNeedPressAndReleaseOverTheSameWidget) {
    auto* a = widget<ui::Button>("A", {-50, 0});
    auto* b = widget<ui::Button>("B", {50, 0});
    Clicks clicks;
    clicks.watch(a);
    clicks.watch(b);
    script("0 mouse move " + at({-50, 0}) + "\n"
           "1 mouse down left\n"
           "2 mouse move " + at({50, 0}) + "\n"
           "3 mouse up left\n"          // released over B: no click
           "4 mouse down left\n"
           "5 mouse up left\n"          // B
           "6 mouse move " + at({0, 100}) + "\n"
           "7 mouse down left\n"        // over nothing: the selection goes
           "8 mouse up left\n"
           "9 touch down 1 0.4479 0.5\n"  // a tap on A: (-50, 0) is x = 860 of 1920
           "10 touch up 1 0.4479 0.5\n");
    h.frames(2);
    EXPECT_EQ(selection->selected(), &a->object());
    EXPECT_EQ(a->state(), ui::Selectable::State::Pressed);
    h.frames(1);
    EXPECT_EQ(b->state(), ui::Selectable::State::Highlighted);
    h.frames(3);
    EXPECT_EQ(clicks.log, std::vector<std::string>{"B"});
    h.frames(3);
    EXPECT_EQ(selection->selected(), nullptr);
    play();
    EXPECT_EQ(clicks.log, (std::vector<std::string>{"B", "A"}));
}

TEST_F(UiTest, AFingerReachesTheNearestButtonBesideItButTheMouseDoesNot) {
    // Two small buttons 6 art pixels apart; a finger reaches 8 art pixels (3% of 1080 / 4).
    auto* upper = widget<ui::Button>("Upper", {0, 0});   // y -7..7
    auto* lower = widget<ui::Button>("Lower", {0, -20});  // y -27..-13
    Clicks clicks;
    clicks.watch(upper);
    clicks.watch(lower);
    // A tap at canvas (0, y), down and up two frames apart.
    auto tap = [](int frame, float y) {
        std::ostringstream o;
        o << frame << " touch down 1 0.5 " << (540 - y * 4) / 1080 << "\n" << frame + 2 << " touch up 1 0.5 "
          << (540 - y * 4) / 1080 << "\n";
        return o.str();
    };
    script(tap(0, -9) +       // 2 below Upper, 4 above Lower: the nearer one
           tap(10, -12) +     // 5 below Upper, 1 above Lower
           tap(20, 13) +      // 6 above Upper, nothing else near
           tap(30, 17) +      // 10 above: out of reach
           "40 mouse move " + at({0, 9}) + "\n41 mouse down left\n42 mouse up left\n");  // the mouse: a point
    play();
    EXPECT_EQ(clicks.log, (std::vector<std::string>{"Upper", "Lower", "Upper"}));

    // What covers the button beside the finger covers it for the finger too.
    auto* panel = box("Panel", nullptr, {0, 0}, {200, 30});  // y -15..15, over Upper
    panel->addComponent<ui::Image>();
    panel->addComponent<ui::PanelGroup>();
    script(tap(0, 10));
    play();
    EXPECT_EQ(clicks.log.size(), 3u) << "the tap is on the panel that hides Upper";

    // The mouse left over Lower highlights it, until the player plays by touch.
    script("0 mouse move " + at({0, -20}) + "\n");
    play();
    EXPECT_EQ(selection->hovered(), lower);
    script(tap(0, 60));
    play();
    EXPECT_EQ(selection->hovered(), nullptr) << "a browser's made-up mouse stays where a tap was";
    EXPECT_NE(lower->state(), ui::Selectable::State::Highlighted);
}

TEST_F(UiTest, NavigationMovesBetweenWidgetsByPosition) {
    // A 3 x 3 grid, 40 units apart, and one widget far off to the right.
    ui::Button* grid[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid[r][c] = widget<ui::Button>(std::string(1, static_cast<char>('a' + r * 3 + c)),
                                            {static_cast<float>(c - 1) * 40, static_cast<float>(1 - r) * 40},
                                            {30, 14});
    auto* far = widget<ui::Button>("far", {200, -100}, {30, 14});
    auto name = [&] { return selection->selected() ? selection->selected()->name : std::string("-"); };
    selection->setSelected(&grid[1][1]->object());  // e, in the middle

    struct Step {
        const char* input;  // script lines at frame 0 and 1 (press, release)
        const char* want;
    };
    const Step steps[] = {
        {"0 key down Right\n1 key up Right\n", "f"},
        {"0 key down Up\n1 key up Up\n", "c"},
        {"0 key down Up\n1 key up Up\n", "c"},  // nothing above: stays
        {"0 key down Left\n1 key up Left\n", "b"},
        {"0 key down Down\n0 key up Down\n", "e"},  // pressed and let go within one frame
        {"0 key down Up\n1 key up Up\n", "b"},
        {"0 pad connect\n1 pad button down dpdown\n2 pad button up dpdown\n3 pad disconnect\n", "e"},
        {"0 pad connect\n1 pad axis leftx -1\n2 pad axis leftx 0\n3 pad disconnect\n", "d"},
        {"0 pad connect\n1 pad axis lefty 1\n2 pad axis lefty 0\n3 pad disconnect\n", "g"},  // the stick's y runs down
        {"0 key down Right\n1 key up Right\n", "h"},
        {"0 key down Right\n1 key up Right\n", "i"},
        {"0 key down Down\n1 key up Down\n", "far"},
    };
    for (const Step& s : steps) {
        script(s.input);
        play();
        EXPECT_EQ(name(), s.want) << s.input;
    }

    // Explicit neighbours and no navigation.
    far->navigation = ui::Selectable::Navigation::Explicit;
    far->selectOnLeft = engine::Ref<ui::Selectable>(grid[0][0]);
    script("0 key down Left\n1 key up Left\n2 key down Up\n3 key up Up\n");
    play();
    EXPECT_EQ(name(), "a");
    // An explicit neighbour that takes no input now gives way to the search by position.
    grid[0][0]->navigation = ui::Selectable::Navigation::Explicit;
    grid[0][0]->selectOnRight = engine::Ref<ui::Selectable>(far);
    far->object().setActive(false);
    script("0 key down Right\n1 key up Right\n");
    play();
    EXPECT_EQ(name(), "b");
    far->object().setActive(true);
    selection->setSelected(&grid[0][0]->object());
    grid[0][0]->navigation = ui::Selectable::Navigation::None;
    script("0 key down Right\n1 key up Right\n");
    play();
    EXPECT_EQ(name(), "a");
    // Non-interactable widgets are skipped.
    grid[0][0]->navigation = ui::Selectable::Navigation::Automatic;
    grid[0][1]->interactable = false;
    script("0 key down Right\n1 key up Right\n");
    play();
    EXPECT_EQ(name(), "c");
}

TEST_F(UiTest, AHeldDirectionRepeatsAfterADelayEvenWhilePaused) {
    std::vector<ui::Button*> column;
    column.reserve(8);
    for (int i = 0; i < 8; ++i)
        column.push_back(widget<ui::Button>("b" + std::to_string(i), {0, 100 - static_cast<float>(i) * 25}, {40, 10}));
    selection->setSelected(&column[0]->object());
    engine::Time::setTimeScale(0);  // the menus of a paused game still move
    h.setFrameTime(0.05f);
    // Held for 0.8 s: one step at once, then 0.5 s later, then every 0.1 s.
    script("0 key down Down\n16 key up Down\n");
    play();
    EXPECT_EQ(selection->selected()->name, "b4");
    engine::Time::setTimeScale(1);
}

TEST_F(UiTest, MovesSubmitsAndClicksAreToldForTheMenuSounds) {
    auto* a = widget<ui::Button>("A", {-50, 0});
    auto* b = widget<ui::Button>("B", {50, 0});
    int moved = 0, submitted = 0;
    selection->onMoved.add(this, [&moved] { ++moved; });
    selection->onSubmitted.add(this, [&submitted] { ++submitted; });
    selection->setSelected(&a->object());
    struct Step {
        const char* what;
        std::string input;
        int moved, submitted;  // raised by this step
    };
    const Step steps[] = {
        {"a move to the next button", "0 key down Right\n1 key up Right\n", 1, 0},
        {"a move with nothing that way", "0 key down Right\n1 key up Right\n", 0, 0},
        {"Return on the selected button", "0 key down Return\n1 key up Return\n", 0, 1},
        {"a click", "0 mouse move " + at({-50, 0}) + "\n1 mouse down left\n2 mouse up left\n", 0, 1},
        {"a press released elsewhere is no click", "0 mouse move " + at({-50, 0}) + "\n1 mouse down left\n2 mouse move " +
                                                       at({0, 100}) + "\n3 mouse up left\n", 0, 0},
    };
    for (const Step& s : steps) {
        const int m0 = moved, s0 = submitted;
        script(s.input);
        play();
        EXPECT_EQ(moved - m0, s.moved) << s.what;
        EXPECT_EQ(submitted - s0, s.submitted) << s.what;
    }
    // A widget that takes no input makes no sound of a press.
    b->interactable = false;
    selection->setSelected(&b->object());
    script("0 key down Return\n1 key up Return\n");
    play();
    EXPECT_EQ(submitted, 2);
    selection->onMoved.remove(this);
    selection->onSubmitted.remove(this);
}

namespace {
// Slides an interface rectangle by a step each frame while `frames` last, as a menu animates.
struct Slide : engine::Component {
    Vec2 step;
    int frames = 0;
    void update() override {
        if (frames <= 0) return;
        --frames;
        auto* r = object().getComponent<ui::UiRect>();
        r->anchoredPosition = {r->anchoredPosition.x + step.x, r->anchoredPosition.y + step.y};
    }
};
}  // namespace

// The resting mouse is not hit-tested again while nothing moves, so this checks that
// what moves, appears or goes under it is still found: by the frame after it is drawn.
TEST_F(UiTest, TheHoverFollowsTheInterfaceMovingUnderAStillMouse) {
    auto* button = widget<ui::Button>("Button", {0, 0}, {60, 20});
    auto* slide = button->object().addComponent<Slide>();
    script("0 mouse move " + at({0, 0}) + "\n");
    play();
    EXPECT_EQ(selection->hovered(), button);
    h.frames(5);
    EXPECT_EQ(selection->hovered(), button) << "kept while nothing changes";

    slide->step = {20, 0};  // slides off to the right in two frames: x -30..30 becomes 10..70
    slide->frames = 2;
    h.frames(3);
    EXPECT_EQ(selection->hovered(), nullptr) << "slid away";
    button->object().getComponent<ui::UiRect>()->anchoredPosition = {0, 0};  // put back between frames
    h.frames(2);
    EXPECT_EQ(selection->hovered(), button);

    auto* cover = box("Cover", nullptr, {0, 0}, {200, 100});  // drawn over it, taking the pointer
    cover->addComponent<ui::Image>();
    h.frames(1);
    EXPECT_EQ(selection->hovered(), nullptr) << "a new panel over it";
    cover->setActive(false);
    h.frames(1);
    EXPECT_EQ(selection->hovered(), button) << "the panel hidden again";
    cover->getComponent<ui::Image>()->raycastTarget = false;
    cover->setActive(true);
    h.frames(2);
    EXPECT_EQ(selection->hovered(), button) << "a panel that lets the pointer through";
    cover->getComponent<ui::Image>()->raycastTarget = true;  // it takes the pointer again
    h.frames(2);
    EXPECT_EQ(selection->hovered(), nullptr);
}

// A mouse resting on one button while the keys select another would show two highlights;
// the keys take the highlight until the mouse moves again.
TEST_F(UiTest, KeysTakeTheHighlightFromAStillMouseUntilItMoves) {
    auto* upper = widget<ui::Button>("Upper", {0, 20}, {60, 20});
    auto* lower = widget<ui::Button>("Lower", {0, -20}, {60, 20});
    selection->setSelected(&upper->object());
    script("0 mouse move " + at({0, 20}) + "\n");
    play();
    EXPECT_EQ(selection->hovered(), upper);

    script("0 key down Down\n1 key up Down\n");
    play();
    EXPECT_EQ(selection->selected(), &lower->object());
    EXPECT_EQ(selection->hovered(), nullptr) << "the still mouse no longer highlights Upper";
    EXPECT_EQ(upper->state(), ui::Selectable::State::Normal);
    h.frames(5);
    EXPECT_EQ(selection->hovered(), nullptr) << "nor does it come back while the mouse rests";

    script("0 mouse move " + at({2, 20}) + "\n");
    play();
    EXPECT_EQ(selection->hovered(), upper) << "the mouse moved: it highlights again";
}
