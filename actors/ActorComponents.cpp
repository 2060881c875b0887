/*
 * Binds the C++ actor types to the names that scene data uses for them. One function fetches the
 * shared registry and describes each type in a chained call: a data name, the base whose fields it
 * takes over, then pairs of field name and member pointer, and for some types named operations.
 * Bases are entered ahead of the types that name them: Heroes before Player, Enemy and Dron, Bonus
 * before its kinds, Weapon before the weapons. Counters and references that the actors fill in
 * while running are mostly left out, so a member that data must set needs its own entry here.
 */
#include "actors/ActorComponents.h"

#include "actors/AddScorePassive.h"
#include "actors/Armor.h"
#include "actors/Bonus.h"
#include "actors/BonusManager.h"
#include "actors/Controller.h"
#include "actors/Dive.h"
#include "actors/Dron.h"
#include "actors/DronBonus.h"
#include "actors/Enemy.h"
#include "actors/Events.h"
#include "actors/Health.h"
#include "actors/HitFeel.h"
#include "actors/Heroes.h"
#include "actors/Laser.h"
#include "actors/LookAt.h"
#include "actors/Movemet.h"
#include "actors/Ognemet.h"
#include "actors/Pickups.h"
#include "actors/Player.h"
#include "actors/Regeneration.h"
#include "actors/Shield.h"
#include "actors/SineSweep.h"
#include "actors/Standart.h"
#include "actors/Weapon.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"

namespace game {

void registerActorComponents() {
    auto& r = engine::Registry::get();
    // Pairs each text name with its enumerator. A new heroes value needs a pair here before data
    // can refer to it by name.
    r.enumeration<heroes>("heroes", {{"Null", heroes::Null},
                                     {"Player", heroes::Player},
                                     {"Enemy", heroes::Enemy},
                                     {"Dron", heroes::Dron}});

    // --- actors and health ---------------------------------------------------------
    r.component<Heroes>("Heroes")
        .field("collider", &Heroes::collider)
        .field("health", &Heroes::health)
        .field("speed", &Heroes::speed)
        .field("scaleMapCentre", &Heroes::scaleMapCentre)
        .field("scaleMapK", &Heroes::scaleMapK);
    // The data name and the C++ name part ways for "template": the word is reserved in C++, so the
    // member is template_. Damage and DestroyTimer do the same. The strings are the contract with
    // scene data, so a member can be renamed freely as long as its string stays.
    r.component<Health>("Health")
        .field("hero", &Health::hero)
        .field("sprite", &Health::sprite)
        .field("_health", &Health::_health)
        .field("template", &Health::template_)
        .field("Count", &Health::Count)
        .field("_maxhealth", &Health::_maxhealth)
        .field("ParentUIHealth", &Health::ParentUIHealth)
        .field("textHealth", &Health::textHealth)
        .field("lineHealth", &Health::lineHealth)
        .field("time", &Health::time)
        .field("hurtSound", &Health::hurtSound);
    // The two head sprite members go through asset with the kind "sprite" instead of field. The
    // fields listed under Heroes come in through base and are not repeated here.
    r.component<Player>("Player")
        .base<Heroes>()
        .field("head", &Player::head)
        .asset("spritesHead", &Player::spritesHead, "sprite")
        .asset("spritesHeadAttack", &Player::spritesHeadAttack, "sprite");
    // CooldownAttack is only a starting value, since Enemy::onCreate passes it through the
    // difficulty setting and overwrites it. Inset is subtracted from the half-size of the movement
    // box, so larger values pull the goals toward the centre. SetPoint is exposed as an operation
    // and draws a new roaming goal when invoked.
    r.component<Enemy>("Enemy")
        .base<Heroes>()
        .field("CooldownMovement", &Enemy::CooldownMovement)
        .field("CooldownAttack", &Enemy::CooldownAttack)
        .field("DurationAttack", &Enemy::DurationAttack)
        .field("start", &Enemy::start)
        .field("FlyDeath", &Enemy::FlyDeath)
        .field("Inset", &Enemy::Inset)
        .op("SetPoint", &Enemy::SetPoint);
    // Movement and defence patterns an enemy template adds beside its Enemy.
    r.component<SineSweep>("SineSweep")
        .field("enemy", &SineSweep::enemy)
        .field("Amplitude", &SineSweep::Amplitude)
        .field("Frequency", &SineSweep::Frequency)
        .field("Axis", &SineSweep::Axis);
    // Without enemy the component does nothing, as fixedUpdate returns at once. SpeedFactor
    // multiplies the enemy's own speed for the length of the dive: a speed of 2 with the default
    // 2.5 gives 5, and the old value is put back afterwards.
    r.component<Dive>("Dive")
        .field("enemy", &Dive::enemy)
        .field("Cooldown", &Dive::Cooldown)
        .field("Duration", &Dive::Duration)
        .field("SpeedFactor", &Dive::SpeedFactor);
    r.component<Shield>("Shield")
        .field("health", &Shield::health)
        .field("sprite", &Shield::sprite)
        .field("Duration", &Shield::Duration)
        .field("Cooldown", &Shield::Cooldown)
        .field("Strength", &Shield::Strength);
    // hero and transformEnemyAttack are absent because Attached and fixedUpdate set them at run
    // time. oldEnemyPos is authored despite its name: only its x is used, as the fixed point the
    // target's x is mirrored against.
    r.component<Dron>("Dron")
        .base<Heroes>()
        .field("oldEnemyPos", &Dron::oldEnemyPos)
        .field("CooldownMovement", &Dron::CooldownMovement)
        .field("lookAt", &Dron::lookAt)
        .field("CooldownAttack", &Dron::CooldownAttack)
        .field("DurationAttack", &Dron::DurationAttack)
        .op("SetPoint", &Dron::SetPoint);

    // --- movers --------------------------------------------------------------------
    r.component<Controller>("Controller")
        .field("rb2", &Controller::rb2)
        .field("scaleMap", &Controller::scaleMap)
        .field("centerMap", &Controller::centerMap);
    // A drone does not depend on an authored goal here: it hands its LookAt the enemy's transform
    // through SetTransformGoal when it picks a target.
    r.component<LookAt>("LookAt")
        .field("goal", &LookAt::goal)
        .field("Acceleration", &LookAt::Acceleration)
        .field("speed", &LookAt::speed)
        .field("time", &LookAt::time)
        .field("TransformGoal", &LookAt::TransformGoal);
    // "Active" is entered twice, once as a field for the authored starting value and once as an
    // operation that goes through SetActive. DestroyTimer keeps the two apart as "_active" and
    // "Active".
    r.component<Movemet>("Movemet")
        .field("velocity", &Movemet::velocity)
        .field("movUp", &Movemet::movUp)
        .field("rotation", &Movemet::rotation)
        .field("Active", &Movemet::Active)
        .op("Active", &Movemet::SetActive);

    // --- pickups and trigger helpers ---------------------------------------------------
    r.component<BonusObject>("BonusObject")
        .field("TemplateEffect", &BonusObject::TemplateEffect)
        .field("TemplateBonus", &BonusObject::TemplateBonus);
    r.component<AddHealth>("AddHealth")
        .field("TemplateEffect", &AddHealth::TemplateEffect)
        .field("health", &AddHealth::health);
    r.component<AddScore>("AddScore")
        .field("TemplateEffect", &AddScore::TemplateEffect)
        .field("ScoreMin", &AddScore::ScoreMin)
        .field("ScoreMax", &AddScore::ScoreMax);
    r.component<Damage>("Damage")
        .field("damage", &Damage::damage)
        .field("destroy", &Damage::destroy)
        .field("template", &Damage::template_);
    r.component<FlashEffect>("FlashEffect")
        .field("shakeSeconds", &FlashEffect::shakeSeconds)
        .field("shakePixels", &FlashEffect::shakePixels);
    r.component<DestroyTimer>("DestroyTimer")
        .field("_active", &DestroyTimer::_active)
        .field("template", &DestroyTimer::template_)
        .field("Timer", &DestroyTimer::Timer)
        .op("Active", &DestroyTimer::setActive);
    r.component<Events>("Events")
        .field("OnContactEnter", &Events::OnContactEnter)
        .field("OnContactStay", &Events::OnContactStay)
        .field("onRemoved", &Events::onRemoved)
        .field("onActivate", &Events::onActivate);

    // --- bonuses (the kinds register with base<Bonus>()) ------------------------------
    r.component<Bonus>("Bonus").field("Icon", &Bonus::Icon).field("Duration", &Bonus::Duration);
    // The list of running bonuses is not registered, because AddBonus fills it. The order of
    // bonusesImage matters: slot i shows bonus i, and bonuses beyond the last slot still run but
    // have no picture.
    r.component<BonusManager>("BonusManager")
        .field("uiBonuses", &BonusManager::uiBonuses)
        .field("player", &BonusManager::player)
        .field("bonusesImage", &BonusManager::bonusesImage);
    // Charges starts at 0 in the class and an armour with none left ends on its first update, so
    // data has to set it. Duration from Bonus has to be set as well, or the armour ends one update
    // later.
    r.component<Armor>("Armor").base<Bonus>().field("Charges", &Armor::Charges);
    // PassiveArmor is a percentage and the points given back are truncated: at 50, a loss of 7
    // returns 3, and a loss of 1 returns nothing.
    r.component<ArmorPassive>("ArmorPassive").base<Bonus>().field("PassiveArmor", &ArmorPassive::PassiveArmor);
    r.component<Regeneration>("Regeneration").base<Bonus>().field("Force", &Regeneration::Force);
    r.component<RegenerationPassive>("RegenerationPassive")
        .base<Bonus>()
        .field("Force", &RegenerationPassive::Force);
    // At the default rate of 0.2 a point is paid about every five seconds. The inherited Duration
    // does not end this bonus; the player's death does.
    r.component<AddScorePassive>("AddScorePassive")
        .base<Bonus>()
        .field("ScoreInSec", &AddScorePassive::ScoreInSec);
    // With Passive set, UpdateBonus returns before any time is counted, so Duration has no effect.
    r.component<DronBonus>("DronBonus")
        .base<Bonus>()
        .field("Passive", &DronBonus::Passive)
        .field("TemplateDron", &DronBonus::TemplateDron);

    // --- weapons -------------------------------------------------------------------
    r.component<Weapon>("Weapon").field("hero", &Weapon::hero);
    // A nested struct is entered through record, under a name prefixed with its owner. The prefix
    // keeps apart structs that share a name, such as the LaserStruct of Laser and that of
    // Lighting.
    r.record<Standart::StandartStruct>("Standart.StandartStruct")
        .field("Cooldown", &Standart::StandartStruct::Cooldown)
        .field("posAttack", &Standart::StandartStruct::posAttack)
        .field("animator", &Standart::StandartStruct::animator);
    // Template is set once for the whole component, while the cooldown, attack position and
    // animator belong to each StandartStruct.
    r.component<Standart>("Standart")
        .base<Weapon>()
        .field("Template", &Standart::Template)
        .field("audioSource", &Standart::audioSource)
        .field("weaponStructs", &Standart::weaponStructs);
    r.record<Laser::LaserStruct>("Laser.LaserStruct")
        .field("Cooldown", &Laser::LaserStruct::Cooldown)
        .field("animator", &Laser::LaserStruct::animator)
        .field("DurationRay", &Laser::LaserStruct::DurationRay)
        .field("DamageRay", &Laser::LaserStruct::DamageRay)
        .field("layerMask", &Laser::LaserStruct::layerMask);
    r.component<Laser>("Laser")
        .base<Weapon>()
        .field("audioSource", &Laser::audioSource)
        .field("weaponStructs", &Laser::weaponStructs);
    // This repeats the field names of Laser.LaserStruct but is a separate entry, so a field added
    // to one has to be added to the other by hand.
    r.record<Lighting::LaserStruct>("Lighting.LaserStruct")
        .field("Cooldown", &Lighting::LaserStruct::Cooldown)
        .field("animator", &Lighting::LaserStruct::animator)
        .field("DurationRay", &Lighting::LaserStruct::DurationRay)
        .field("DamageRay", &Lighting::LaserStruct::DamageRay)
        .field("layerMask", &Lighting::LaserStruct::layerMask);
    r.component<Lighting>("Lighting")
        .base<Weapon>()
        .field("audioSource", &Lighting::audioSource)
        .field("weaponStructs", &Lighting::weaponStructs);
    r.record<Ognemet::OgnemetStruct>("Ognemet.OgnemetStruct")
        .field("particleSystem", &Ognemet::OgnemetStruct::particleSystem)
        .field("animator", &Ognemet::OgnemetStruct::animator);
    // Cooldown sits on the component here, unlike in the other weapons, where each record carries
    // its own.
    r.component<Ognemet>("Ognemet")
        .base<Weapon>()
        .field("Template", &Ognemet::Template)
        .field("Cooldown", &Ognemet::Cooldown)
        .field("CooldownParticle", &Ognemet::CooldownParticle)
        .field("audioSource", &Ognemet::audioSource)
        .field("weaponStructs", &Ognemet::weaponStructs);
}

}  // namespace game
