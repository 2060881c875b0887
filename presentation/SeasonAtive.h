#pragma once
// Seasonal decoration: shows or hides its scene object by the season the game
// manager chose at start (the date, or the player's `season` setting). Decided
// once, in the start hook.
#include "core/Types.h"
#include "engine/core/Component.h"

namespace game {

class SeasonAtive : public engine::Component {
public:
    // --- authored ------------------------------------------------------------------
    Season season = Season::Winter;  // the season this object is tied to
    bool active = true;              // true: shown only in that season; false: hidden only in it

    void onStart() override;

    // Whether an object tied to `tied` with this `active` is shown in season `now`.
    static bool shownIn(Season now, Season tied, bool active) { return active == (now == tied); }
    // The running game's season; summer without a game manager (a scene opened on its own).
    static Season currentSeason();
};

}  // namespace game
