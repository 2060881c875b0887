#pragma once
// Seasonal decoration: shows or hides its scene object by the season the game
// manager chose (the player's choice in the settings, the `season` setting, or the
// date): in the start hook, and again whenever the player picks another season.
#include "core/Types.h"
#include "engine/core/Component.h"

namespace game {

class SeasonAtive : public engine::Component {
public:
    // --- authored ------------------------------------------------------------------
    Season season = Season::Winter;  // the season this object is tied to
    bool active = true;              // true: shown only in that season; false: hidden only in it

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    // Whether an object tied to `tied` with this `active` is shown in season `now`.
    static bool shownIn(Season now, Season tied, bool active) { return active == (now == tied); }
    // The running game's season; summer without a game manager (a scene opened on its own).
    static Season currentSeason();

private:
    void onSeasonChanged(Season now);
    bool listening_ = false;
};

}  // namespace game
