// Every word fits, in every language: each scene and template of assets/ is
// loaded, switched through English, Russian and Spanish, and every label is laid
// out with the text it shows, and with the longest texts the game's routines
// write into it (announcements, the results line, dialog pages, the player card).
// A text that reaches outside its rectangle, wraps where it must not, splits a
// word, is clipped, touches the edge of the button or panel it sits on, or lies
// under a picture of its own panel drawn after it is reported with the file, the
// object path, the language, the key and the pixels.
//
// Reading a report: "box 96x16" is the label's rectangle in art pixels (the
// UiRect's size), "text 102x10" what the words need in it; widen the box (or the
// button it sits on), shorten the text in the language named, or use a smaller font.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "core/GameManager.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneData.h"
#include "engine/l10n/Localization.h"
#include "engine/platform/Screen.h"
#include "engine/render/Animator.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LocalizedLabel.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SelectionSystem.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"
#include "level/SpawnManager.h"
#include "presentation/VideoSubtitles.h"
#include "ui/AchievementNotice.h"
#include "ui/BindingsPanel.h"
#include "ui/Dialogs.h"
#include "ui/Language.h"
#include "ui/NotInBrowser.h"
#include "ui/Texts.h"
#include "ui/TouchControls.h"
#include "ui/UIManager.h"
#include "ui/UIMenu.h"
#include "ui/WeaponStoreUI.h"

namespace {

using engine::ui::Label;
using engine::ui::RectF;
using engine::ui::UiRect;

// Pixels a caption keeps clear of the edges of the button, field or drop-down it sits on:
// their frames are drawn inside the rectangle, 2 to 3 pixels deep at the sides.
constexpr int kWidgetMarginX = 4;
constexpr int kWidgetMarginY = 2;

// The rectangle of an interface element in canvas units (y up), as it stands when its
// panels are fully open: the scales that opening and closing animations play with are left out.
RectF restingRect(const UiRect& r) {
    std::vector<const UiRect*> chain;
    for (const UiRect* p = &r; p; p = p->parentRect()) chain.push_back(p);
    const engine::ui::Canvas* canvas = r.canvas();
    const engine::Vec2 cs = canvas ? canvas->size() : engine::Vec2{480, 270};
    RectF parent{0, 0, cs.x, cs.y};
    const engine::ui::UiSpace flat;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        RectF local;
        engine::ui::UiSpace ignored;
        (*it)->resolveIn(parent, flat, local, ignored);
        parent = local;
    }
    return parent;
}

// The ink of a laid-out text in its box (pixels, y down); empty when nothing is drawn.
struct Ink {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
};

Ink inkOf(const engine::ui::TextLayout& layout, int scale) {
    Ink ink;
    for (const engine::ui::PlacedGlyph& g : layout.glyphs) {
        const engine::ui::Glyph& glyph = *g.glyph;
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x) {
                if (!glyph.ink(x, y)) continue;
                const int px = g.x + x * scale, py = g.y + y * scale;
                if (!ink.any) ink = {px, py, px + scale, py + scale, true};
                ink.left = std::min(ink.left, px);
                ink.top = std::min(ink.top, py);
                ink.right = std::max(ink.right, px + scale);
                ink.bottom = std::max(ink.bottom, py + scale);
            }
    }
    return ink;
}

std::string shown(const std::string& text) {
    std::string s = engine::ui::stripColorTags(text);
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out.size() > 90 ? out.substr(0, 87) + "..." : out;
}

// The nearest object above `label` that draws a picture under it: its button, field or panel.
engine::Object* frameOf(const Label& label) {
    for (engine::Transform* t = label.transform().parent(); t; t = t->parent())
        if (t->object().getComponent<engine::ui::Image>() && t->object().getComponent<UiRect>()) return &t->object();
    return nullptr;
}

// The panel a label or picture is shown with: its nearest PanelGroup, its own included (null: the canvas).
engine::Object* groupOf(const engine::Object& o) {
    for (const engine::Transform* t = &o.transform(); t; t = t->parent())
        if (t->object().getComponent<engine::ui::PanelGroup>()) return &t->object();
    return nullptr;
}

// A picture drawn in a given place of its canvas's order.
struct Cover {
    const engine::ui::Image* image;
    int order;
};

struct LayoutCheck {
    std::string file;      // "scenes/Level0.json"
    std::string language;  // "ru"
    std::vector<std::string> findings;
    // Pictures in drawing order and each label's place in it: a picture drawn later over a text hides it.
    const std::vector<Cover>* covers = nullptr;
    const std::map<const Label*, int>* order = nullptr;

    void report(const Label& label, const std::string& key, const std::string& text, const std::string& what) {
        std::ostringstream s;
        s << file << " [" << language << "] " << label.object().path() << " key \"" << key
          << "\" \"" << shown(text) << "\": " << what;
        findings.push_back(s.str());
    }

    // Lays out `text` in `label` as the label would draw it and reports every way it does not fit.
    void check(Label& label, const std::string& key, const std::string& text) {
        UiRect* rect = label.rect();
        const engine::ui::Font* font = label.fontAsset();
        if (!rect || !font || text.empty()) return;
        const RectF box = restingRect(*rect);
        const int w = static_cast<int>(std::lround(box.w)), h = static_cast<int>(std::lround(box.h));
        const int scale = std::max(1, label.fontScale);
        const engine::ui::TextStyle style{font, scale, label.alignment, label.wrap, label.lineSpacing};
        const auto chars = label.richText ? engine::ui::parseRichText(text, label.color)
                                          : engine::ui::plainText(text, label.color);
        const engine::ui::TextLayout layout = engine::ui::layoutText(chars, style, w, h);
        const Ink ink = inkOf(layout, scale);
        if (!ink.any) return;
        std::ostringstream size;
        size << " (box " << w << "x" << h << ", text " << layout.width << "x" << layout.height << ")";

        // Lines the text asks for itself, against the lines the box made of it.
        std::size_t asked = 1;
        for (const auto& c : chars) asked += c.code == U'\n' ? 1 : 0;
        const std::size_t lines = layout.lineWidths.size();
        if (label.wrap && lines > asked) {
            // The widest word decides whether the box split a word.
            int word = 0, widest = 0;
            for (const auto& c : chars) {
                if (c.code == U' ' || c.code == U'\n' || c.code == U'\t') word = 0;  // a no-break space joins
                else widest = std::max(widest, word += font->advance(c.code) * scale);
            }
            const bool oneLineBox = h < 2 * layout.lineHeight - label.lineSpacing;
            const bool onWidget = label.transform().parent() &&
                                  label.transform().parent()->object().getComponent<engine::ui::Selectable>();
            if (widest > w) {
                report(label, key, text, "splits a word, " + std::to_string(widest - w) + " px too wide" + size.str());
                return;
            }
            if (oneLineBox || onWidget) {
                report(label, key, text,
                       "wraps onto " + std::to_string(lines) + " lines where it must not" + size.str());
                return;
            }
        }
        const int out = std::max({-ink.left, -ink.top, ink.right - w, ink.bottom - h});
        if (out > 0) {
            std::ostringstream s;
            s << (label.clip ? "is clipped by " : "overflows its rectangle by ") << out << " px";
            if (ink.right > w || ink.left < 0) s << " across";
            if (ink.bottom > h || ink.top < 0) s << " down";
            report(label, key, text, s.str() + size.str());
            return;
        }
        // Within its own box; now within what it is drawn on.
        engine::Object* frame = frameOf(label);
        const engine::ui::Canvas* canvas = rect->canvas();
        if (!frame && !canvas) return;
        const engine::Vec2 cs = canvas ? canvas->size() : engine::Vec2{};
        const RectF f = frame ? restingRect(*frame->getComponent<UiRect>()) : RectF{0, 0, cs.x, cs.y};
        const bool widget = frame && frame->getComponent<engine::ui::Selectable>() != nullptr;
        const float marginX = widget ? kWidgetMarginX : 0, marginY = widget ? kWidgetMarginY : 0;
        // Ink in canvas units (y up).
        const float left = box.x + static_cast<float>(ink.left), right = box.x + static_cast<float>(ink.right);
        const float top = box.y + box.h - static_cast<float>(ink.top);
        const float bottom = box.y + box.h - static_cast<float>(ink.bottom);
        const float gapX = std::min(left - f.x, f.x + f.w - right), gapY = std::min(f.y + f.h - top, bottom - f.y);
        if (gapX < marginX || gapY < marginY) {
            const float gap = gapX - marginX < gapY - marginY ? gapX : gapY;
            const float margin = gapX - marginX < gapY - marginY ? marginX : marginY;
            std::ostringstream s;
            if (gap < 0) s << "reaches " << -gap << " px outside ";
            else s << "comes within " << gap << " px of the " << (gap == gapX ? "side" : "top or bottom") << " of ";
            s << (!frame ? std::string("the screen") : (widget ? "its widget " : "its panel ") + frame->path())
              << " (wants " << margin << " px; frame " << f.w << "x" << f.h << ")" << size.str();
            report(label, key, text, s.str());
            return;
        }
        // Not hidden by a picture of its own panel drawn after it (another box, a panel placed over it).
        if (!covers || !order || !order->count(&label)) return;
        const int at = order->at(&label);
        engine::Object* group = groupOf(label.object());
        for (const Cover& c : *covers) {
            // Panels that an animation opens and closes (the dialog panels) show one at a time.
            if (c.order <= at || groupOf(c.image->object()) != group || c.image->color.a <= 0 ||
                !c.image->object().activeInHierarchy() || !c.image->enabled() ||
                c.image->object().getComponent<engine::Animator>())
                continue;
            bool related = false;  // the label's own background, or something it holds
            for (engine::Transform* t = &c.image->transform(); t && !related; t = t->parent())
                related = &t->object() == &label.object();
            if (related || !c.image->rect()) continue;
            const RectF r = restingRect(*c.image->rect());
            const float w = std::min(right, r.x + r.w) - std::max(left, r.x);
            const float h = std::min(top, r.y + r.h) - std::max(bottom, r.y);
            if (w > 0 && h > 0) {
                std::ostringstream s;
                s << "is covered by " << c.image->object().path() << ", drawn after it, over " << w << "x" << h
                  << " px" << size.str();
                report(label, key, text, s.str());
                return;
            }
        }
    }
};

template <typename T>
std::vector<T*> all(engine::World& world) {
    std::vector<T*> out;
    for (engine::Object* root : world.rootObjects()) root->getComponentsInChildren(out, true);
    return out;
}

// The key a scene's Language component delivers to each label.
std::map<const Label*, std::string> keysOfLabels(engine::World& world) {
    std::map<const Label*, std::string> keys;
    std::vector<game::Language*> langs;
    for (engine::Object* root : world.rootObjects()) root->getComponentsInChildren(langs, true);
    for (game::Language* lang : langs)
        for (const engine::BoundCall& call : lang->languageText.bound())
            if (auto* label = dynamic_cast<Label*>(call.target.get())) keys[label] = lang->Key;
    for (engine::ui::LocalizedLabel* l : all<engine::ui::LocalizedLabel>(world))
        if (auto* label = l->object().getComponent<Label>()) keys[label] = l->key;
    return keys;
}


// The store's items as the start scene's game manager lists them: name and description keys, price, level.
struct StoreItem {
    std::string name, description;
    int price = 0, level = 0;
};

void collectItems(const nlohmann::json& j, std::vector<StoreItem>& out) {
    if (j.is_object()) {
        if (j.contains("_Name") && j["_Name"].is_string())
            out.push_back({j["_Name"].get<std::string>(), j.value("_Discription", std::string()), j.value("_Price", 0),
                           j.value("_Level", 0)});
        for (const auto& [k, v] : j.items()) collectItems(v, out);
    } else if (j.is_array()) {
        for (const auto& v : j) collectItems(v, out);
    }
}

const std::vector<StoreItem>& storeItems() {
    static const std::vector<StoreItem> items = [] {
        std::ifstream in(engine::Assets::path("scenes/StartScane.json"));
        std::stringstream text;
        text << in.rdbuf();
        std::vector<StoreItem> out;
        collectItems(nlohmann::json::parse(text.str(), nullptr, true, true), out);
        return out;
    }();
    return items;
}

// The names of the achievements, as the English table lists them.
// The names of keys, buttons and sticks the controls panel shows.
const std::vector<std::string>& inputNameKeys() {
    static const std::vector<std::string> keys = [] {
        std::ifstream in(engine::Assets::path("l10n/inputs.en.json"));
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> out;
        const nlohmann::json table = nlohmann::json::parse(text.str());
        for (const auto& [key, value] : table.items()) out.push_back(key);
        return out;
    }();
    return keys;
}

const std::vector<std::string>& achievementKeys() {
    static const std::vector<std::string> keys = [] {
        std::ifstream in(engine::Assets::path("l10n/achievements.en.json"));
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> out;
        const nlohmann::json table = nlohmann::json::parse(text.str());
        for (const auto& [key, value] : table.items())
            if (key != "achievement/Unlocked") out.push_back(key);
        return out;
    }();
    return keys;
}

// The devices a prompt may speak to, with the name a failure gives each.
constexpr std::pair<engine::Localization::Prompt, const char*> kPrompts[] = {
    {engine::Localization::Prompt::Keys, ""},
    {engine::Localization::Prompt::Pad, " (pad)"},
    {engine::Localization::Prompt::Touch, " (touch)"}};

std::string promptText(const std::string& key, engine::Localization::Prompt prompt) {
    engine::Localization* l = engine::Localization::instance();
    return l ? l->T(key, prompt) : key;
}

// The longest texts the game's routines write into the labels of a scene, in the current language.
void checkRoutineTexts(engine::World& world, LayoutCheck& check) {
    using game::texts::T;
    for (game::SpawnManager* sm : all<game::SpawnManager>(world)) {
        std::size_t waves = 1;
        for (const auto& level : sm->levelSettings) waves = std::max(waves, level.waveSettings.size());
        if (Label* l = sm->UITextMassager.get()) {
            check.check(*l, sm->keyTextWave, sm->WaveAnnouncement(static_cast<int>(waves), false, false));
            check.check(*l, sm->keyTextBoss, sm->WaveAnnouncement(1, true, false));
            check.check(*l, sm->keyTextEndWave, sm->WaveAnnouncement(static_cast<int>(waves), false, true));
            check.check(*l, sm->keyOpenWorld, T(sm->keyOpenWorld));
        }
        if (Label* l = sm->UIText.get())
            check.check(*l, "level/Wave", game::SpawnManager::WaveCaption(static_cast<int>(waves)));
        if (Label* l = sm->UIStats.get())
            check.check(*l, "Kills, Damage, Time", game::SpawnManager::ResultsLine(999999999, 999999999, 9999.99));
        if (Label* l = sm->UIExpText.get()) check.check(*l, "Level", game::SpawnManager::LevelCaption(999));
        if (Label* l = sm->UIFinishText.get()) {
            check.check(*l, "DefeatText", T("DefeatText"));
            check.check(*l, "VictoryText", T("VictoryText"));
        }
    }
    for (game::Dialogs* d : all<game::Dialogs>(world))
        for (const auto& level : d->LevelsDialogs)
            for (const auto& dialog : level.dialogs)
                for (const auto& m : dialog.message) {
                    if (m.NumberPanel < 0 || m.NumberPanel >= static_cast<int>(d->panels.size())) continue;
                    Label* l = d->panels[static_cast<std::size_t>(m.NumberPanel)].Text.get();
                    if (!l) continue;
                    for (const std::string& key : m.Keys)
                        for (const auto& [prompt, device] : kPrompts)
                            check.check(*l, key + device, promptText(key, prompt) + d->prompt(prompt));
                }
    for (game::UIMenu* menu : all<game::UIMenu>(world)) {
        if (Label* l = menu->CountPlayer.get()) check.check(*l, "(score)", game::texts::count(999999999));
        if (engine::Object* next = menu->FinishMenuObjButton.get())
            if (Label* l = next->getComponentInChildren<Label>(true))
                check.check(*l, game::UIMenu::kTryAgainKey, T(game::UIMenu::kTryAgainKey));
        if (engine::Object* world = menu->OpenWorldButton.get())
            if (Label* l = world->getComponentInChildren<Label>(true))
                check.check(*l, game::UIMenu::kOpenWorldLockedKey, T(game::UIMenu::kOpenWorldLockedKey));
        if (Label* l = menu->LevelPlayer.get()) check.check(*l, "Level", game::UIMenu::PlayerLevelCaption(999));
        if (Label* l = menu->NamePlayer.get()) check.check(*l, "(player name)", "CONVICT 07");
        if (Label* l = menu->LevelText.get())
            check.check(*l, "menu/Passed", menu->PassedPatch + " 15/15 KM");  // the longest chapter, finished
        for (int chapter = 1; chapter <= 3; ++chapter) {
            if (Label* l = menu->ChapterNameLanguage.get())
                check.check(*l, "Chapter " + std::to_string(chapter) + " Name",
                            game::UIMenu::ChapterTitle(chapter, nullptr));
            if (Label* l = menu->ChapterDiscrirtionLanguage.get()) {
                const std::string key = "Chapter " + std::to_string(chapter) + " Discription";
                check.check(*l, key, T(key));
            }
        }
    }
    for (game::VideoSubtitles* v : all<game::VideoSubtitles>(world))
        if (Label* l = v->label.get())
            for (const auto& line : v->lines) check.check(*l, line.Key, T(line.Key));
    // The store: every item's name, description and price on its card and in the item menu.
    int price = 0, level = 0;
    for (const StoreItem& item : storeItems()) price = std::max(price, item.price), level = std::max(level, item.level);
    for (game::WeaponStoreUI* card : all<game::WeaponStoreUI>(world)) {
        if (Label* l = card->Name.get())
            for (const StoreItem& item : storeItems()) check.check(*l, item.name, T(item.name));
        if (Label* l = card->Price.get()) {
            check.check(*l, "(price)", game::WeaponStoreUI::PriceTag(price));
            check.check(*l, "Level", game::WeaponStoreUI::LockedTag(level, nullptr));
            for (const char* key : {"Dress up", "Remove"}) check.check(*l, key, T(key));
        }
    }
    for (game::UIMenu* menu : all<game::UIMenu>(world)) {
        for (const StoreItem& item : storeItems()) {
            if (Label* l = menu->ItemName.get()) check.check(*l, item.name, T(item.name));
            if (Label* l = menu->ItemDiscrirtion.get()) check.check(*l, item.description, T(item.description));
        }
        if (Label* l = menu->ItemPrice.get()) {
            check.check(*l, "Price", game::UIMenu::ItemPriceLine(price));
            for (const char* key : {"The central weapon", "The main weapon", "Additional weapons", "Bonus", "Drone", "Skin"})
                check.check(*l, key, T(key));
        }
        if (Label* l = menu->ItemButton.get())
            for (const char* key : {"Buy", "Replace", "Dress up", "Remove"}) check.check(*l, key, T(key));
        if (Label* l = menu->StoreScore.get()) check.check(*l, "(score)", game::texts::count(999999999));
        if (Label* l = menu->StorePage.get()) check.check(*l, "(page)", "9/9");
    }
    // Achievement notices: every achievement's name in the notice.
    for (game::AchievementNotice* n : all<game::AchievementNotice>(world))
        if (Label* l = n->Name.get())
            for (const std::string& key : achievementKeys()) check.check(*l, key, T(key));
    // The controls panel's message line while it waits for a key or the pad, for keys and for
    // touch; and in its cells every name of a key, button or stick the player may bind.
    for (game::BindingsPanel* b : all<game::BindingsPanel>(world)) {
        if (Label* l = b->Message.get())
            for (const char* key : {"controls/Waiting for a key", "controls/Waiting for the pad"})
                for (const bool touch : {false, true}) check.check(*l, key, T(key, touch));
        for (const game::BindingsPanel::Row& row : b->Rows)
            for (Label* cell : {row.KeyboardText.get(), row.PadText.get()})
                if (cell)
                    for (const std::string& key : inputNameKeys()) check.check(*cell, key, T(key));
    }
    // The pad and touch twins (KEY/pad, KEY/touch) of the texts that name controls, shown to a
    // player of that device.
    if (engine::Localization* l10n = engine::Localization::instance()) {
        for (const auto& [prompt, device] : kPrompts) {
            if (prompt == engine::Localization::Prompt::Keys) continue;  // the plain texts are checked above
            for (game::Language* lang : all<game::Language>(world))
                for (const engine::BoundCall& call : lang->languageText.bound())
                    if (auto* label = dynamic_cast<Label*>(call.target.get()); label && l10n->hasTwin(lang->Key, prompt))
                        check.check(*label, lang->Key + device, lang->Before + promptText(lang->Key, prompt) + lang->After);
            for (engine::ui::LocalizedLabel* ll : all<engine::ui::LocalizedLabel>(world))
                if (auto* label = ll->object().getComponent<Label>(); label && l10n->hasTwin(ll->key, prompt))
                    check.check(*label, ll->key + device, ll->before + promptText(ll->key, prompt) + ll->after);
        }
    }
    // Each option of a drop-down shows in its caption.
    for (engine::ui::Dropdown* d : all<engine::ui::Dropdown>(world))
        if (Label* l = d->captionText.get())
            for (const std::string& option : d->options) check.check(*l, "(option)", option);
}

// Every picture and label of a world in the order the canvas draws them (the hierarchy's).
void drawOrder(engine::World& world, std::vector<Cover>& covers, std::map<const Label*, int>& order) {
    int next = 0;
    std::function<void(engine::Transform&)> visit = [&](engine::Transform& t) {
        for (const Label* l : t.object().getComponents<Label>()) order[l] = next++;
        for (const engine::ui::Image* i : t.object().getComponents<engine::ui::Image>()) covers.push_back({i, next++});
        for (engine::Transform* ch : t.children()) visit(*ch);
    };
    for (engine::Object* root : world.rootObjects()) visit(root->transform());
}

// Opens every closed panel that holds a label, so that its texts are made as they are when it opens.
void openEveryPanel(engine::World& world) {
    for (Label* label : all<Label>(world))
        for (engine::Transform* t = &label->transform(); t; t = t->parent())
            if (!t->object().activeSelf()) t->object().setActive(true);
}

// Every picture of an open panel (under an object with a PanelGroup) lies inside its
// canvas: a panel taller or wider than the screen is cut at its edges.
std::vector<std::string> panelsOffScreen(engine::World& world, const std::string& file) {
    std::vector<std::string> out;
    std::set<const engine::Object*> reported;  // one finding a panel
    for (engine::ui::Image* image : all<engine::ui::Image>(world)) {
        engine::Object* panel = groupOf(image->object());
        const UiRect* rect = image->rect();
        const engine::ui::Canvas* canvas = rect ? rect->canvas() : nullptr;
        if (!panel || !canvas || reported.count(panel) || image->color.a <= 0 || !image->enabled() ||
            !image->object().activeInHierarchy())
            continue;
        const engine::Vec2 cs = canvas->size();
        const RectF r = restingRect(*rect);
        const float beyond = std::max({-r.x, -r.y, r.x + r.w - cs.x, r.y + r.h - cs.y});
        if (beyond > 0.5f) {
            std::ostringstream s;
            const auto px = [](float v) { return std::lround(v); };
            s << file << " " << image->object().path() << ": a picture " << px(r.w) << "x" << px(r.h) << " at "
              << px(r.x) << "," << px(r.y) << " of panel " << panel->path() << " reaches " << px(beyond)
              << " px outside the screen " << px(cs.x) << "x" << px(cs.y);
            out.push_back(s.str());
            reported.insert(panel);
        }
    }
    return out;
}

std::vector<std::string> filesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(engine::Assets::path(folder)))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The screen shapes a player may have, from 4:3 to a 20:9 phone held sideways (844x390 is
// a phone's browser in CSS pixels).
constexpr std::pair<int, int> kScreens[] = {{1024, 768}, {1280, 800}, {1280, 720},
                                            {2160, 1080}, {844, 390}, {2400, 1080}};

// Checks one loaded world in each language; `load` builds it into the harness.
void checkInEveryLanguage(const std::string& file, const std::function<bool(engine::testing::Harness&)>& load,
                          std::map<std::string, std::set<std::string>>& findings, std::size_t& labelsSeen) {
    for (const auto& [sw, sh] : kScreens) {
        engine::Screen::setResolution(sw, sh, false);
        engine::Localization l10n;
        engine::testing::Harness h;
        h.world().scenes().setSource(std::make_shared<engine::JsonSceneSource>());
        if (!load(h)) {
            findings[file + ": does not load"];
            continue;
        }
        h.frames(1);  // the start hooks write their first texts
        openEveryPanel(h.world());
        const std::string screen = std::to_string(sw) + "x" + std::to_string(sh);
        for (const std::string& f : panelsOffScreen(h.world(), file)) findings[f].insert(screen);
        const auto keys = keysOfLabels(h.world());
        std::vector<Cover> covers;
        std::map<const Label*, int> order;
        drawOrder(h.world(), covers, order);
        for (const char* language : {"en", "ru", "es"}) {
            // Changing to the language loaded already delivers nothing: go through another one.
            l10n.changeLanguage(std::string(language) == "en" ? "ru" : "en");
            l10n.changeLanguage(language);
            LayoutCheck check{file, language, {}, &covers, &order};
            std::vector<Label*> labels = all<Label>(h.world());
            // The developer console shows raw log lines, cut at its edges on purpose.
            std::set<const Label*> console;
            for (game::UIManager* m : all<game::UIManager>(h.world())) console.insert({m->LogText.get(), m->statsText.get()});
            for (Label* label : labels) {
                if (console.count(label)) continue;
                const auto k = keys.find(label);
                check.check(*label, k != keys.end() ? k->second : "(set by code)", label->getText());
                ++labelsSeen;
            }
            checkRoutineTexts(h.world(), check);
            for (const std::string& f : check.findings) findings[f].insert(screen);
        }
        h.world().clear();
    }
}

// The check itself, on a panel built in code: each way a text can fail to fit is
// reported, and a text that fits is not.
TEST(SceneLayout, TheCheckReportsEachWayATextFailsToFit) {
    struct Case {
        const char* text;
        engine::Vec2 size;  // of the label
        bool onButton, wrap, clip;
        const char* expected;  // in the report; empty: nothing reported
        bool covered = false;  // a box of the panel is drawn after the label, over its lower half
    };
    const Case cases[] = {
        {"Resume", {96, 16}, true, true, false, ""},
        {"Следующий уровень", {96, 16}, true, true, false, "wraps onto 2 lines where it must not"},
        {"MMMMMMMMMMMMMMMM", {96, 16}, true, true, false, "comes within 0 px of the side of its widget Canvas/Panel/Button"},
        {"Escribe un nombre...", {92, 14}, true, false, true, "is clipped by"},
        {"There are no winners! Only the survivors...", {120, 12}, false, false, false,
         "overflows its rectangle by"},
        {"Supercalifragilistic", {60, 40}, false, true, false, "splits a word, 60 px too wide"},
        {"Two lines\nare asked for", {150, 12}, false, true, false, "overflows its rectangle by"},
        {"A long sentence that wraps in a tall box", {100, 40}, false, true, false, ""},
        {"There are no winners! Only the survivors", {300, 12}, false, true, false,
         "px outside its panel Canvas/Panel "},
        {"Resume", {96, 16}, false, true, false, "is covered by Canvas/Panel/Box, drawn after it", true},
    };
    engine::Screen::setResolution(1280, 720, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::testing::Harness h;
        engine::Object* canvasObj = h.object("Canvas");
        canvasObj->addComponent<engine::ui::Canvas>();
        canvasObj->addComponent<engine::ui::CanvasScaler>();
        engine::Object* panel = h.object("Panel", canvasObj);
        panel->addComponent<UiRect>()->sizeDelta = {200, 100};
        panel->addComponent<engine::ui::Image>();
        engine::Object* parent = panel;
        if (c.onButton) {
            parent = h.object("Button", panel);
            parent->addComponent<UiRect>()->sizeDelta = c.size;
            parent->addComponent<engine::ui::Image>();
            parent->addComponent<engine::ui::Button>();
        }
        engine::Object* text = h.object("Text", parent);
        text->addComponent<UiRect>()->sizeDelta = c.size;
        auto* label = text->addComponent<Label>();
        label->alignment = engine::ui::TextAnchor::MiddleCenter;
        label->wrap = c.wrap;
        label->clip = c.clip;
        label->text = c.text;
        if (c.covered) {
            engine::Object* box = h.object("Box", panel);
            auto* r = box->addComponent<UiRect>();
            r->sizeDelta = {96, 8};
            r->anchoredPosition = {0, -4};
            box->addComponent<engine::ui::Image>();
        }
        std::vector<Cover> covers;
        std::map<const Label*, int> order;
        drawOrder(h.world(), covers, order);
        LayoutCheck check{"fixture", "en", {}, &covers, &order};
        check.check(*label, "key", label->text);
        if (std::string(c.expected).empty()) {
            EXPECT_TRUE(check.findings.empty()) << check.findings.front();
        } else {
            ASSERT_EQ(check.findings.size(), 1u);
            EXPECT_NE(check.findings[0].find(c.expected), std::string::npos) << check.findings[0];
            EXPECT_NE(check.findings[0].find("fixture [en] Canvas/Panel/"), std::string::npos) << check.findings[0];
        }
        h.world().clear();
    }
}

// A panel's picture taller than the screen is reported; one that fits is not.
TEST(SceneLayout, TheCheckReportsAPanelTallerThanTheScreen) {
    engine::Screen::setResolution(2400, 1080, false);  // 216 rows
    for (const float height : {212.0f, 236.0f}) {
        SCOPED_TRACE(height);
        engine::testing::Harness h;
        engine::Object* canvasObj = h.object("Canvas");
        canvasObj->addComponent<engine::ui::Canvas>();
        canvasObj->addComponent<engine::ui::CanvasScaler>();
        engine::Object* panel = h.object("Panel", canvasObj);
        auto* full = panel->addComponent<UiRect>();
        full->anchorMin = {0, 0};
        full->anchorMax = {1, 1};
        full->sizeDelta = {0, 0};
        panel->addComponent<engine::ui::PanelGroup>();
        engine::Object* frame = h.object("Frame", panel);
        frame->addComponent<UiRect>()->sizeDelta = {360, height};
        frame->addComponent<engine::ui::Image>();
        h.frames(1);
        const auto findings = panelsOffScreen(h.world(), "fixture");
        if (height < 216) {
            EXPECT_TRUE(findings.empty()) << findings.front();
        } else {
            ASSERT_EQ(findings.size(), 1u);
            EXPECT_NE(findings[0].find("Canvas/Panel/Frame: a picture 360x236"), std::string::npos) << findings[0];
            EXPECT_NE(findings[0].find("reaches 10 px outside the screen 480x216"), std::string::npos) << findings[0];
        }
        h.world().clear();
    }
    engine::Screen::setResolution(1280, 720, false);
}

// A rectangle of an interface element in screen pixels (y down), through its canvas.
RectF onScreen(const UiRect& r) {
    const engine::ui::Canvas* canvas = r.canvas();
    if (!canvas) return {};
    const RectF t = canvas->toTarget(restingRect(r));
    const engine::Vec2 a = canvas->targetToScreen({t.x, t.y}), b = canvas->targetToScreen({t.x + t.w, t.y + t.h});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// The pictures of open panels (shown, under a panel group that is not see-through) that
// the achievement notice lies over, with the pixels.
std::vector<std::string> underTheNotice(engine::World& world, const game::AchievementNotice& notice) {
    std::vector<std::string> out;
    const engine::Object* panel = notice.Panel.get();
    if (!panel || !panel->activeInHierarchy()) return out;
    const RectF box = onScreen(*panel->getComponent<UiRect>());
    for (engine::ui::Image* image : all<engine::ui::Image>(world)) {
        const engine::Object* group = groupOf(image->object());
        if (!group || !image->rect() || !image->enabled() || image->color.a <= 0 || !image->object().activeInHierarchy() ||
            engine::ui::PanelGroup::alphaAt(image->object()) <= 0)
            continue;
        const RectF r = onScreen(*image->rect());
        const float w = std::min(r.x + r.w, box.x + box.w) - std::max(r.x, box.x);
        const float h = std::min(r.y + r.h, box.y + box.h) - std::max(r.y, box.y);
        if (w >= 1 && h >= 1)
            out.push_back(image->object().path() + " of panel " + group->path() + ", " + std::to_string(std::lround(w)) +
                          "x" + std::to_string(std::lround(h)) + " px");
    }
    return out;
}

// The achievement notice never lies over an open panel at any screen shape: it waits while
// a panel (pause, finish, a menu) is where it would stand, and shows once it is gone.
TEST(SceneLayout, TheAchievementNoticeWaitsWhileAPanelIsUnderIt) {
    engine::Log::setConsoleOutput(false);
    app::registerComponents();
    std::vector<std::string> findings;
    for (const auto& [sw, sh] : kScreens) {
        const std::string screen = std::to_string(sw) + "x" + std::to_string(sh);
        SCOPED_TRACE(screen);
        engine::Screen::setResolution(sw, sh, false);
        engine::Localization l10n;
        engine::testing::Harness h;
        h.world().scenes().setSource(std::make_shared<engine::JsonSceneSource>());
        ASSERT_TRUE(h.world().scenes().loadSceneNow("StartScane"));
        h.frames(10);  // the start scene goes on to the main menu by itself
        // The main menu last: its own panel lies where the notice stands, so notices queue there.
        for (const char* scene : {"Level0", "MainMenu"}) {
            ASSERT_TRUE(h.world().scenes().loadSceneNow(scene));
            h.frames(2);
            ASSERT_EQ(h.world().scenes().activeScene().name, scene);
            const auto notices = all<game::AchievementNotice>(h.world());
            ASSERT_EQ(notices.size(), 1u) << "the start scene's notice lives on in " << scene;
            game::AchievementNotice& notice = *notices.front();
            engine::Object* noticePanel = notice.Panel.get();
            ASSERT_TRUE(noticePanel);
            if (std::string(scene) == "Level0") {
                // Nothing open in the level: the notice shows, clear of the heads-up display's panels.
                notice.Show("Newbie");
                h.frames(2);
                EXPECT_TRUE(noticePanel->activeSelf()) << screen << ": the notice shows over a level with no panel open, not under "
                                                      << notice.panelUnder();
                for (const std::string& f : underTheNotice(h.world(), notice))
                    findings.push_back("Level0 at " + screen + ": the notice covers " + f);
            }
            // Each closed panel of the scene opened alone, fully faded in.
            std::vector<engine::Ref<engine::Object>> closed;  // opening one may rebuild others
            for (engine::ui::PanelGroup* g : all<engine::ui::PanelGroup>(h.world()))
                if (!g->object().activeInHierarchy()) closed.emplace_back(&g->object());
            for (const engine::Ref<engine::Object>& ref : closed) {
                engine::Object* opened = ref.get();
                if (!opened) continue;
                const std::string where = std::string(scene) + " with " + opened->path() + " open at " + screen;
                for (engine::Transform* t = &opened->transform(); t; t = t->parent()) t->object().setActive(true);
                std::vector<engine::ui::PanelGroup*> groups;
                opened->getComponentsInChildren(groups, true);
                for (engine::ui::PanelGroup* g : groups) g->alpha = 1;
                notice.Show("Newbie");
                h.frames(3);
                for (const std::string& f : underTheNotice(h.world(), notice)) findings.push_back(where + ": the notice covers " + f);
                const bool waited = !noticePanel->activeSelf();
                opened = ref.get();
                if (!opened) break;  // the panel led to another scene (the pilot's new game)
                opened->setActive(false);
                h.frames(2);
                if (waited && notice.panelUnder().empty())
                    EXPECT_TRUE(noticePanel->activeSelf()) << where << ": the notice shows once the panel closes";
            }
        }
        h.world().clear();
    }
    engine::Screen::setResolution(1280, 720, false);
    engine::Log::setConsoleOutput(true);
    std::ostringstream out;
    for (const std::string& f : findings) out << "\n  " << f;
    EXPECT_TRUE(findings.empty()) << findings.size() << " notices over an open panel:" << out.str();
}

// A phone held sideways, in CSS pixels (a browser's window pixels on a phone), and the
// least a finger's target measures there each way.
constexpr int kPhoneWidth = 844, kPhoneHeight = 390;
constexpr float kFingerPx = 44;

// Where a tap selects each widget that takes one, measured through the game's own
// finger hit-test: from the middle of the widget's box outwards along each axis, as far
// as a tap there still reaches this widget, each way counted as twice its shorter side
// (a finger aims at the middle). A widget covered at its middle is not reachable and not
// measured.
struct FingerTarget {
    std::string path;
    float w = 0, h = 0;
};

std::vector<FingerTarget> fingerTargets(engine::World& world) {
    std::vector<FingerTarget> out;
    engine::ui::SelectionSystem* selection = engine::ui::SelectionSystem::current();
    if (!selection) return out;
    const engine::Vec2 screen = engine::ui::Canvas::screenSize();
    const float reach = selection->fingerReach * std::min(screen.x, screen.y);
    for (engine::ui::Selectable* s : all<engine::ui::Selectable>(world)) {
        const UiRect* rect = s->object().getComponent<UiRect>();
        // A widget the page leaves out (Quit, the window's resolution) never shows on a phone.
        if (!rect || !rect->canvas() || !s->object().activeInHierarchy() || !s->isInteractable() || !s->fingerTaps ||
            s->object().getComponent<game::NotInBrowser>())
            continue;
        const RectF canvas = rect->canvasRect();
        const RectF t = rect->canvas()->toTarget(canvas);
        const engine::Vec2 a = rect->canvas()->targetToScreen({t.x, t.y});
        const engine::Vec2 b = rect->canvas()->targetToScreen({t.x + t.w, t.y + t.h});
        const engine::Vec2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        auto hits = [&](engine::Vec2 p) {
            return engine::ui::SelectionSystem::fingerTarget(p, reach).selectable == s;
        };
        if (!hits(mid)) continue;
        auto extent = [&](float dx, float dy) {
            float d = 0;
            while (d < 400 && hits({mid.x + (d + 1) * dx, mid.y + (d + 1) * dy})) ++d;
            return d;
        };
        // A finger aims at the middle: the target counts as far as it reaches on its shorter side.
        out.push_back({s->object().path(), 2 * std::min(extent(-1, 0), extent(1, 0)) + 1,
                       2 * std::min(extent(0, -1), extent(0, 1)) + 1});
        // A drop-down's rows, as its list lays them out when it opens (a row takes the taps inside it).
        if (auto* d = dynamic_cast<engine::ui::Dropdown*>(s)) {
            const engine::ui::Canvas* c = rect->canvas();
            const std::vector<RectF> rows = d->itemRects();
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const engine::Vec2 ra = c->targetToScreen({rows[i].x, rows[i].y});
                const engine::Vec2 rb = c->targetToScreen({rows[i].x + rows[i].w, rows[i].y + rows[i].h});
                out.push_back({s->object().path() + " row " + std::to_string(i + 1), rb.x - ra.x, rb.y - ra.y});
            }
        }
    }
    // The on-screen stick's buttons, shown while a finger plays: their pictures (a thumb
    // this close still presses them, but the picture is what the player aims at).
    for (game::TouchControls* tc : all<game::TouchControls>(world))
        for (const UiRect* b : {tc->Fire1Button.get(), tc->Fire2Button.get(), tc->PauseButton.get()})
            if (b && b->canvas()) {
                const RectF t = b->canvas()->toTarget(b->canvasRect());
                const engine::Vec2 a = b->canvas()->targetToScreen({t.x, t.y});
                const engine::Vec2 e = b->canvas()->targetToScreen({t.x + t.w, t.y + t.h});
                out.push_back({b->object().path(), e.x - a.x, e.y - a.y});
            }
    return out;
}

// Every widget a finger may tap is at least 44 CSS pixels each way on a phone held
// sideways (844x390): the main menu with each of its panels (the thumb buttons' editor
// too), a level's pause and finish panels, and the on-screen stick and buttons.
TEST(SceneLayout, EveryTouchTargetIsAFingerWideOnAPhone) {
    engine::Log::setConsoleOutput(false);
    app::registerComponents();
    engine::Screen::setResolution(kPhoneWidth, kPhoneHeight, false);
    engine::Localization l10n;
    std::map<std::string, std::string> small;  // target: its size and where
    std::size_t measured = 0;
    {
        engine::testing::Harness h;
        h.world().scenes().setSource(std::make_shared<engine::JsonSceneSource>());
        ASSERT_TRUE(h.world().scenes().loadSceneNow("StartScane"));
        h.frames(10);
        for (const char* scene : {"MainMenu", "Level0"}) {
            auto measure = [&](const std::string& state) {
                for (const FingerTarget& t : fingerTargets(h.world())) {
                    ++measured;
                    if (std::getenv("TOUCH_TARGETS")) std::printf("%s%s: %s %.0fx%.0f\n", scene, state.c_str(), t.path.c_str(), t.w, t.h);
                    if (t.w < kFingerPx || t.h < kFingerPx) {
                        std::ostringstream s;
                        s << std::lround(t.w) << "x" << std::lround(t.h) << " px (" << scene << state << ")";
                        small.emplace(t.path, s.str());
                    }
                }
            };
            // Each state as a player reaches it: the buttons pressed in turn from the scene's start.
            const std::vector<std::vector<std::string>> states =
                std::string(scene) == "MainMenu"
                    ? std::vector<std::vector<std::string>>{
                          {},
                          {"Canvas/Main/Store"},
                          {"(veteran)", "Canvas/Main/Store"},
                          {"Canvas/Main/Store", "Canvas/Store/Shop/List/Card 1"},
                          {"Canvas/Main/Settings"},
                          {"Canvas/Main/Settings", "Canvas/Settings/Controls Menu"},
                          {"Canvas/Main/Settings", "Canvas/Settings/Controls Menu", "Canvas/Controls/Touch Layout"},
                          {"Canvas/Main/Card/Records"},
                          {"Canvas/Main/Card/Records", "Canvas/Records/Statistics Tab"},
                          {"Canvas/Main/Card/Portrait Frame"},
                          {"Canvas/Main/Card/Portrait Frame", "Canvas/Pilot/Form/New Game"}}
                    : std::vector<std::vector<std::string>>{{}, {"Canvas/Pause"}, {"Canvas/Finish"}};
            for (const auto& presses : states) {
                if (!presses.empty() && presses[0] == "(veteran)")  // a player of a high level: every card takes taps
                    for (int i = 0; i < 40; ++i) game::GameManager::gameManager()->data().SetPlayerExperience(8000);
                ASSERT_TRUE(h.world().scenes().loadSceneNow(scene));
                h.frames(30);
                std::string state;
                for (const std::string& path : presses) {
                    state += " > " + path;
                    if (path == "(veteran)") continue;
                    engine::Object* o = h.world().find(path);
                    ASSERT_TRUE(o) << path;
                    if (auto* b = o->getComponent<engine::ui::Selectable>()) {
                        b->onPointerClick();
                    } else {  // a level's panel, opened as the level opens it
                        o->setActive(true);
                        std::vector<engine::ui::PanelGroup*> groups;
                        o->getComponentsInChildren(groups, true);
                        for (engine::ui::PanelGroup* g : groups) g->alpha = 1;
                    }
                    h.frames(40);
                }
                measure(state);
            }
        }
        h.world().clear();
    }
    engine::Screen::setResolution(1280, 720, false);
    engine::Log::setConsoleOutput(true);
    EXPECT_GT(measured, 20u) << "the menus' widgets were found and measured";
    std::ostringstream out;
    for (const auto& [path, what] : small) out << "\n  " << path << ": " << what;
    EXPECT_TRUE(small.empty()) << small.size() << " touch targets under " << kFingerPx << " px:" << out.str();
}

TEST(SceneLayout, EveryTextFitsInEachLanguageAndScreenShape) {
    engine::Log::setConsoleOutput(false);
    app::registerComponents();
    std::map<std::string, std::set<std::string>> findings;  // and the screens where each shows
    std::size_t labelsSeen = 0;
    for (const std::string& scene : filesOf("scenes"))
        checkInEveryLanguage("scenes/" + scene + ".json",
                             [&](engine::testing::Harness& h) { return h.world().scenes().loadSceneNow(scene); },
                             findings, labelsSeen);
    for (const std::string& name : filesOf("templates"))
        checkInEveryLanguage(
            "templates/" + name + ".json",
            [&](engine::testing::Harness& h) {
                auto tmpl = engine::Assets::get<engine::ObjectTemplate>("template", name);
                return tmpl && h.world().spawn(*tmpl, {0, 0, 0});
            },
            findings, labelsSeen);
    engine::Screen::setResolution(1280, 720, false);
    engine::Log::setConsoleOutput(true);
    EXPECT_GT(labelsSeen, 100u);  // the scenes were read and their labels found
    std::ostringstream all;
    for (const auto& [f, screens] : findings) {
        all << "\n  " << f << " at";
        for (const std::string& screen : screens) all << " " << screen;
    }
    EXPECT_TRUE(findings.empty()) << findings.size() << " texts do not fit:" << all.str();
}

}  // namespace
