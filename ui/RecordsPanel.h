#pragma once
// The achievements and statistics screen of the main menu. Its achievements page
// lists the twelve achievements, each with its medal (dimmed until earned), its
// name and what earns it in the player's language, and the day it was earned or
// the progress toward it; its statistics page the record's totals (kills, deaths,
// shots and hits, time played, levels won) and the best time and score of every
// level won, a column per chapter. Everything is read from the record in use when
// the screen opens, and written again when the language changes.
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Localization;
class Object;
}  // namespace engine
namespace engine::ui {
class Image;
class Label;
}  // namespace engine::ui

namespace game {

struct Achievement;

class RecordsPanel : public engine::Component {
public:
    struct Row {
        std::string Achievement;  // as logged: "Tactician"
        engine::Ref<engine::ui::Image> Medal;
        engine::Ref<engine::ui::Label> Name;
        engine::Ref<engine::ui::Label> Description;
        engine::Ref<engine::ui::Label> State;  // the day earned, or the progress
    };

    // --- authored ------------------------------------------------------------------
    std::vector<Row> Rows;
    engine::Ref<engine::Object> AchievementsPage;
    engine::Ref<engine::Object> StatisticsPage;
    engine::Ref<engine::ui::Image> AchievementsTab;  // the tab highlights
    engine::Ref<engine::ui::Image> StatisticsTab;
    engine::Ref<engine::ui::Label> Summary;       // "5/12" achievements earned
    engine::Ref<engine::ui::Label> StatsNames;    // one statistic a line
    engine::Ref<engine::ui::Label> StatsValues;   // its figure on the same line
    std::vector<engine::Ref<engine::ui::Label>> ChapterBest;  // one per chapter, one level a line
    engine::Color EarnedColor = engine::Color::white();
    engine::Color LockedColor{0.35f, 0.35f, 0.42f, 0.8f};
    engine::Color EarnedTextColor{1, 0.82f, 0.35f, 1};
    engine::Color LockedTextColor{0.7f, 0.7f, 0.75f, 1};

    // Bound to the tabs.
    void ShowAchievements();
    void ShowStatistics();
    // Writes the screen from the record in use.
    void Refresh();

    // What a row's state line says: the day earned ("Earned" when it was earned before
    // the record kept days), else the progress "count/goal".
    static std::string StateText(const Achievement& a, const GameManager::Data& d);
    // The statistics page's lines: names and figures, in the same order.
    static std::vector<std::pair<std::string, std::string>> Statistics(const GameManager::Data& d);
    // A chapter's column: a header line, then one line per level: its number, best time and score.
    static std::string ChapterColumn(const GameManager::Data& d, int chapter, int levels);
    // A time in seconds as minutes and seconds, "1:05" ("1:05.3" with tenths), and
    // with the hours in front from an hour on: "2:01:05".
    static std::string Clock(double seconds, bool tenths = false);

    void onCreate() override;
    void onEnable() override;
    void onDestroy() override;

private:
    void onLanguageChanged(engine::Localization&) { Refresh(); }
    void showPage(bool statistics);
    engine::Localization* languageSource_ = nullptr;
    bool statistics_ = false;
};

}  // namespace game
