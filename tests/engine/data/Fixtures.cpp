/*
 * Declares to the registry the component, record and enumeration types that the tests write in
 * JSON, and a loader for clip assets. Files can name these types once registerFixtures() has run.
 * The creation hooks then append a line each to one shared journal, whose order the tests compare.
 */
#include "Fixtures.h"

#include <stdexcept>

#include "engine/core/Assets.h"

namespace fixture {

// One journal serves the whole process and nothing here empties it, so a test must clear it before
// it compares only later calls.
Journal& journal() {
    static Journal j;
    return j;
}

void Gun::onCreate() {
    // A creation hook sees every authored value and reference already in place.
    journal().lines.push_back(object().name + ".create ammo=" + std::to_string(ammo) +
                              " muzzle=" + (muzzle ? muzzle->name : std::string("none")));
}

// The reference is tested before use, so an unset gun prints "none".
void Trigger::onCreate() {
    journal().lines.push_back(object().name + ".trigger-create gun=" + (gun ? gun->object().name : std::string("none")));
}

void registerFixtures() {
    Assets::registerLoader("clip", [](const std::string& name, std::string& why) -> std::shared_ptr<void> {
        // This check has to precede the prefix test, which would otherwise report "damaged" as a
        // missing clip.
        if (name == "damaged") throw std::runtime_error("the clip file is damaged");
        // rfind with position 0 matches only at the start: "ok-bang" gives 0, "bang-ok" gives
        // npos.
        if (name.rfind("ok", 0) != 0) {
            why = "no such clip";
            return nullptr;
        }
        return std::make_shared<Clip>(Clip{name});
    });
    auto& r = Registry::get();
    r.enumeration<Kind>("Kind", {{"Central", Kind::Central}, {"Lateral", Kind::Lateral}, {"Extreme", Kind::Extreme}});
    // "spawned" is not registered, so it keeps its 7 whatever a file gives for the wave.
    r.record<Wave>("Fixture.Wave")
        .field("enemies", &Wave::enemies)
        .field("budget", &Wave::budget)
        .field("cooldown", &Wave::cooldown)
        .field("onEnd", &Wave::onEnd);
    r.record<Level>("Fixture.Level").field("waves", &Level::waves).field("maxEnemy", &Level::maxEnemy);
    // The order of these calls is the key order of the canonical layout, so moving one changes
    // expected texts.
    r.component<Gun>("Gun")
        .field("ammo", &Gun::ammo)
        .field("cooldown", &Gun::cooldown)
        .field("label", &Gun::label)
        .field("armed", &Gun::armed)
        .field("offset", &Gun::offset)
        .field("aim", &Gun::aim)
        .field("tint", &Gun::tint)
        .field("kind", &Gun::kind)
        .field("levels", &Gun::levels)
        .field("shot", &Gun::shot)
        .field("muzzle", &Gun::muzzle)
        .field("clip", &Gun::clip)
        .asset("clips", &Gun::clips, "clip")
        .op("Fire", &Gun::fire)
        .op("SetAmmo", &Gun::setAmmo)
        .op("SetLabel", &Gun::setLabel)
        .op("SetArmed", &Gun::setArmed)
        .op("SetCooldown", &Gun::setCooldown)
        .op("Level", &Gun::level);
    r.component<Trigger>("Trigger")
        .field("onActivate", &Trigger::onActivate)
        .field("onLevel", &Trigger::onLevel)
        .field("onGun", &Trigger::onGun)
        .field("onText", &Trigger::onText)
        .field("onCount", &Trigger::onCount)
        .field("gun", &Trigger::gun)
        .field("targets", &Trigger::targets)
        .field("level", &Trigger::level);
    r.component<Hit>("Hit")
        .op("HitBy", &Hit::hitBy)
        .op("HitMaybe", &Hit::hitMaybe)
        .op("Touch", &Hit::touch)
        .op("Count", &Hit::count);
    r.component<AbstractBase>("AbstractBase").field("shared", &AbstractBase::shared).op("Poke", &AbstractBase::poke);
    // Through base, an operation bound to "AbstractBase" also finds a Derived component.
    r.component<Derived>("Derived").base<AbstractBase>().field("own", &Derived::own);
}

}  // namespace fixture
