/*
 * Builds the battle's units from a table of tuning values. A lookup by kind finds the row and
 * pairs it with the kind's clips in a template; when the template runs on a fresh root object, it
 * adds the components, the child objects and, for gunners, the gun setup. Soldiers and zombies go
 * through the same steps, with the side deciding layer, sensor target and bar colour. The unit
 * controller is added first and the later parts are wired to it, so the order of the build
 * matters.
 */
#include "content/UnitTemplates.h"

#include <string>

#include "battle/MeleeWeaponController.h"
#include "battle/TK_HB_Healthbar.h"
#include "battle/HealthbarAnchor.h"
#include "battle/TK_HB_Unit_Health.h"
#include "battle/TK_ProjectileMain.h"
#include "battle/UnitController.h"
#include "content/UnitClips.h"
#include "content/WeaponTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/sensor/RangeSensor.h"
#include "state/Constants.h"

namespace content {

namespace {

using namespace com::FarrowTK;

enum class Gun { None, HandGun, MachineGun, RailGun, Bazooka };

// One row per unit kind: the numbers to tune. Soldiers' hit points, attack and ammunition are the
// level-1 values; in battle they come from the player's upgrades (the unit's first frame).
// Zombie numbers make the first world's curve: "1_1" falls to two foot soldiers, the free
// Tonberry of "1_3" (999 hit points there) to the five foot soldiers the coins buy by then: it
// walks, never runs, and hits softly and slowly. Grunt hit points of 30 and 40 take six and eight
// blows of a plain foot soldier but three and four of one with attack level 2, which is what makes
// "1_BOSS" (52 zombies and two Snappers) a stage for upgraded soldiers (tools/balance_table.py).
struct UnitRow {
    // Key of the lookup in unitTemplate, which takes the first match, so a second row of the same
    // kind in kUnitRows would never be used. It also selects the controller class for the commoner
    // boss.
    UnitList kind;
    const char* name;
    // Only Player means soldier; Enemy and Boss both land on the enemy layer and look for
    // soldiers. Boss also widens the health bar.
    UnitType side;
    EnemyType style;
    int hp;
    int attackMelee;
    // The gunners' rows give 2 for melee beside their range attack, because they still strike when
    // touched. Kinds without a gun have 0 for both range attack and ammunition.
    int attackRange;
    int ammo;
    float speedRunning;  // chase speed (kinds without a run clip walk at speed 1)
    float sensorRange;
    float bodyRadius;  // trigger volume; touching volumes start a melee
    // Must be None or have a row in kGunRows; otherwise the unit gets no muzzle and no bullet.
    Gun gun;
    const char* figure;  // what the renderer draws
    float red, green, blue;
};

// clang-format off
constexpr UnitRow kUnitRows[] = {
//   kind                              name                       side             style                  hp   melee range ammo  run   sensor body   gun              figure                  colour
    {UnitList::StickFootSoldier,       "StickFootSoldier",        UnitType::Player, EnemyType::Melee,
        Constants::AMOUNT_STICKFOOTSOLDIERS_HP_BASE_LEVEL, Constants::AMOUNT_STICKFOOTSOLDIERS_ATTACK_BASE_LEVEL, 0, 0,
                                                                                                              5.0f, 4.0f, 0.35f, Gun::None,       "StickSoldier",          0.2f, 0.4f, 0.9f},
    {UnitList::StickHandGun,           "StickHandGun",            UnitType::Player, EnemyType::Range,
        Constants::AMOUNT_STICKHANDGUN_HP_BASE_LEVEL, 2, Constants::AMOUNT_STICKHANDGUN_ATTACK_BASE_LEVEL,
        Constants::AMOUNT_STICKHANDGUN_AMMO_BASE_LEVEL,                                                       5.0f, 8.0f, 0.35f, Gun::HandGun,    "StickSoldierHandGun",   0.2f, 0.6f, 0.9f},
    {UnitList::StickMachineGun,        "StickMachineGun",         UnitType::Player, EnemyType::Range,
        Constants::AMOUNT_STICKMACHINEGUN_HP_BASE_LEVEL, 2, Constants::AMOUNT_STICKMACHINEGUN_ATTACK_BASE_LEVEL,
        Constants::AMOUNT_STICKMACHINEGUN_AMMO_BASE_LEVEL,                                                    5.0f, 7.0f, 0.35f, Gun::MachineGun, "StickSoldierMachineGun",0.1f, 0.3f, 0.7f},
    {UnitList::StickGatlingGun,        "StickRailGun",            UnitType::Player, EnemyType::Range,
        Constants::AMOUNT_STICKRAILGUN_HP_BASE_LEVEL, 2, Constants::AMOUNT_STICKRAILGUN_ATTACK_BASE_LEVEL,
        Constants::AMOUNT_STICKRAILGUN_AMMO_BASE_LEVEL,                                                       5.0f, 9.0f, 0.35f, Gun::RailGun,    "StickSoldierRailGun",   0.3f, 0.3f, 0.9f},
    {UnitList::StickBazooka,           "StickBazooka",            UnitType::Player, EnemyType::Range,
        Constants::AMOUNT_STICKBAZOOKA_HP_BASE_LEVEL, 2, Constants::AMOUNT_STICKBAZOOKA_ATTACK_BASE_LEVEL,
        Constants::AMOUNT_STICKBAZOOKA_AMMO_BASE_LEVEL,                                                       5.0f, 8.0f, 0.35f, Gun::Bazooka,    "StickSoldierBazooka",   0.2f, 0.2f, 0.6f},
    {UnitList::ZombieFootSoldier,      "ZombieFootSoldier",       UnitType::Enemy,  EnemyType::Melee,      30,   3,   0,   0,  3.5f, 3.5f, 0.35f, Gun::None,       "Zombie",                0.4f, 0.6f, 0.3f},
    {UnitList::ZombieFootSoldierWeapon,"ZombieFootSoldierWeapon", UnitType::Enemy,  EnemyType::Weapon,     30,   4,   0,   0,  3.5f, 3.5f, 0.35f, Gun::None,       "ZombieWeapon",          0.5f, 0.5f, 0.3f},
    {UnitList::ZombieJumperSoldier,    "ZombieJumperSoldier",     UnitType::Enemy,  EnemyType::Jumper,     40,   5,   0,   0,  4.0f, 5.0f, 0.35f, Gun::None,       "ZombieJumper",          0.6f, 0.5f, 0.4f},
    {UnitList::ZombieTankSoldier,      "ZombieTankSoldier",       UnitType::Enemy,  EnemyType::Tank,       40,   3,   0,   0,  5.0f, 3.5f, 0.35f, Gun::None,       "ZombieTank",            0.3f, 0.4f, 0.5f},
    {UnitList::ZombieBossSnapper,      "ZombieBossSnapper",       UnitType::Boss,   EnemyType::Melee,     140,   8,   0,   0,  3.0f, 5.0f, 0.40f, Gun::None,       "BossSnapper",           0.7f, 0.3f, 0.2f},
    {UnitList::ZombieDog,              "ZombieDog",               UnitType::Enemy,  EnemyType::Melee,      30,   4,   0,   0,  6.0f, 5.0f, 0.35f, Gun::None,       "Dog",                   0.5f, 0.4f, 0.3f},
    {UnitList::ZombieDogGold,          "ZombieDogGold",           UnitType::Enemy,  EnemyType::Melee,      50,   6,   0,   0,  6.5f, 5.0f, 0.35f, Gun::None,       "DogGold",               0.9f, 0.7f, 0.2f},
    {UnitList::ZombieHound,            "ZombieHound",             UnitType::Enemy,  EnemyType::Melee,      60,   7,   0,   0,  6.0f, 5.0f, 0.35f, Gun::None,       "Hound",                 0.5f, 0.3f, 0.3f},
    {UnitList::ZombieHoundBlack,       "ZombieHoundBlack",        UnitType::Enemy,  EnemyType::Melee,      80,   9,   0,   0,  6.5f, 5.0f, 0.35f, Gun::None,       "HoundBlack",            0.1f, 0.1f, 0.1f},
    {UnitList::ZombieBossWolf,         "ZombieBossWolf",          UnitType::Boss,   EnemyType::Melee,     500,  14,   0,   0,  6.0f, 6.0f, 0.40f, Gun::None,       "BossWolf",              0.4f, 0.4f, 0.5f},
    {UnitList::ZombieBossCommoner,     "ZombieBossCommoner",      UnitType::Boss,   EnemyType::Melee,     350,  12,   0,   0,  3.5f, 5.0f, 0.40f, Gun::None,       "BossCommoner",          0.6f, 0.4f, 0.6f},
    {UnitList::ZombieTonberry,         "ZombieTonberry",          UnitType::Enemy,  EnemyType::OneShotKill,999,  4,   0,   0,  1.0f, 4.0f, 0.40f, Gun::None,       "Tonberry",              0.3f, 0.6f, 0.5f},
};
// The hoodie zombie: a foot-soldier kind, quicker and harder-hitting than the plain one.
constexpr UnitRow kHoodieRow =
    {UnitList::ZombieFootSoldier,      "ZombieHoodieSoldier",     UnitType::Enemy,  EnemyType::Melee,      30,   4,   0,   0,  4.5f, 4.0f, 0.35f, Gun::None,       "ZombieHoodie",          0.3f, 0.3f, 0.4f};
// clang-format on

// Shared by every kind.
constexpr float kAgentWalkSpeed = 1.0f;
constexpr float kAgentRadius = 0.3f;
constexpr float kAgentAngularSpeed = 360.0f;
constexpr float kSensorPulse = 0.25f;
constexpr float kFigureHeight = 1.8f;
// The melee weapon's trigger: a box in front of the unit reaching 0.2 to 0.8 ahead.
const engine::Vec3 kWeaponSize(0.5f, 1.0f, 0.6f);
// With the size above, the box spans heights 0.4 to 1.4 and 0.25 to each side, so the hit effect
// point at height 1.1 and 0.5 ahead lies inside it.
const engine::Vec3 kWeaponCenter(0.0f, 0.9f, 0.5f);
// Forward of the unit's own trigger: 0.6 is more than the gunners' body radius of 0.35 plus the
// bullet radius of 0.08, so a bullet does not start out overlapping the shooter.
const engine::Vec3 kMuzzle(0.1f, 1.2f, 0.6f);
const engine::Vec3 kShellPort(0.15f, 1.25f, 0.3f);
const engine::Vec3 kMeleeHitPoint(0.0f, 1.1f, 0.5f);
// 0.4 above the figure height of 1.8, which leaves a gap between head and bar.
const engine::Vec3 kHealthbarPoint(0.0f, 2.2f, 0.0f);

// Pushes of one physics step on a 0.05 bullet: 30 gives ~10 units a second.
struct GunRow {
    Gun gun;
    const char* name;
    // Speed grows in proportion to the push, so by the ratio above the rail gun's 40 to 45 gives
    // about 13 to 15 units a second and the bazooka's 24 to 27 about 8 to 9. A change to the
    // bullet's mass shifts all of these.
    float pushMin, pushMax;
    bool minorJitter;
    bool spin;
};
// Gun::None has no row on purpose of the lookup: addGun finds nothing for it and leaves the unit
// without gun locators.
constexpr GunRow kGunRows[] = {
    {Gun::HandGun, "HandGun", 27.0f, 33.0f, false, false},
    {Gun::MachineGun, "MachineGun", 27.0f, 33.0f, true, false},
    {Gun::RailGun, "RailGun", 40.0f, 45.0f, false, false},
    {Gun::Bazooka, "Bazooka", 24.0f, 27.0f, false, true},
};

// The position is local to the parent, so the child moves and turns with it; without one it sits
// at the parent's origin.
engine::GameObject& child(engine::GameObject& parent, const char* name, const engine::Vec3& at = engine::Vec3(0.0f)) {
    engine::GameObject* object = parent.engine().createObject(name, &parent);
    object->transform().setLocalPosition(at);
    return *object;
}

// Hands over shared pointers, so all units of a family play the same clip objects. Null entries
// are passed on as they are: a Tonberry ends up with a null animationRun and a null
// animationRangeAttack.
void setClips(UnitController& unit, const UnitClips& clips) {
    // Only stored here; the Animator that buildUnit adds begins with the pre-start controller.
    unit.unitMainAnimController = clips.mainController;
    unit.animationInitial = clips.initial;
    unit.animationWalkRun = clips.walk;
    unit.animationStop = clips.stop;
    unit.animationMeleeAttack = clips.meleeAttack;
    unit.animationRangeAttack = clips.rangeAttack;
    unit.animationRangeReload = clips.rangeReload;
    unit.animationIdles.assign(clips.idles.begin(), clips.idles.end());
    unit.animationGetHit = clips.getHit;
    unit.animationDeaths.assign(clips.deaths.begin(), clips.deaths.end());
    unit.animationDeathBlownAway = clips.deathBlownAway;
    unit.animationHappy = clips.happy;
    unit.animationSpotAndScream = clips.spotAndScream;
    unit.animationRun = clips.run;
    unit.animationJumpAtEnemy = clips.jumpAtEnemy;
}

// Fills in a projectile component that is already on the root. All guns share the same bullet,
// pellet, flash and shell templates and differ only in name, push range, jitter and spin.
void addGun(engine::GameObject& root, TK_ProjectileMain& gun, Gun kind) {
    const GunRow* row = nullptr;
    for (const GunRow& each : kGunRows) {
        if (each.gun == kind) row = &each;
    }
    // Zombies and the foot soldier leave here, so their bombList stays empty and no locator
    // children are made.
    if (!row) return;
    gun.spawnLocator = &child(root, "GunMuzzle", kMuzzle).transform();
    gun.spawnLocatorMuzzleFlare = gun.spawnLocator;  // the flash shows where the bullet leaves
    gun.shellLocator = &child(root, "GunShellPort", kShellPort).transform();
    TK_ProjectileMain::tk_projectile bullet;
    bullet.name = row->name;
    bullet.pellet = pelletTemplate();
    bullet.bullet = bulletTemplate();
    bullet.muzzleflare = muzzleFlashTemplate();
    bullet.min = row->pushMin;
    bullet.max = row->pushMax;
    bullet.shell = bulletShellTemplate();
    bullet.hasShells = true;
    // The list gets this single entry; bullet is moved from and must not be read afterwards.
    gun.bombList.push_back(std::move(bullet));
    gun.MinorRotate = row->minorJitter;
    gun.Torque = row->spin;
    // The torque range is set for every gun, though only the bazooka's row turns Torque on.
    gun.Tor_min = 1.0f;
    gun.Tor_max = 3.0f;
}

void buildUnit(engine::GameObject& root, const UnitRow& row, const UnitClips& clips) {
    // Bosses count as not soldiers, so every choice below treats them like ordinary zombies.
    const bool soldier = row.side == UnitType::Player;
    root.setTag("AI");
    root.setLayer(soldier ? Constants::LAYER_PLAYERUNITS : Constants::LAYER_ENEMYUNITS);

    // The unit first: its first frame sets a soldier's upgraded hit points before the health
    // model copies them.
    UnitController* unit = row.kind == UnitList::ZombieBossCommoner
                               ? root.addComponent<UnitController_ZombieBossCommoner>()
                               : root.addComponent<UnitController>();
    // These are the row's starting values; a soldier's hit points are replaced by the upgraded
    // ones in its first frame, a zombie's come from the table.
    unit->unitType = row.side;
    unit->unitSpecific = row.kind;
    unit->enemyType = row.style;
    unit->hp = row.hp;
    unit->attackPointsMelee = row.attackMelee;
    unit->attackPointsRange = row.attackRange;
    unit->noBulletsRange = row.ammo;
    unit->speedRunning = row.speedRunning;
    setClips(*unit, clips);

    // Every unit gets this component, zombies included; the pointer is kept for addGun at the end.
    auto* gun = root.addComponent<TK_ProjectileMain>();
    root.addComponent<TK_HB_Unit_Health>();
    auto* bar = root.addComponent<TK_HB_Healthbar>();
    bar->barColor = soldier ? Color32{60, 200, 80, 255} : Color32{220, 50, 40, 255};
    // Tonberry is named separately because its side is Enemy, so the boss test alone would give
    // its 999 hit points a bar of normal width.
    if (row.side == UnitType::Boss || row.kind == UnitList::ZombieTonberry) bar->healthbarWidthScale = 1.5f;

    auto* agent = root.addComponent<engine::NavMeshAgent>();
    // The agent starts at walking speed for every kind; the row's chase speed is held by the unit
    // controller instead.
    agent->speed = kAgentWalkSpeed;
    agent->acceleration = Constants::AGENT_ORIGINAL_ACCELERATION;
    agent->angularSpeed = kAgentAngularSpeed;
    agent->radius = kAgentRadius;
    agent->height = kFigureHeight;
    // The unit is created in its pre-start pose; the main controller was handed to it in setClips
    // for the later swap.
    root.addComponent<engine::Animator>(clips.preStartController);
    root.addComponent<engine::Rigidbody>(1.0f, true);
    root.addComponent<engine::SphereCollider>(row.bodyRadius, true);

    auto& sensorObject = child(root, "Sensor");
    auto* sensor = sensorObject.addComponent<engine::RangeSensor>();
    sensor->sensorRange = row.sensorRange;
    // The sensor looks only at the opposite side's layer, so a unit does not pick its own comrades
    // or itself as a target.
    sensor->detectsOnLayers =
        engine::PhysicsLayers::bit(soldier ? Constants::LAYER_ENEMYUNITS : Constants::LAYER_PLAYERUNITS);
    sensor->setPulseMode(engine::RangeSensor::PulseMode::FixedInterval);
    sensor->setPulseInterval(kSensorPulse);
    // The callback holds a Ref instead of a raw pointer and tests it on each detection, so a
    // sensor that reports after the unit is gone does nothing.
    engine::Ref<UnitController> owner(unit);
    sensor->onDetected = [owner](engine::GameObject* detected, engine::RangeSensor* from) {
        if (UnitController* u = owner.get()) u->attackTarget(detected, from);
    };
    unit->_sensor = sensor;

    // Everyone carries a weapon: gunners turn to melee when touched.
    auto& weapon = child(root, "MeleeWeapon");
    weapon.setLayer(engine::PhysicsLayers::kIgnoreRaycast);  // layer 2: weapons never touch each other
    weapon.addComponent<engine::BoxCollider>(kWeaponSize, true, kWeaponCenter);
    // The weapon lies on a child object, so it needs this link back to the unit it belongs to.
    weapon.addComponent<MeleeWeaponController>()->_unitController = unit;
    // Switched off only after its collider and controller are in place, so the unit starts with no
    // live weapon trigger; the pointer stored below still reaches the inactive object.
    weapon.setActive(false);
    unit->holderMeleeWeapon = &weapon;

    unit->meleeHitEffectLocator = &child(root, "MeleeHitFXLocator", kMeleeHitPoint).transform();
    child(root, "HealthbarAnchor", kHealthbarPoint).addComponent<HealthbarAnchor>();
    auto* body = child(root, "Body").addComponent<engine::SkinnedMeshRenderer>(row.figure);
    body->material().color = engine::Color(row.red, row.green, row.blue, 1.0f);

    // Comes last and works on the component added earlier; for Gun::None it changes nothing.
    addGun(root, *gun, row.gun);
}

// The template may run long after this call and many times, so the row is captured by value. The
// clips are captured by pointer, which holds only for sets with the lifetime of the static map; a
// local UnitClips passed here would leave it dangling.
engine::Template templateOf(const UnitRow& row, const UnitClips& clips) {
    const UnitRow copy = row;
    const UnitClips* shared = &clips;  // built once, lives for the run
    return {std::string("Unit_") + row.name,
            [copy, shared](engine::GameObject& root) { buildUnit(root, copy, *shared); }};
}

}  // namespace

// A linear search is enough for so short a table. The first call also builds the clips of all
// families, since unitClips fills its whole map at once.
engine::Template unitTemplate(UnitList kind) {
    for (const UnitRow& row : kUnitRows) {
        if (row.kind == kind) return templateOf(row, unitClips(kind));
    }
    // A kind without a row yields an empty template, not an exception.
    return {};
}

// Needs its own function because its row has the same kind as the plain foot soldier, so a lookup
// by kind could never reach it.
engine::Template hoodieZombieTemplate() { return templateOf(kHoodieRow, hoodieZombieClips()); }

}  // namespace content
