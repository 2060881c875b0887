/*
 * Turns the game manager's data into the texts and colours of a two-page screen. Enabling the
 * panel selects the achievements page and runs Refresh, which rewrites both pages, so changing
 * tabs afterwards only switches objects and images and reads no data. Clock, StateText, Statistics
 * and ChapterColumn build strings from the arguments they are given, without panel state. The
 * language service is remembered at creation so that destruction unsubscribes from the same one.
 */
#include "ui/RecordsPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Achievements.h"
#include "core/Data.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/l10n/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "ui/Texts.h"

namespace game {

using engine::cat;

namespace {

// Matches the exact name and returns null when the table has no such entry; Refresh then logs the
// row and skips it.
const Achievement* achievementNamed(const std::string& name) {
    for (const Achievement& a : achievementTable())
        if (name == a.name) return &a;
    return nullptr;
}

std::string T(const std::string& key, const std::string& fallback) { return texts::TOr(key, fallback); }

}  // namespace

std::string RecordsPanel::Clock(double seconds, bool tenths) {
    // NaN, infinite and negative times all become 0, since converting a non-finite value to an
    // integer is undefined.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // Everything is derived from whole tenths, rounded down, so 59.96 gives 599 and reads 0:59.9,
    // not 1:00.0. For 3725.47 it is 37254: whole is 3725, h 1, m 62 % 60 = 2, s 5, which gives
    // 1:02:05 and a last digit of 4.
    const long long tenthsAll = static_cast<long long>(std::floor(seconds * 10.0));
    const long long whole = tenthsAll / 10;
    const long long h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
    char buf[64];
    if (h > 0) std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", h, m, s);
    else std::snprintf(buf, sizeof buf, "%lld:%02lld", m, s);
    std::string out = buf;
    if (tenths) out = texts::decimal(cat(out, ".", tenthsAll % 10));
    return out;
}

std::string RecordsPanel::StateText(const Achievement& a, const GameManager::Data& d) {
    // An earned achievement shows its recorded day, or the word "Earned" when no day is stored;
    // one not yet earned shows progress over goal.
    if (a.earned(d)) {
        const std::string* day = d.AchievementDate(a.name);
        return day && !day->empty() ? *day : T("records/Earned", "Earned");
    }
    return cat(texts::count(achievementProgress(a, d)), "/", texts::count(a.goal));
}

std::vector<std::pair<std::string, std::string>> RecordsPanel::Statistics(const GameManager::Data& d) {
    // Hits are capped at shots for the percentage, so it cannot pass 100, while the hits row still
    // shows the full number. It rounds down: 2 hits in 3 shots give 66%.
    const int shots = d.NumberOfShots, hits = d.NumberOfHits;
    // Accuracy in whole per cent; nothing to say before the first shot.
    const std::string accuracy =
        shots > 0 ? cat(" (", static_cast<int>(std::floor(100.0 * std::min(hits, shots) / shots)), "%)") : "";
    int earned = 0;
    for (const Achievement& a : achievementTable()) earned += a.earned(d) ? 1 : 0;
    // The order here is the order on the screen. Clock takes seconds, hence the factor 60 on
    // GameTime: a value of 90 reads 1:30:00.
    return {
        {T("records/Kills", "Kills"), texts::count(d.NumberOfKills())},
        {T("records/Deaths", "Deaths"), texts::count(d.NumberOfDeaths())},
        {T("records/Shots", "Shots"), texts::count(shots)},
        {T("records/Hits", "Hits"), texts::count(hits) + accuracy},
        {T("records/Damage", "Damage"), texts::count(d.NumberOfDamage)},
        {T("records/Time played", "Time played"), Clock(static_cast<double>(d.GameTime()) * 60.0)},
        {T("records/Levels won", "Levels won"), texts::count(d.NumberOfLevelsWon)},
        {T("records/Achievements count", "Achievements"), cat(earned, "/", achievementTable().size())},
    };
}

// Chapters and levels count from 0 in the data and from 1 on the screen. Each level gets a line
// even without a result, which shows as "-".
std::string RecordsPanel::ChapterColumn(const GameManager::Data& d, int chapter, int levels) {
    std::string out = cat(T("Chapter", "Chapter"), " ", chapter + 1);
    for (int level = 0; level < levels; ++level) {
        // The extra space keeps one-digit and two-digit numbers in line: level 0 becomes " 1",
        // level 9 becomes "10".
        out += cat("\n", level + 1 < 10 ? " " : "", level + 1, "  ");
        if (const auto* best = d.BestResult(chapter, level))
            out += cat(Clock(best->seconds, true), "  ", texts::count(best->score));
        else
            out += "-";
    }
    return out;
}

void RecordsPanel::onCreate() {
    if (engine::Localization* lm = engine::Localization::instance()) {
        lm->languageChanged().add(this, &RecordsPanel::onLanguageChanged);
        languageSource_ = lm;
    }
}

void RecordsPanel::onDestroy() {
    // The stored pointer is compared with the living service before it is used, because the
    // service it names may already be gone.
    if (languageSource_ && engine::Localization::instance() == languageSource_)
        languageSource_->languageChanged().remove(this, &RecordsPanel::onLanguageChanged);
    languageSource_ = nullptr;
}

// The screen opens on the achievements, read afresh.
void RecordsPanel::onEnable() {
    // The page is chosen first, but Refresh does not depend on it: it fills the hidden page too.
    showPage(false);
    Refresh();
}

void RecordsPanel::ShowAchievements() { showPage(false); }
void RecordsPanel::ShowStatistics() { showPage(true); }

void RecordsPanel::showPage(bool statistics) {
    statistics_ = statistics;
    if (engine::Object* p = AchievementsPage.get()) p->setActive(!statistics);
    if (engine::Object* p = StatisticsPage.get()) p->setActive(statistics);
    // Only the tab's image is switched, not its object, so the tab of the hidden page stays
    // active.
    if (engine::ui::Image* t = AchievementsTab.get()) t->setEnabled(!statistics);
    if (engine::ui::Image* t = StatisticsTab.get()) t->setEnabled(statistics);
}

void RecordsPanel::Refresh() {
    GameManager* gm = GameManager::gameManager();
    // Without a game manager the labels keep the texts they had.
    if (!gm) return;
    const GameManager::Data& d = gm->data();
    int earned = 0;
    std::string rowsLine;
    for (const Row& row : Rows) {
        const Achievement* a = achievementNamed(row.Achievement);
        if (!a) {
            engine::Log::error(cat(object().path(), ": RecordsPanel: no achievement ", engine::quoted(row.Achievement)));
            continue;
        }
        const bool got = a->earned(d);
        earned += got ? 1 : 0;
        if (engine::ui::Image* m = row.Medal.get()) m->color = got ? EarnedColor : LockedColor;
        if (engine::ui::Label* l = row.Name.get()) {
            // A name with no translation falls back to the table's own name, while a missing
            // description leaves its label empty.
            l->setText(T(cat("achievement/", a->name), a->name));
            l->color = got ? EarnedTextColor : LockedTextColor;
        }
        if (engine::ui::Label* l = row.Description.get())
            l->setText(T(cat("achievement/", a->name, "/about"), ""));
        const std::string state = StateText(*a, d);
        if (engine::ui::Label* l = row.State.get()) l->setText(state);
        rowsLine += cat(rowsLine.empty() ? "" : ", ", a->name, " ", got ? "earned " : "", state);
    }
    if (engine::ui::Label* l = Summary.get())
        l->setText(cat(T("records/Earned", "Earned"), ": ", earned, "/", achievementTable().size()));
    // Names and values go to two separate labels, so both strings get exactly one line for each
    // statistic, or the columns would no longer match.
    std::string names, values, statsLine;
    for (const auto& [name, value] : Statistics(d)) {
        names += (names.empty() ? "" : "\n") + name;
        values += (values.empty() ? "" : "\n") + value;
        statsLine += cat(statsLine.empty() ? "" : ", ", name, " ", value);
    }
    if (engine::ui::Label* l = StatsNames.get()) l->setText(names);
    if (engine::ui::Label* l = StatsValues.get()) l->setText(values);
    const auto& chapters = gm->Chapters();
    std::string bestLine;
    // Stops at the shorter list: extra labels keep their text, and chapters without a label are
    // left out.
    for (std::size_t c = 0; c < ChapterBest.size() && c < chapters.size(); ++c)
        if (engine::ui::Label* l = ChapterBest[c].get())
            l->setText(ChapterColumn(d, static_cast<int>(c), chapters[c].MaxLevels));
    // Taken straight from the stored results, so the log also lists results whose chapter has no
    // label. Chapter 0, level 2 is written as 1-3.
    for (const auto& b : d.BestResults)
        bestLine += cat(bestLine.empty() ? "" : ", ", b.chapter + 1, "-", b.level + 1, " ", Clock(b.seconds, true), " ",
                        b.score);
    // What the screen shows, for whoever reads the log (and the tests of the screen).
    engine::Log::info(cat("Records screen: ", earned, " of ", achievementTable().size(), " achievements earned"));
    engine::Log::info(cat("Records achievements: ", rowsLine));
    engine::Log::info(cat("Records statistics: ", statsLine));
    engine::Log::info(cat("Records best: ", bestLine.empty() ? std::string("none") : bestLine));
}

}  // namespace game
