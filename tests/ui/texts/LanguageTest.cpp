// Localised labels from scene data: Language components bound to labels give
// them their words when the scene is made and again at every change of language.
#include <gtest/gtest.h>

#include <optional>

#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "support/ScriptedSdl.h"
#include "engine/core/World.h"
#include "engine/data/Blueprint.h"
#include "engine/data/SceneData.h"
#include "engine/l10n/Localization.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Label.h"
#include "ui/Language.h"

namespace {

// Three labels: one with fixed text around its word, one with the word alone,
// and one that two Language components write in turn.
const char* kScene = R"({"objects": [
  {"name": "Title", "components": [
    {"type": "Label", "fields": {"text": "authored"}},
    {"type": "Language", "fields": {"Before": "- ", "Key": "Chapter", "After": ":",
      "languageText": [{"target": ".", "component": "Label", "operation": "SetText"}]}}]},
  {"name": "Price", "components": [
    {"type": "Label", "fields": {"text": "authored"}},
    {"type": "Language", "fields": {"Key": "Price",
      "languageText": [{"target": "Price", "component": "Label", "operation": "SetText"}]}}]},
  {"name": "Action", "components": [
    {"type": "Label"},
    {"type": "Language", "fields": {"Key": "Buy",
      "languageText": [{"target": ".", "component": "Label", "operation": "SetText"}]}},
    {"type": "Language", "fields": {"Key": "Remove",
      "languageText": [{"target": ".", "component": "Label", "operation": "SetText"}]}}]}
]})";

// Builds the three-label scene for a test and takes it down again. A test that wants words creates
// its Localization before this object, so the service is there when the components are made and,
// locals being destroyed in reverse order, outlives them.
struct LabelScene {
    engine::testing::Harness h;
    explicit LabelScene() {
        engine::Log::setConsoleOutput(false);
        app::registerComponents();
        auto r = engine::compileDocument("scenes/Labels.json", kScene, engine::DocumentKind::Scene);
        std::string errors;
        for (auto& e : r.errors) errors += e + "\n";
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // compile is recorded with its messages and the world is left without the scene.
        EXPECT_TRUE(r.ok()) << errors;
        if (r.ok()) engine::buildScene(*r.blueprint, h.world());
    }
    // The body runs before the harness member is destroyed, so the world is cleared while still
    // alive. A failed ASSERT returns from the test and still passes through here, which puts
    // console output back.
    ~LabelScene() {
        h.world().clear();
        engine::Log::setConsoleOutput(true);
    }
    // The path has to name an object that carries a Label, since neither lookup is checked.
    std::string text(const std::string& path) { return h.world().find(path)->getComponent<engine::ui::Label>()->text; }
};

TEST(Language, LabelsTakeTheirWordsWhenMadeAndFollowEveryLanguageChange) {
    engine::Localization l10n;
    // Listener counts below are measured from this figure, so they hold whatever the service
    // already has subscribed.
    const std::size_t before = l10n.languageChanged().size();
    LabelScene s;
    // Delivered by the creation hooks, before any frame (and so before any start hook).
    EXPECT_EQ(s.text("Title"), "- Chapter:");
    EXPECT_EQ(s.text("Price"), "Price");
    EXPECT_EQ(s.text("Action"), "Remove");  // the two components write in the order they subscribed
    // One Language component each on Title and Price and two on Action make four.
    EXPECT_EQ(l10n.languageChanged().size(), before + 4);

    struct Case {
        const char* code;
        const char* title;
        const char* price;
        const char* action;
    };
    // For Action the expected word is that of the Remove key in each language, so the second
    // component must still write last after each change.
    for (const Case& c : {Case{"ru", "- Глава:", "Цена", "Снять"}, Case{"es", "- Capítulo:", "Precio", "Quitar"},
                          Case{"en", "- Chapter:", "Price", "Remove"}}) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(l10n.changeLanguage(c.code));
        EXPECT_EQ(s.text("Title"), c.title);
        EXPECT_EQ(s.text("Price"), c.price);
        EXPECT_EQ(s.text("Action"), c.action);
    }

    // A removed label's components leave the service's listeners.
    s.h.world().destroy(s.h.world().find("Action"));
    s.h.frames(1);
    // Action took its two components with it: four less two leaves two, those of Title and Price.
    EXPECT_EQ(l10n.languageChanged().size(), before + 2);
    // The last case left the language at English, so Title has to be rewritten here to pass, which
    // shows that the remaining listeners still work.
    ASSERT_TRUE(l10n.changeLanguage("ru"));
    EXPECT_EQ(s.text("Title"), "- Глава:");
}

TEST(Language, WithoutTextsItRemovesItselfAndTheLabelsKeepTheirAuthoredText) {
    // The case depends on there being no service at all; one still alive from elsewhere would
    // spoil the premise.
    ASSERT_EQ(engine::Localization::instance(), nullptr);
    LabelScene s;
    s.h.frames(1);
    EXPECT_EQ(s.text("Title"), "authored");
    EXPECT_EQ(s.text("Price"), "authored");
    EXPECT_EQ(s.h.world().find("Title")->getComponent<game::Language>(), nullptr);
    // Action had two Language components, and a null result means that both are gone.
    EXPECT_EQ(s.h.world().find("Action")->getComponent<game::Language>(), nullptr);
}

// Texts that name keys have touch twins: a touch of the screen brings them, a key takes them back.
TEST(Language, APlayerOnATouchScreenReadsTheTouchTwinOfATextThatNamesKeys) {
    ASSERT_EQ(ScriptedSdl::start(), "");
    // Input is reached through static calls, so it is reset before the script starts.
    engine::Input::reset();
    engine::Localization l10n;
    engine::testing::Harness h;
    app::registerComponents();
    auto r = engine::compileDocument("scenes/Hints.json", R"({"objects": [
      {"name": "Hint", "components": [{"type": "Label"},
        {"type": "Language", "fields": {"Key": "menu/Hint",
          "languageText": [{"target": ".", "component": "Label", "operation": "SetText"}]}}]},
      {"name": "Skip", "components": [{"type": "Label"}, {"type": "LocalizedLabel", "fields": {"key": "intro/Skip"}}]},
      {"name": "Price", "components": [{"type": "Label"}, {"type": "LocalizedLabel", "fields": {"key": "Price"}}]}
    ]})", engine::DocumentKind::Scene);
    ASSERT_TRUE(r.ok());
    engine::buildScene(*r.blueprint, h.world());
    ScriptedSdl sdl;
    // Injecting before pumping lets a scripted event be handled in the frame it is due.
    h.world().beginFrame().add(&sdl, [&sdl] {
        sdl.inject();
        ScriptedSdl::pump();
    });
    auto text = [&](const char* name) { return h.world().find(name)->getComponent<engine::ui::Label>()->text; };
    // The checks fit frames counted from 0: the first run covers frame 0, the next two frames take
    // in the touch at 1 and 2, and the last four, 3 to 6, take in the key press.
    ASSERT_EQ(sdl.load("1 touch down 0 0.5 0.5\n2 touch up 0 0.5 0.5\n5 key down F3\n6 key up F3\n"), "");
    h.frames(1);
    EXPECT_EQ(text("Hint"), l10n.T("menu/Hint"));
    EXPECT_EQ(text("Skip"), "Enter or Esc: skip");
    h.frames(2);
    // The twin's key is the text's own key with "/touch" added.
    EXPECT_EQ(text("Hint"), l10n.T("menu/Hint/touch"));
    EXPECT_EQ(text("Skip"), "Tap: skip");
    EXPECT_EQ(text("Price"), "Price") << "a text without a twin stays";
    ASSERT_TRUE(l10n.changeLanguage("ru"));
    // No frame runs between the change and this check, so the label must be rewritten during the
    // call itself.
    EXPECT_EQ(text("Skip"), "Касание — пропустить") << "a change of language keeps the twin";
    h.frames(4);
    EXPECT_EQ(text("Skip"), "Enter или Esc — пропустить");
    EXPECT_EQ(text("Hint"), l10n.T("menu/Hint"));
    // The callback holds a reference to the local script object, so it is taken off before that
    // object goes out of scope; the world, declared earlier, is destroyed later.
    h.world().beginFrame().remove(&sdl);
    h.world().clear();
    ScriptedSdl::drain();
    ScriptedSdl::stop();
}

}  // namespace
