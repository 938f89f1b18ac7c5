/*
 * Holds the tables that say how the game's named things are drawn in the window: figures, meshes,
 * quads, particles and interface sprites. gameLooks builds figures from the soldier, zombie and
 * beast helpers, adjusts single fields where a kind differs, and also hands over motionOfClip,
 * which turns an animation state's name into a motion. gameUiLooks does the same for sprite names.
 * Both return a fresh value and depend on nothing but the constants here, so a changed look is a
 * changed entry, and the names used as keys must match exactly.
 */
#include "app/WindowLooks.h"

#include <string>

namespace app {

namespace {

using engine::BodyPlan;
using engine::Color;
using engine::FigureShape;
using engine::Held;
using engine::Motion;
using engine::MotionName;
using engine::ParticleStyle;
using engine::SpriteLook;
using Icon = engine::SpriteLook::Icon;

// Everything except the held item keeps the defaults of FigureShape, so a change to those defaults
// changes the soldiers too.
FigureShape soldier(Held held) {
    FigureShape shape;
    shape.held = held;
    return shape;
}

// Build thickens the body without changing its height. The head follows only a fifth of it, so
// heavy figures do not get huge heads: a build of 1.9 gives a torso of 0.133 and a limb of 0.1045,
// nearly double, but a head of 0.15 * 1.18 = 0.177.
FigureShape zombie(float height, float build, float hunch) {
    FigureShape shape;
    shape.height = height;
    shape.torso = 0.07f * build;
    shape.limb = 0.055f * build;
    shape.head = 0.15f * (0.8f + 0.2f * build);
    shape.hunch = hunch;
    shape.reaching = true;
    shape.headColor = Color(0.62f, 0.72f, 0.50f, 1.0f);
    return shape;
}

// Unlike in zombie, the head grows in full proportion to build: 2.0 gives a torso of 0.18, a limb
// of 0.08 and a head of 0.22.
FigureShape beast(float height, float build, Color head) {
    FigureShape shape;
    shape.plan = BodyPlan::Quadruped;
    shape.height = height;
    shape.torso = 0.09f * build;
    shape.limb = 0.04f * build;
    shape.head = 0.11f * build;
    shape.headColor = head;
    return shape;
}

}  // namespace

// Tries the part after the last underscore as an exact role first, then looks for known words
// anywhere in the full name. "Zombie_Death2" has the role "Death2" and gives Death with variant 1;
// "Zombie_FastWalk" matches no role and gives Walk through the word list.
MotionName motionOfClip(const std::string& stateName) {
    const std::size_t cut = stateName.rfind('_');
    // Without an underscore the whole name is the role.
    const std::string role = cut == std::string::npos ? stateName : stateName.substr(cut + 1);
    struct Entry {
        const char* role;
        Motion motion;
        int variant;
    };
    // clang-format off
    static const Entry kRoles[] = {
        {"PreStartIdle", Motion::Stand, 0}, {"Stop", Motion::Stand, 0},       {"Walk", Motion::Walk, 0},
        {"Run", Motion::Run, 0},            {"MeleeAttack", Motion::Strike, 0}, {"RangeAttack", Motion::Shoot, 0},
        {"Reload", Motion::Reload, 0},      {"Idle1", Motion::Idle, 0},       {"Idle2", Motion::Idle, 1},
        {"GetHit", Motion::GetHit, 0},      {"Death1", Motion::Death, 0},     {"Death2", Motion::Death, 1},
        {"DeathBlownAway", Motion::BlownAway, 0}, {"Happy", Motion::Dance, 0}, {"SpotAndScream", Motion::Scream, 0},
        {"JumpAtEnemy", Motion::Leap, 0},
    };
    // clang-format on
    for (const Entry& entry : kRoles) {
        if (role == entry.role) return MotionName{entry.motion, entry.variant};
    }
    // Anything else by the words it holds.
    static const Entry kWords[] = {{"Death", Motion::Death, 0},   {"Die", Motion::Death, 0},
                                   {"Run", Motion::Run, 0},       {"Walk", Motion::Walk, 0},
                                   {"Attack", Motion::Strike, 0}, {"Idle", Motion::Idle, 0},
                                   {"Dance", Motion::Dance, 0},   {"Happy", Motion::Dance, 0}};
    // The first word in table order wins, wherever it stands in the name: "AttackRun" gives Run,
    // since Run comes before Attack. Case counts, which keeps "Soldier" from matching "Die".
    for (const Entry& entry : kWords) {
        if (stateName.find(entry.role) != std::string::npos) return MotionName{entry.motion, entry.variant};
    }
    // A name that matches nothing still gets a motion, so the caller needs no failure case.
    return MotionName{Motion::Stand, 0};
}

engine::Looks gameLooks() {
    engine::Looks looks;
    looks.figures["StickSoldier"] = soldier(Held::Nothing);
    looks.figures["StickFigure"] = soldier(Held::Nothing);
    looks.figures["StickSoldierHandGun"] = soldier(Held::Pistol);
    looks.figures["StickSoldierMachineGun"] = soldier(Held::Rifle);
    // The variants are finished as local copies and then stored by value; a change made after the
    // assignment would not reach the table.
    FigureShape rail = soldier(Held::RailGun);
    rail.heldColor = Color(0.25f, 0.3f, 0.4f, 1.0f);
    looks.figures["StickSoldierRailGun"] = rail;
    FigureShape bazooka = soldier(Held::Launcher);
    bazooka.heldColor = Color(0.28f, 0.34f, 0.18f, 1.0f);
    looks.figures["StickSoldierBazooka"] = bazooka;

    looks.figures["Zombie"] = zombie(1.8f, 1.0f, 0.3f);
    FigureShape hoodie = zombie(1.8f, 1.05f, 0.35f);
    hoodie.hood = true;
    looks.figures["ZombieHoodie"] = hoodie;
    FigureShape weapon = zombie(1.8f, 1.1f, 0.25f);
    // zombie() turns reaching on for every figure it makes, so the one that carries a club has to
    // turn it off again.
    weapon.reaching = false;
    weapon.held = Held::Club;
    weapon.heldColor = Color(0.42f, 0.26f, 0.12f, 1.0f);
    looks.figures["ZombieWeapon"] = weapon;
    looks.figures["ZombieJumper"] = zombie(1.7f, 0.85f, 0.4f);
    FigureShape tank = zombie(2.05f, 1.9f, 0.2f);
    tank.headColor = Color(0.55f, 0.62f, 0.48f, 1.0f);
    looks.figures["ZombieTank"] = tank;
    FigureShape snapper = zombie(2.7f, 2.4f, 0.5f);
    snapper.armLength = 1.35f;
    snapper.headColor = Color(0.75f, 0.35f, 0.25f, 1.0f);
    looks.figures["BossSnapper"] = snapper;
    FigureShape commoner = zombie(2.5f, 2.0f, 0.3f);
    commoner.headColor = Color(0.7f, 0.55f, 0.7f, 1.0f);
    looks.figures["BossCommoner"] = commoner;

    looks.figures["Dog"] = beast(0.55f, 1.0f, Color(0.55f, 0.45f, 0.35f, 1.0f));
    // The same body as Dog; only the head colour tells them apart.
    looks.figures["DogGold"] = beast(0.55f, 1.0f, Color(1.0f, 0.85f, 0.35f, 1.0f));
    looks.figures["Hound"] = beast(0.7f, 1.2f, Color(0.55f, 0.35f, 0.35f, 1.0f));
    looks.figures["HoundBlack"] = beast(0.7f, 1.25f, Color(0.25f, 0.22f, 0.22f, 1.0f));
    looks.figures["BossWolf"] = beast(1.1f, 2.0f, Color(0.55f, 0.55f, 0.62f, 1.0f));

    FigureShape tonberry;
    tonberry.height = 1.15f;
    tonberry.head = 0.2f;
    tonberry.torso = 0.12f;
    tonberry.limb = 0.06f;
    tonberry.hunch = 0.3f;
    tonberry.hood = true;
    tonberry.held = Held::Lantern;
    tonberry.headColor = Color(0.95f, 0.88f, 0.6f, 1.0f);
    looks.figures["Tonberry"] = tonberry;
    // The Tonberry that steps onto the stage map when it comes.
    FigureShape announced = tonberry;
    // Starting from the finished tonberry carries over its hood, lantern, hunch and head colour.
    // Height grows by about 1.39 but head, torso and limbs only by 1.33 to 1.35, so this one is
    // slightly slimmer. It is filed by object name, apart from the figures above.
    announced.height = 1.6f;
    announced.head = 0.27f;
    announced.torso = 0.16f;
    announced.limb = 0.08f;
    looks.figuresByObject["zombieTonberry"] = announced;

    // Stored as a function, so state names are translated when a look is needed and not listed
    // here.
    looks.motionOfState = motionOfClip;

    // Bullets streak; the floating bar fills from the left with its dark frame behind.
    engine::MeshLook bullet;
    bullet.scale = 0.14f;
    bullet.tracer = true;
    bullet.glow = true;
    looks.meshes["BulletHandGun"] = bullet;
    looks.meshes["Pellet"] = bullet;
    engine::QuadLook bar;
    bar.style = engine::QuadLook::Style::Gauge;
    bar.size = engine::Vec2(0.9f, 0.11f);
    // Tied to the depth of the bar in its hierarchy: a level added or removed between LifeBar and
    // the root changes this number.
    bar.frameLevels = 2;  // LifeBar > Holder > the bar's root
    looks.quads["LifeBar"] = bar;

    looks.particles["MuzzleFlashHandGun"] = ParticleStyle::Flash;
    looks.particles["BulletShellHandGun"] = ParticleStyle::Shell;
    looks.particles["BulletImpactHandGun"] = ParticleStyle::Sparks;
    looks.particles["ImpactFlare"] = ParticleStyle::Fireball;
    looks.particles["MeleeHitFXPlayer"] = ParticleStyle::Sparks;
    looks.particles["MeleeHitFXEnemy"] = ParticleStyle::Sparks;
    looks.particles["BreakFX"] = ParticleStyle::Chunk;
    looks.particles["WarpEffect"] = ParticleStyle::Swirl;
    looks.particles["StarBurst2D"] = ParticleStyle::Sparks;
    return looks;
}

engine::UiLooks gameUiLooks() {
    engine::UiLooks ui;
    // Writes one entry under its name; adding the same name again replaces the earlier entry
    // whole.
    auto add = [&](const std::string& name, Icon icon, Color color = Color(0.0f), std::string text = {},
                   int count = 0) {
        ui.sprites[name] = SpriteLook{icon, color, std::move(text), count};
    };
    add("panel", Icon::Panel);
    add("row", Icon::Panel);
    add("button", Icon::Button);
    add("tab_focus", Icon::Plain, Color(1.0f, 0.9f, 0.4f, 1.0f));
    add("coin", Icon::Coin, Color(1.0f, 0.8f, 0.15f, 1.0f));
    add("gem", Icon::Gem, Color(0.3f, 0.85f, 1.0f, 1.0f));
    add("star", Icon::Star, Color(1.0f, 0.85f, 0.1f, 1.0f));
    // The last argument is the star count of the row; the empty braces only fill the place of the
    // text before it.
    add("stars_1", Icon::StarRow, Color(1.0f, 0.85f, 0.1f, 1.0f), {}, 1);
    add("stars_2", Icon::StarRow, Color(1.0f, 0.85f, 0.1f, 1.0f), {}, 2);
    add("stars_3", Icon::StarRow, Color(1.0f, 0.85f, 0.1f, 1.0f), {}, 3);
    add("stage_default", Icon::Button, Color(0.25f, 0.55f, 0.95f, 1.0f));
    add("stage_cleared", Icon::Button, Color(0.3f, 0.75f, 0.35f, 1.0f));
    add("stage_locked", Icon::Lock, Color(0.55f, 0.58f, 0.65f, 1.0f));
    // add has no parameter for this flag, so it is set afterwards. Set before the add, it would be
    // overwritten with the rest of the entry.
    ui.sprites["stage_locked"].onButton = true;
    add("video", Icon::Video, Color(1.0f, 1.0f, 1.0f, 1.0f));
    add("lock", Icon::Lock, Color(0.8f, 0.8f, 0.85f, 1.0f));

    const Color blue(0.35f, 0.6f, 1.0f, 1.0f);
    for (const char* kind : {"StickFootSoldier", "StickSoldierHandGun", "StickSoldierMachineGun", "StickSoldierRailGun",
                             "StickSoldierBazooka"}) {
        add(std::string("unit_") + kind, Icon::Soldier, blue);
    }
    // Short names for the four armed soldiers: "unit_handgun" looks the same as
    // "unit_StickSoldierHandGun".
    for (const char* kind : {"handgun", "machinegun", "railgun", "bazooka"})
        add(std::string("unit_") + kind, Icon::Soldier, blue);
    // These five colours return in the unit_Zombie entries below, so that a kind looks alike in
    // both places; change them in pairs.
    add("enemyStill_1_ZombieFootSoldier", Icon::Zombie, Color(0.5f, 0.75f, 0.35f, 1.0f));
    add("enemyStill_2_ZombieTankSoldier", Icon::Zombie, Color(0.4f, 0.55f, 0.7f, 1.0f));
    add("enemyStill_3_ZombieHoodieSoldier", Icon::Zombie, Color(0.45f, 0.45f, 0.6f, 1.0f));
    add("enemyStill_4_ZombieFootSoldierWithWeapon", Icon::Zombie, Color(0.7f, 0.65f, 0.35f, 1.0f));
    add("enemybossStill_1_ZombieSnapper", Icon::Zombie, Color(0.9f, 0.35f, 0.25f, 1.0f));
    // The sandbox's zombie rows.
    add("unit_ZombieFootSoldier", Icon::Zombie, Color(0.5f, 0.75f, 0.35f, 1.0f));
    add("unit_ZombieTankSoldier", Icon::Zombie, Color(0.4f, 0.55f, 0.7f, 1.0f));
    add("unit_ZombieHoodieSoldier", Icon::Zombie, Color(0.45f, 0.45f, 0.6f, 1.0f));
    add("unit_ZombieFootSoldierWithWeapon", Icon::Zombie, Color(0.7f, 0.65f, 0.35f, 1.0f));
    add("unit_ZombieBoss_Snapper", Icon::Zombie, Color(0.9f, 0.35f, 0.25f, 1.0f));
    return ui;
}

}  // namespace app
