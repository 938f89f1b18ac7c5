/*
 * Builds the tables that tell the window how to draw what the game only names. gameLooks() covers
 * the battlefield: figures, bullets, life bars, particles and cues, with motionOfClip() handed
 * over as the function that turns an animation state's name into a motion. gameUiLooks() does the
 * same for interface sprites, through two small helpers of which the second builds on the first.
 * The tables are keyed by plain strings, so a key must match the game's name letter for letter.
 */
#include "app/window/WindowLooks.h"

#include "app/window/WindowLooksFigures.h"

#include <string>

#include "app/window/WindowLooksStages.h"
#include "battle/TK_ExplodingProjectile.h"
#include "engine/core/GameObject.h"

namespace app {

namespace {

using engine::Color;
using engine::Motion;
using engine::MotionName;
using engine::ParticleStyle;
using engine::SpriteLook;
using Icon = engine::SpriteLook::Icon;

}  // namespace

// The role is what follows the last underscore, so "Zombie_Death2" looks up "Death2" and gives
// Death, variant 1. A name without an underscore is looked up whole. A role must match exactly
// here; only when none does are the words below tried.
MotionName motionOfClip(const std::string& stateName) {
    const std::size_t cut = stateName.rfind('_');
    const std::string role = cut == std::string::npos ? stateName : stateName.substr(cut + 1);
    struct Entry {
        const char* role;
        Motion motion;
        int variant;
    };
    // The variant tells apart two clips of the same motion, as with Idle1 and Idle2.
    static const Entry kRoles[] = {
        {"PreStartIdle", Motion::Stand, 0},
        {"Stop", Motion::Stand, 0},
        {"Walk", Motion::Walk, 0},
        {"Run", Motion::Run, 0},
        {"MeleeAttack", Motion::Strike, 0},
        {"RangeAttack", Motion::Shoot, 0},
        {"Reload", Motion::Reload, 0},
        {"Idle1", Motion::Idle, 0},
        {"Idle2", Motion::Idle, 1},
        {"GetHit", Motion::GetHit, 0},
        {"Death1", Motion::Death, 0},
        {"Death2", Motion::Death, 1},
        {"DeathBlownAway", Motion::BlownAway, 0},
        {"Happy", Motion::Dance, 0},
        {"SpotAndScream", Motion::Scream, 0},
        {"JumpAtEnemy", Motion::Leap, 0},
    };
    for (const Entry& entry : kRoles) {
        if (role == entry.role) return MotionName{entry.motion, entry.variant};
    }
    // Anything else by the words it holds.
    static const Entry kWords[] = {{"Death", Motion::Death, 0},   {"Die", Motion::Death, 0},
                                   {"Run", Motion::Run, 0},       {"Walk", Motion::Walk, 0},
                                   {"Attack", Motion::Strike, 0}, {"Idle", Motion::Idle, 0},
                                   {"Dance", Motion::Dance, 0},   {"Happy", Motion::Dance, 0}};
    // The first word in table order wins, wherever it stands in the name: "RunAttack" gives Run,
    // since Run is listed before Attack. The whole state name is searched, not just the role, and
    // case counts: "Soldier" does not match "Die".
    for (const Entry& entry : kWords) {
        if (stateName.find(entry.role) != std::string::npos) return MotionName{entry.motion, entry.variant};
    }
    // A name that matches nothing stands still rather than failing.
    return MotionName{Motion::Stand, 0};
}

// The order matters: entries assigned here replace any of the same name that addFigureLooks()
// made, and addStageLooks() runs last, on the finished table.
engine::Looks gameLooks() {
    engine::Looks looks;
    addFigureLooks(looks);
    looks.motionOfState = motionOfClip;

    // Bullets streak; the floating bar fills from the left with its dark frame behind.
    engine::MeshLook bullet;
    bullet.scale = 0.14f;
    bullet.tracer = true;
    bullet.glow = true;
    looks.meshes["BulletHandGun"] = bullet;
    looks.meshes["Pellet"] = bullet;
    // The guns share their bullets: one fired by a bazooka flies as a rocket.
    engine::MeshLook rocket;
    rocket.rocket = true;
    looks.meshes["Rocket"] = rocket;
    // Asked with the shot itself, since the mesh name alone cannot tell who fired it. A name
    // returned here must be a key of looks.meshes, as "Rocket" is; null leaves the shot with its
    // ordinary streak. Pellets have no such chooser and so keep the streak.
    looks.meshLookOf["BulletHandGun"] = [](const engine::GameObject& shot) -> const char* {
        const auto* round = shot.getComponent<com::FarrowTK::TK_ExplodingProjectile>();
        return round && round->sourceUnitWeapon == com::FarrowTK::UnitList::StickBazooka ? "Rocket" : nullptr;
    };
    engine::QuadLook bar;
    bar.style = engine::QuadLook::Style::Gauge;
    // Thin, and faint while full, so that a crowd's bars do not cover the figures.
    bar.size = engine::Vec2(0.62f, 0.055f);
    bar.frameMargin = 0.012f;
    bar.frameColor = engine::Color(0.05f, 0.05f, 0.05f, 0.7f);
    bar.fullAlpha = 0.35f;
    // Must follow the prefab's nesting: if a level is added or removed between the bar and its
    // root, this count changes with it.
    bar.frameLevels = 2;  // LifeBar > Holder > the bar's root
    looks.quads["LifeBar"] = bar;

    looks.particles["MuzzleFlashHandGun"] = ParticleStyle::Flash;
    looks.particles["BulletShellHandGun"] = ParticleStyle::Shell;
    // Soldiers' hits land on the walking dead: dark spatter; the dead's blows strike sparks.
    looks.particles["BulletImpactHandGun"] = ParticleStyle::Spatter;
    looks.particles["ImpactFlare"] = ParticleStyle::Blast;
    looks.particles["MeleeHitFXPlayer"] = ParticleStyle::Spatter;
    looks.particles["MeleeHitFXEnemy"] = ParticleStyle::Sparks;
    looks.particles["BreakFX"] = ParticleStyle::Chunk;
    looks.particles["WarpEffect"] = ParticleStyle::Swirl;
    looks.particles["StarBurst2D"] = ParticleStyle::Sparks;
    // Where a round stops, by the kind that fired it: the bazooka's bursts; the other guns' rounds
    // show only their impacts above.
    using com::FarrowTK::TK_ExplodingProjectile;
    using com::FarrowTK::UnitList;
    // The key comes from the projectile class's own function, so the cue's name is not spelled out
    // a second time here.
    looks.cues[TK_ExplodingProjectile::roundEndCue(UnitList::StickBazooka)] =
        engine::CueLook{ParticleStyle::Blast, 0.8f, engine::Color(1.0f, 0.55f, 0.15f, 1.0f), 0.9f};
    looks.spatterColor = engine::Color(0.14f, 0.24f, 0.07f, 1.0f);
    looks.dustColor = engine::Color(0.55f, 0.5f, 0.4f, 0.45f);
    addStageLooks(looks);
    return looks;
}

engine::UiLooks gameUiLooks() {
    engine::UiLooks ui;
    auto add = [&](const std::string& name, Icon icon, Color color = Color(0.0f), std::string text = {},
                   int count = 0) {
        // Replaces the whole entry, so anything that is not an argument here, such as a picture or
        // a flag, has to be set after the call.
        ui.sprites[name] = SpriteLook{icon, color, std::move(text), count};
    };
    add("panel", Icon::Panel);
    add("row", Icon::Panel);
    add("button", Icon::Button);
    add("tab_focus", Icon::Plain, Color(1.0f, 0.9f, 0.4f, 1.0f));
    add("coin", Icon::Coin, Color(1.0f, 0.8f, 0.15f, 1.0f));
    add("gem", Icon::Gem, Color(0.3f, 0.85f, 1.0f, 1.0f));
    add("star", Icon::Star, Color(1.0f, 0.85f, 0.1f, 1.0f));
    add("stars_1", Icon::StarRow, Color(1.0f, 0.85f, 0.1f, 1.0f), {}, 1);
    add("stars_2", Icon::StarRow, Color(1.0f, 0.85f, 0.1f, 1.0f), {}, 2);
    add("stars_3", Icon::StarRow, Color(1.0f, 0.85f, 0.1f, 1.0f), {}, 3);
    add("stage_default", Icon::Button, Color(0.25f, 0.55f, 0.95f, 1.0f));
    add("stage_cleared", Icon::Button, Color(0.3f, 0.75f, 0.35f, 1.0f));
    add("stage_locked", Icon::Lock, Color(0.55f, 0.58f, 0.65f, 1.0f));
    // Set after add(), which would otherwise reset both flags to their defaults.
    ui.sprites["stage_locked"].onButton = true;
    ui.sprites["stage_locked"].inert = true;
    add("video", Icon::Video, Color(1.0f, 1.0f, 1.0f, 1.0f));
    add("pause", Icon::Pause, Color(1.0f, 1.0f, 1.0f, 1.0f));
    add("lock", Icon::Lock, Color(0.8f, 0.8f, 0.85f, 1.0f));

    // Unit pictures: the kind's figure, drawn offscreen; the icon stands in where no picture is drawn.
    auto unit = [&](const std::string& name, Icon icon, Color color, const char* figure) {
        // add() must come first, as it would wipe a picture set before it.
        add(name, icon, color);
        ui.sprites[name].picture = figure;
    };
    const Color blue(0.35f, 0.6f, 1.0f, 1.0f);
    const struct {
        const char* name;
        const char* figure;
    } soldiers[] = {{"StickFootSoldier", "StickSoldier"},
                    {"StickSoldierHandGun", "StickSoldierHandGun"},
                    {"StickSoldierMachineGun", "StickSoldierMachineGun"},
                    {"StickSoldierRailGun", "StickSoldierRailGun"},
                    {"StickSoldierBazooka", "StickSoldierBazooka"},
                    // The battle's new-unit announcements.
                    {"handgun", "StickSoldierHandGun"},
                    {"machinegun", "StickSoldierMachineGun"},
                    {"railgun", "StickSoldierRailGun"},
                    {"bazooka", "StickSoldierBazooka"}};
    // The first row becomes the sprite "unit_StickFootSoldier", drawn with the figure
    // "StickSoldier". The announcement names reuse the figures of the four gunners, so
    // "unit_handgun" and "unit_StickSoldierHandGun" show the same picture.
    for (const auto& s : soldiers) unit(std::string("unit_") + s.name, Icon::Soldier, blue, s.figure);
    const struct {
        const char* kind;
        const char* figure;
        Color color;
    } zombies[] = {{"1_ZombieFootSoldier", "Zombie", Color(0.5f, 0.75f, 0.35f, 1.0f)},
                   {"2_ZombieTankSoldier", "ZombieTank", Color(0.45f, 0.5f, 0.3f, 1.0f)},
                   {"3_ZombieHoodieSoldier", "ZombieHoodie", Color(0.5f, 0.35f, 0.6f, 1.0f)},
                   {"4_ZombieFootSoldierWithWeapon", "ZombieWeapon", Color(0.7f, 0.5f, 0.3f, 1.0f)}};
    // Each zombie is entered under two names. Adding 2 to the kind's pointer skips the digit and
    // the underscore, so "1_ZombieFootSoldier" gives "enemyStill_1_ZombieFootSoldier" and
    // "unit_ZombieFootSoldier". This holds only for one-digit prefixes: "10_" would leave the
    // underscore in place.
    for (const auto& z : zombies) {
        unit(std::string("enemyStill_") + z.kind, Icon::Zombie, z.color, z.figure);
        // The sandbox's zombie rows.
        unit(std::string("unit_") + (z.kind + 2), Icon::Zombie, z.color, z.figure);
    }
    // The boss is written out twice because its second name, "ZombieBoss_Snapper", cannot be cut
    // from "1_ZombieSnapper" as the loop does. Keep the colour and the figure the same in both.
    unit("enemybossStill_1_ZombieSnapper", Icon::Zombie, Color(0.9f, 0.35f, 0.25f, 1.0f), "BossSnapper");
    unit("unit_ZombieBoss_Snapper", Icon::Zombie, Color(0.9f, 0.35f, 0.25f, 1.0f), "BossSnapper");
    return ui;
}

}  // namespace app
