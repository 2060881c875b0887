// Numbers, units and the numbered wave announcement, written the way each
// language writes them, from the real text tables.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/l10n/Localization.h"
#include "level/SpawnManager.h"
#include "ui/Texts.h"

namespace {

TEST(LocalNumbers, CountsTimesAndAnnouncementsFollowTheLanguage) {
    struct Case {
        const char* language;
        const char* count;    // 999999999
        const char* small;    // 45: no separator
        const char* results;  // kills 1234, damage 7, 9999.99 s; @ stands for the label colour
        const char* wave;     // wave 3
    };
    const std::string c = game::SpawnManager::kStatsColor;
    const Case cases[] = {
        {"en", "999,999,999", "45", "Kills:</color> 1,234  |  @Damage:</color> 7  |  @Time:</color> 9999.99 s",
         "Wave 3 is coming!"},
        {"ru", "999\u00A0999\u00A0999", "45",
         "Убито:</color> 1\u00A0234  |  @Урон:</color> 7  |  @Время:</color> 9999,99 с", "Приближается волна 3!"},
        {"es", "999.999.999", "45", "Bajas:</color> 1.234  |  @Daño:</color> 7  |  @Tiempo:</color> 9999,99 s",
         "¡Se acerca la oleada 3!"},
    };
    engine::Log::setConsoleOutput(false);
    engine::Localization l10n;
    game::SpawnManager sm;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.language);
        l10n.changeLanguage(k.language);
        ASSERT_EQ(l10n.loadedLanguage(), k.language);
        EXPECT_EQ(game::texts::count(999999999), k.count);
        EXPECT_EQ(game::texts::count(45), k.small);
        std::string results = c + k.results;
        for (std::size_t at = results.find('@'); at != std::string::npos; at = results.find('@', at + c.size()))
            results.replace(at, 1, c);
        EXPECT_EQ(game::SpawnManager::ResultsLine(1234, 7, 9999.99), results);
        EXPECT_EQ(sm.WaveAnnouncement(3, false, false), k.wave);
        EXPECT_EQ(sm.WaveAnnouncement(3, true, false), l10n.T("The boss is coming!"));
        EXPECT_EQ(sm.WaveAnnouncement(3, false, true), l10n.T("The Last Wave!"));
    }
    // A small time keeps its two decimals: the figures do not jump in width as they count.
    EXPECT_EQ(game::SpawnManager::FormatSeconds(11), "11.00");
    EXPECT_EQ(game::SpawnManager::FormatSeconds(-0.001), "0.00");
    engine::Log::setConsoleOutput(true);
}

}  // namespace
