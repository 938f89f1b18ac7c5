/*
 * Turns a table of timings into the clips and animator controllers of every unit family, built
 * together on the first request and kept for the rest of the run. A request maps the unit kind to
 * a family name, and that name finds the finished set in a map. A positive length becomes a clip
 * with its events at the table's times; a zero length becomes a null pointer, which users of the
 * set must expect. Kinds of one family share the very same clip and controller objects.
 */
#include "content/UnitClips.h"

#include <map>
#include <string>

namespace content {

namespace {

using com::FarrowTK::UnitList;

// Shot events of the range clips.
enum class Shot { None, HandGun, MachineGun };

// One row per clip family, seconds. A 0 length means the family has no such clip. Melee clips
// strike (TKAttackEvent) at `strike` and end (TKAttackEndedEvent) at their length; range clips
// fire `shots` shot events from `firstShot`, `shotGap` apart, and end (TKAttackRangeEndedEvent)
// at their length; reload, get-hit, scream and leap clips send their end event at their length.
struct ClipRow {
    const char* family;
    // Walk and stop must be positive in every row, because buildClips dereferences both clips for
    // their names. Run may be 0, as for ZombieTank and Tonberry.
    float walk, run, stop;
    float melee, strike;
    Shot shot;
    // The last shot falls at firstShot + (shots - 1) * shotGap and has to stay within range: for
    // MachineGunner 0.2 + 2 * 0.2 = 0.6, inside a clip of 1.0.
    int shots;
    float range, firstShot, shotGap, reload;
    // The death length serves both numbered death clips and the blown-away one. The gunners and
    // Soldier have scream 0, so their spotAndScream is null, and only ZombieJumper has a leap.
    float getHit, death, happy, scream, leap;
};

// clang-format off
constexpr ClipRow kClipRows[] = {
//   family          walk  run   stop  melee strike shot             n  range 1st   gap   reload getHit death happy scream leap
    {"Soldier",      1.0f, 0.6f, 0.5f, 0.8f, 0.35f, Shot::None,       0, 0.0f, 0.0f, 0.0f, 0.0f, 0.6f,  1.2f, 1.0f, 0.0f,  0.0f},
    {"HandGunner",   1.0f, 0.6f, 0.5f, 0.8f, 0.35f, Shot::HandGun,    1, 0.7f, 0.25f,0.0f, 2.0f, 0.6f,  1.2f, 1.0f, 0.0f,  0.0f},
    {"MachineGunner",1.0f, 0.6f, 0.5f, 0.8f, 0.35f, Shot::MachineGun, 3, 1.0f, 0.2f, 0.2f, 1.4f, 0.6f,  1.2f, 1.0f, 0.0f,  0.0f},
    {"RailGunner",   1.0f, 0.6f, 0.5f, 0.8f, 0.35f, Shot::HandGun,    1, 1.2f, 0.5f, 0.0f, 1.5f, 0.6f,  1.2f, 1.0f, 0.0f,  0.0f},
    {"Bazooka",      1.0f, 0.6f, 0.5f, 0.8f, 0.35f, Shot::HandGun,    1, 1.3f, 0.6f, 0.0f, 1.5f, 0.6f,  1.2f, 1.0f, 0.0f,  0.0f},
    {"Zombie",       1.2f, 0.8f, 0.6f, 1.0f, 0.5f,  Shot::None,       0, 0.0f, 0.0f, 0.0f, 0.0f, 0.6f,  1.3f, 1.0f, 1.2f,  0.0f},
    {"ZombieWeapon", 1.2f, 0.8f, 0.6f, 1.1f, 0.55f, Shot::None,       0, 0.0f, 0.0f, 0.0f, 0.0f, 0.6f,  1.3f, 1.0f, 1.2f,  0.0f},
    {"ZombieTank",   1.4f, 0.0f, 0.6f, 1.2f, 0.6f,  Shot::None,       0, 0.0f, 0.0f, 0.0f, 0.0f, 0.7f,  1.5f, 1.0f, 1.4f,  0.0f},
    {"ZombieJumper", 1.2f, 0.8f, 0.6f, 0.9f, 0.45f, Shot::None,       0, 0.0f, 0.0f, 0.0f, 0.0f, 0.6f,  1.3f, 1.0f, 1.0f,  0.8f},
    {"Dog",          0.8f, 0.5f, 0.5f, 0.7f, 0.3f,  Shot::None,       0, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f,  1.0f, 1.0f, 0.9f,  0.0f},
    {"Hound",        0.8f, 0.5f, 0.5f, 0.8f, 0.35f, Shot::None,       0, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f,  1.0f, 1.0f, 0.9f,  0.0f},
    {"Snapper",      1.4f, 1.0f, 0.7f, 1.3f, 0.65f, Shot::None,       0, 0.0f, 0.0f, 0.0f, 0.0f, 0.8f,  1.5f, 1.0f, 1.5f,  0.0f},
    {"Wolf",         1.0f, 0.6f, 0.6f, 1.0f, 0.45f, Shot::None,       0, 0.0f, 0.0f, 0.0f, 0.0f, 0.7f,  1.4f, 1.0f, 1.3f,  0.0f},
    {"Commoner",     1.3f, 0.9f, 0.6f, 1.2f, 0.6f,  Shot::None,       0, 0.0f, 0.0f, 0.0f, 0.0f, 0.7f,  1.4f, 1.0f, 1.4f,  0.0f},
    {"Tonberry",     1.5f, 0.0f, 0.8f, 1.5f, 0.9f,  Shot::None,       0, 0.0f, 0.0f, 0.0f, 0.0f, 0.8f,  1.5f, 1.0f, 1.5f,  0.0f},
};
// clang-format on

constexpr float kPreStartLength = 1.0f;
constexpr float kIdleLength = 1.2f;
constexpr int kIdleClips = 2;
constexpr int kDeathClips = 2;

// Each name returned here must match a family in kClipRows exactly, or the lookup in clipsOfFamily
// throws.
const char* familyOf(UnitList kind) {
    switch (kind) {
        case UnitList::StickFootSoldier: return "Soldier";
        case UnitList::StickHandGun: return "HandGunner";
        case UnitList::StickMachineGun: return "MachineGunner";
        case UnitList::StickGatlingGun: return "RailGunner";
        case UnitList::StickBazooka: return "Bazooka";
        case UnitList::ZombieFootSoldier: return "Zombie";
        case UnitList::ZombieFootSoldierWeapon: return "ZombieWeapon";
        case UnitList::ZombieJumperSoldier: return "ZombieJumper";
        case UnitList::ZombieTankSoldier: return "ZombieTank";
        case UnitList::ZombieBossSnapper: return "Snapper";
        case UnitList::ZombieDog:
        case UnitList::ZombieDogGold: return "Dog";
        case UnitList::ZombieHound:
        case UnitList::ZombieHoundBlack: return "Hound";
        case UnitList::ZombieBossWolf: return "Wolf";
        case UnitList::ZombieBossCommoner: return "Commoner";
        case UnitList::ZombieTonberry: return "Tonberry";
    }
    // A value outside the cases above gets the plain zombie's clips instead of failing the lookup.
    return "Zombie";
}

// Joins family and role into the clip name, so "Dog" and "Walk" give "Dog_Walk". The controllers
// find their states by this name, so roles must differ within a family.
ClipPtr clip(const std::string& family, const char* role, float length, bool loop,
             std::vector<engine::AnimationEvent> events = {}) {
    if (length <= 0.0f) return nullptr;
    return std::make_shared<engine::AnimationClip>(family + "_" + role, length, loop, std::move(events));
}

UnitClips buildClips(const ClipRow& row) {
    const std::string family = row.family;
    UnitClips c;
    c.initial = clip(family, "PreStartIdle", kPreStartLength, true);
    c.walk = clip(family, "Walk", row.walk, true);
    c.run = clip(family, "Run", row.run, true);
    c.stop = clip(family, "Stop", row.stop, true);
    c.meleeAttack = clip(family, "MeleeAttack", row.melee, false,
                         {{row.strike, "TKAttackEvent"}, {row.melee, "TKAttackEndedEvent"}});
    // Without a shot type both rangeAttack and rangeReload stay null, whatever the range and
    // reload columns hold.
    if (row.shot != Shot::None) {
        // HandGunner, RailGunner and Bazooka all fire the hand gun event; only MachineGunner uses
        // the other one.
        const char* shotEvent =
            row.shot == Shot::HandGun ? "TKAttackRangeHandGunEvent" : "TKAttackRangeMachineGunEvent";
        std::vector<engine::AnimationEvent> events;
        for (int i = 0; i < row.shots; ++i) {
            events.push_back({row.firstShot + row.shotGap * static_cast<float>(i), shotEvent});
        }
        // Added after the shots to keep the list in time order: MachineGunner gets shots at 0.2,
        // 0.4 and 0.6, then the end at 1.0.
        events.push_back({row.range, "TKAttackRangeEndedEvent"});
        c.rangeAttack = clip(family, "RangeAttack", row.range, false, std::move(events));
        c.rangeReload = clip(family, "Reload", row.reload, false, {{row.reload, "TKReloadEndEvent"}});
    }
    // Numbering starts at 1, giving "Idle1" and "Idle2"; the idles share one length in every
    // family.
    for (int i = 1; i <= kIdleClips; ++i) {
        c.idles.push_back(clip(family, ("Idle" + std::to_string(i)).c_str(), kIdleLength, true));
    }
    c.getHit = clip(family, "GetHit", row.getHit, false, {{row.getHit, "TKBeingHitEndEvent"}});
    for (int i = 1; i <= kDeathClips; ++i) {
        c.deaths.push_back(clip(family, ("Death" + std::to_string(i)).c_str(), row.death, false));
    }
    c.deathBlownAway = clip(family, "DeathBlownAway", row.death, false);
    c.happy = clip(family, "Happy", row.happy, true);
    c.spotAndScream = clip(family, "SpotAndScream", row.scream, false, {{row.scream, "TKSpotAndScreamEndEvent"}});
    c.jumpAtEnemy = clip(family, "JumpAtEnemy", row.leap, false, {{row.leap, "TKJumpAtEnemyEndEvent"}});

    auto preStart = std::make_shared<engine::AnimatorController>(family + "_PreStart");
    preStart->addState(c.initial).setDefaultState(c.initial->name());
    preStart->addInteger("idle type").addBool("move");
    c.preStartController = preStart;

    // Where a clip goes when its end event leaves it playing (the unit then waits for a timer or
    // its next check): attacks, reload and get-hit settle into the standing clip, the scream and
    // the leap into the chase.
    auto main = std::make_shared<engine::AnimatorController>(family + "_Main");
    const std::string standing = c.stop->name();
    // The chase state is "Zombie_Run" for a family that runs, but "Tonberry_Walk" for Tonberry,
    // whose run clip is null.
    const std::string chase = (c.run ? c.run : c.walk)->name();
    for (const ClipPtr& each : {c.initial, c.walk, c.run, c.stop, c.deathBlownAway, c.happy}) {
        main->addState(each);  // a null clip is skipped
    }
    for (const ClipPtr& each : {c.meleeAttack, c.rangeAttack, c.rangeReload, c.getHit}) main->addState(each, standing);
    for (const ClipPtr& each : {c.spotAndScream, c.jumpAtEnemy}) main->addState(each, chase);
    for (const ClipPtr& each : c.idles) main->addState(each);
    for (const ClipPtr& each : c.deaths) main->addState(each);
    // Walking is the default here, so walk must exist even for a family that also runs.
    main->setDefaultState(c.walk->name());
    main->addInteger("idle type").addBool("move");
    c.mainController = main;
    return c;
}

const UnitClips& clipsOfFamily(const char* family) {
    // The static map is filled once, on the first call, and never changed afterwards, so
    // references into it stay valid until the program ends.
    static const std::map<std::string, UnitClips> all = [] {
        std::map<std::string, UnitClips> built;
        // If two rows had the same family, emplace would keep the first and drop the second
        // silently.
        for (const ClipRow& row : kClipRows) built.emplace(row.family, buildClips(row));
        return built;
    }();
    // An unknown family throws std::out_of_range rather than returning an empty set.
    return all.at(family);
}

}  // namespace

const UnitClips& unitClips(UnitList kind) { return clipsOfFamily(familyOf(kind)); }

const UnitClips& hoodieZombieClips() { return clipsOfFamily("Zombie"); }

}  // namespace content
