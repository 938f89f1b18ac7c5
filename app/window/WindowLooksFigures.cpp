/*
 * Describes how the game's figures look: shape, colours, what they hold, and the pose their
 * pictures show. soldier, zombie and beast each fill a FigureShape with the proportions of one
 * family; addFigureLooks adjusts the result for a single kind and stores it in the caller's Looks
 * by name. The map keeps the shape as it stood when stored, so an adjustment has to come before
 * its store. The pictures are recorded last, under the same names as the figures.
 */
#include "app/window/WindowLooksFigures.h"

namespace app {

namespace {

using engine::BodyPlan;
using engine::Color;
using engine::FigureShape;
using engine::Headwear;
using engine::Held;
using engine::Motion;

Color rgb(float r, float g, float b) { return Color(r, g, b, 1.0f); }

const Color kSteel = rgb(0.82f, 0.85f, 0.9f);
const Color kGunMetal = rgb(0.2f, 0.22f, 0.26f);
const Color kBone = rgb(0.86f, 0.82f, 0.66f);

// The held colour starts as gun metal, so a kind that carries something else has to replace it
// afterwards. Skin and height keep FigureShape's own defaults.
FigureShape soldier(Color body, Color helmet, Held held) {
    FigureShape shape;
    shape.body = body;
    shape.accent = helmet;
    shape.headwear = Headwear::Helmet;
    shape.torso = 0.085f;
    shape.limb = 0.062f;
    shape.held = held;
    shape.heldColor = kGunMetal;
    return shape;
}

// Build scales torso and limbs in full but the head by only a fifth as much, so heavy kinds don't
// simply look inflated: a build of 2.2 gives a torso of 0.154, limbs of 0.121 and a head of 0.186,
// against 0.15 at build 1. Height and hunch are taken as given.
FigureShape zombie(Color clothes, Color skin, float height, float build, float hunch) {
    FigureShape shape;
    shape.body = clothes;
    shape.skin = skin;
    shape.height = height;
    shape.torso = 0.07f * build;
    shape.limb = 0.055f * build;
    shape.head = 0.15f * (0.8f + 0.2f * build);
    shape.hunch = hunch;
    shape.reaching = true;
    shape.ragged = true;
    return shape;
}

// Torso, limbs and head all grow in step with build, while height is separate, so a taller beast
// needs a larger build as well or it comes out spindly.
FigureShape beast(Color body, float height, float build) {
    FigureShape shape;
    shape.plan = BodyPlan::Quadruped;
    shape.body = body;
    shape.height = height;
    shape.torso = 0.09f * build;
    shape.limb = 0.04f * build;
    shape.head = 0.11f * build;
    shape.ears = true;
    shape.jaws = true;
    return shape;
}

// The name serves as both the map key and the figure to draw, so it must match a key in
// looks.figures. A second call with the same name replaces the first picture.
void picture(engine::Looks& looks, const char* figure, Motion motion, float phase, float yawDegrees) {
    looks.pictures[figure] = engine::FigurePicture{figure, motion, phase, yawDegrees};
}

}  // namespace

void addFigureLooks(engine::Looks& looks) {
    auto& f = looks.figures;

    // The player's army: helmets, the blues and teals, each kind by what it carries.
    FigureShape foot = soldier(rgb(0.18f, 0.38f, 0.88f), rgb(0.1f, 0.18f, 0.42f), Held::Blade);
    // Replaces the gun metal that soldier() gave the blade.
    foot.heldColor = kSteel;
    f["StickSoldier"] = foot;
    FigureShape hand = soldier(rgb(0.08f, 0.58f, 0.78f), rgb(0.04f, 0.3f, 0.42f), Held::Pistol);
    // Only the kind of headwear changes; the accent passed in as the helmet colour is kept.
    hand.headwear = Headwear::Cap;
    f["StickSoldierHandGun"] = hand;
    FigureShape machine = soldier(rgb(0.14f, 0.26f, 0.7f), rgb(0.08f, 0.14f, 0.36f), Held::HeavyGun);
    machine.pack = true;
    machine.bulk = 0.25f;
    f["StickSoldierMachineGun"] = machine;
    FigureShape rail = soldier(rgb(0.1f, 0.66f, 0.7f), rgb(0.04f, 0.34f, 0.4f), Held::RailGun);
    rail.heldColor = rgb(0.3f, 0.36f, 0.46f);
    rail.pack = true;
    f["StickSoldierRailGun"] = rail;
    FigureShape bazooka = soldier(rgb(0.16f, 0.22f, 0.56f), rgb(0.07f, 0.1f, 0.3f), Held::Launcher);
    bazooka.heldColor = rgb(0.32f, 0.36f, 0.42f);
    bazooka.pack = true;
    f["StickSoldierBazooka"] = bazooka;
    // Plain stick figures (the loading screen's runner): the renderer's own colour, bare-headed.
    f["StickFigure"] = FigureShape();

    // The dead: hunched, reaching, in rags; green skin under brown, purple and red.
    f["Zombie"] = zombie(rgb(0.44f, 0.36f, 0.22f), rgb(0.52f, 0.68f, 0.36f), 1.8f, 1.0f, 0.35f);
    FigureShape hoodie = zombie(rgb(0.36f, 0.2f, 0.42f), rgb(0.5f, 0.64f, 0.36f), 1.8f, 1.05f, 0.4f);
    hoodie.headwear = Headwear::Hood;
    hoodie.accent = rgb(0.3f, 0.16f, 0.36f);
    // zombie() turns rags on for each shape it makes, so kinds without them have to turn them off
    // again.
    hoodie.ragged = false;
    f["ZombieHoodie"] = hoodie;
    FigureShape weapon = zombie(rgb(0.48f, 0.28f, 0.18f), rgb(0.56f, 0.62f, 0.34f), 1.8f, 1.1f, 0.25f);
    // Clears the outstretched arms set by zombie(), since this one carries a club.
    weapon.reaching = false;
    weapon.held = Held::Club;
    weapon.heldColor = rgb(0.46f, 0.3f, 0.14f);
    f["ZombieWeapon"] = weapon;
    FigureShape jumper = zombie(rgb(0.5f, 0.52f, 0.16f), rgb(0.64f, 0.7f, 0.38f), 1.75f, 0.8f, 0.5f);
    jumper.armLength = 1.15f;
    f["ZombieJumper"] = jumper;
    FigureShape tank = zombie(rgb(0.3f, 0.3f, 0.16f), rgb(0.44f, 0.54f, 0.32f), 2.1f, 1.7f, 0.2f);
    tank.bulk = 1.0f;
    // Replaces the 0.171 that a build of 1.7 works out to, leaving a small head on a broad body.
    tank.head = 0.13f;
    tank.ragged = false;
    f["ZombieTank"] = tank;
    FigureShape snapper = zombie(rgb(0.42f, 0.13f, 0.12f), rgb(0.56f, 0.22f, 0.18f), 2.7f, 2.2f, 0.55f);
    snapper.armLength = 1.35f;
    snapper.bulk = 0.5f;
    snapper.jaws = true;
    snapper.claws = true;
    snapper.spikes = 5;
    snapper.accent = kBone;
    snapper.eyes = rgb(0.85f, 1.0f, 0.3f);
    snapper.ragged = false;
    f["BossSnapper"] = snapper;
    FigureShape commoner = zombie(rgb(0.56f, 0.44f, 0.2f), rgb(0.5f, 0.58f, 0.38f), 2.5f, 1.9f, 0.3f);
    commoner.bulk = 0.7f;
    commoner.headwear = Headwear::Cap;
    commoner.accent = rgb(0.3f, 0.2f, 0.12f);
    commoner.eyes = rgb(1.0f, 0.35f, 0.2f);
    f["BossCommoner"] = commoner;

    FigureShape dog = beast(rgb(0.46f, 0.34f, 0.22f), 0.55f, 1.0f);
    dog.skin = rgb(0.5f, 0.56f, 0.34f);
    f["Dog"] = dog;
    FigureShape gold = beast(rgb(0.88f, 0.66f, 0.18f), 0.55f, 1.0f);
    gold.eyes = rgb(1.0f, 0.95f, 0.5f);
    f["DogGold"] = gold;
    FigureShape hound = beast(rgb(0.52f, 0.24f, 0.18f), 0.72f, 1.2f);
    hound.spikes = 4;
    hound.accent = kBone;
    f["Hound"] = hound;
    FigureShape black = beast(rgb(0.14f, 0.1f, 0.13f), 0.72f, 1.25f);
    black.spikes = 4;
    black.accent = rgb(0.3f, 0.24f, 0.26f);
    black.eyes = rgb(1.0f, 0.25f, 0.15f);
    f["HoundBlack"] = black;
    FigureShape wolf = beast(rgb(0.42f, 0.37f, 0.31f), 1.1f, 2.0f);
    wolf.mane = true;
    // A build of 2.0 gives a torso of 0.18, which is widened here; the limbs at 0.08 and the head
    // at 0.22 stay as computed.
    wolf.torso = 0.2f;
    wolf.accent = rgb(0.28f, 0.24f, 0.2f);
    wolf.eyes = rgb(1.0f, 0.85f, 0.2f);
    f["BossWolf"] = wolf;

    // Small, hooded, green, with its lantern and knife.
    FigureShape tonberry;
    // Starts from a bare FigureShape rather than zombie(), so reaching and ragged keep their
    // defaults and the proportions are set by hand.
    tonberry.body = rgb(0.44f, 0.3f, 0.16f);
    tonberry.skin = rgb(0.38f, 0.62f, 0.32f);
    tonberry.accent = rgb(0.4f, 0.26f, 0.14f);
    tonberry.height = 1.15f;
    tonberry.head = 0.2f;
    tonberry.torso = 0.12f;
    tonberry.limb = 0.06f;
    tonberry.hunch = 0.3f;
    tonberry.headwear = Headwear::Hood;
    tonberry.held = Held::Lantern;
    tonberry.eyes = rgb(1.0f, 0.9f, 0.4f);
    f["Tonberry"] = tonberry;
    // The Tonberry that steps onto the stage map when it comes.
    FigureShape announced = tonberry;
    // Head, torso and limbs go up by about a third along with the height (the head from 0.2 to
    // 0.27), because nothing scales them from height and a taller copy would otherwise look thin.
    announced.height = 1.6f;
    announced.head = 0.27f;
    announced.torso = 0.16f;
    announced.limb = 0.08f;
    // Filed by object name instead of mesh name, so this larger copy exists beside the ordinary
    // one in f.
    looks.figuresByObject["zombieTonberry"] = announced;

    // Pictures: each kind turned partly aside (soldiers to the right, the dead to the left), in the pose that shows
    // what it is.
    picture(looks, "StickSoldier", Motion::Strike, 0.5f, 60.0f);  // the blade swung
    picture(looks, "StickSoldierHandGun", Motion::Shoot, 0.6f, 60.0f);
    picture(looks, "StickSoldierMachineGun", Motion::Shoot, 0.6f, 60.0f);
    picture(looks, "StickSoldierRailGun", Motion::Shoot, 0.6f, 60.0f);
    picture(looks, "StickSoldierBazooka", Motion::Shoot, 0.6f, 60.0f);
    picture(looks, "Zombie", Motion::Walk, 0.25f, -35.0f);
    picture(looks, "ZombieHoodie", Motion::Walk, 0.25f, -30.0f);
    picture(looks, "ZombieWeapon", Motion::Stand, 0.0f, -35.0f);
    picture(looks, "ZombieJumper", Motion::Walk, 0.25f, -30.0f);
    picture(looks, "ZombieTank", Motion::Stand, 0.0f, -25.0f);
    picture(looks, "BossSnapper", Motion::Scream, 0.5f, -30.0f);
    picture(looks, "BossCommoner", Motion::Stand, 0.0f, -30.0f);
    // The four-legged kinds turn 70 degrees, close to side-on, so the long body shows; the upright
    // dead turn only 25 to 35.
    picture(looks, "Dog", Motion::Stand, 0.0f, -70.0f);
    picture(looks, "DogGold", Motion::Stand, 0.0f, -70.0f);
    picture(looks, "Hound", Motion::Stand, 0.0f, -70.0f);
    picture(looks, "HoundBlack", Motion::Stand, 0.0f, -70.0f);
    picture(looks, "BossWolf", Motion::Scream, 0.5f, -70.0f);
    picture(looks, "Tonberry", Motion::Walk, 0.25f, -30.0f);
}

}  // namespace app
