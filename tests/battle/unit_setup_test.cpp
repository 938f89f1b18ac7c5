// Unit templates and a unit's first frame: every kind's parts and clips, the soldiers' stats from
// their upgrades, the Tonberry's hit points by world, and the pre-start clip until the battle starts.

#include "UnitFixture.h"
#include "battle/MeleeWeaponController.h"
#include "battle/TK_HB_Healthbar.h"
#include "battle/HealthbarAnchor.h"
#include "battle/TK_ProjectileMain.h"
#include "content/UnitClips.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "state/Constants.h"

namespace battle_test {
namespace {

using com::FarrowTK::AnimClip;
using com::FarrowTK::Constants;
using com::FarrowTK::EnemyType;
using com::FarrowTK::UnitType;

// Units are built from their content templates and checked before and just after their first
// frame, the point at which soldiers take their upgraded stats and the Tonberry its hit points.
// Saved levels and the current stage must therefore be set before that frame. The first test
// inspects freshly instantiated templates without stepping, while the others step and compare the
// unit with its health model or animator. The last test builds its own seeded fixtures and fights
// the same battle twice to show that the outcome depends on the seed alone.
class UnitSetup : public UnitFixture {};

bool hasEvent(const AnimClip& clip, const std::string& name) {
    // A missing clip counts as having no events, so the caller's check fails instead of reading
    // through an empty clip.
    if (!clip) return false;
    for (const auto& event : clip->events()) {
        if (event.functionName == name) return true;
    }
    return false;
}

std::vector<engine::Template> everyTemplate() {
    std::vector<engine::Template> all;
    // Walks the enum by number, which relies on its values running without gaps from 0 to
    // ZombieTonberry. A kind added after that one would not be covered.
    for (int kind = 0; kind <= static_cast<int>(UnitList::ZombieTonberry); ++kind) {
        all.push_back(content::unitTemplate(static_cast<UnitList>(kind)));
    }
    // This template has a function of its own and no UnitList value, so the loop above cannot
    // reach it.
    all.push_back(content::hoodieZombieTemplate());
    return all;
}

TEST_F(UnitSetup, EveryKindHasItsPartsAndTheEventsOfItsClips) {
    float z = -11.0f;
    for (const engine::Template& recipe : everyTemplate()) {
        ASSERT_TRUE(recipe) << recipe.name;
        // z grows before it is used, so the first unit stands at -9.8 and the rest follow 1.2
        // apart.
        GameObject* object = eng.instantiate(recipe, Vec3(0, 0, z += 1.2f), engine::identityRotation());
        const auto* unit = object->getComponent<UnitController>();
        ASSERT_NE(unit, nullptr) << recipe.name;
        // Adds the template's name to every failure reported below in this pass of the loop.
        SCOPED_TRACE(recipe.name);
        // Decides which side's values are expected: a soldier is on layer 12 and senses 11, an
        // enemy the reverse.
        const bool soldier = unit->unitType == UnitType::Player;
        EXPECT_EQ(object->tag(), "AI");
        EXPECT_EQ(object->layer(), soldier ? 12 : 11);
        EXPECT_EQ(unit->goalTag, soldier ? "GoalSphere-Player" : "GoalSphere-Enemy");
        EXPECT_GT(unit->hp, 0);
        EXPECT_GT(unit->attackPointsMelee, 0);
        EXPECT_TRUE(object->getComponent<engine::Rigidbody>()->isKinematic());
        EXPECT_TRUE(object->getComponent<engine::SphereCollider>()->isTrigger());
        ASSERT_NE(unit->_sensor, nullptr);
        EXPECT_EQ(unit->_sensor->detectsOnLayers, engine::PhysicsLayers::bit(soldier ? 11 : 12));
        EXPECT_TRUE(unit->_sensor->onDetected);
        ASSERT_NE(unit->holderMeleeWeapon, nullptr);
        EXPECT_FALSE(unit->holderMeleeWeapon->activeSelf());
        EXPECT_EQ(unit->holderMeleeWeapon->getComponent<com::FarrowTK::MeleeWeaponController>()->_unitController, unit);
        EXPECT_NE(unit->meleeHitEffectLocator, nullptr);
        EXPECT_NE(object->getComponentInChildren<com::FarrowTK::HealthbarAnchor>(), nullptr);
        EXPECT_NE(object->getComponentInChildren<engine::SkinnedMeshRenderer>(), nullptr);
        EXPECT_TRUE(endsWith(state(unit), "_PreStartIdle"));

        // Strikes, reloads and flinches are driven by events inside the clips. A clip without its
        // end event would leave the unit in that action, so the names are checked kind by kind.
        EXPECT_TRUE(hasEvent(unit->animationMeleeAttack, "TKAttackEvent"));
        EXPECT_TRUE(hasEvent(unit->animationMeleeAttack, "TKAttackEndedEvent"));
        EXPECT_TRUE(hasEvent(unit->animationGetHit, "TKBeingHitEndEvent"));
        EXPECT_FALSE(unit->animationIdles.empty());
        EXPECT_FALSE(unit->animationDeaths.empty());
        EXPECT_TRUE(unit->animationHappy && unit->animationHappy->loop());
        ASSERT_NE(unit->unitMainAnimController, nullptr);
        for (const AnimClip& clip : {unit->animationWalkRun, unit->animationStop, unit->animationMeleeAttack,
                                     unit->animationGetHit, unit->animationHappy, unit->animationDeaths.front()}) {
            // States are looked up by clip name and a negative index means none was found, so a
            // clip and its state must carry the same name.
            EXPECT_GE(unit->unitMainAnimController->findState(clip->name()), 0) << clip->name();
        }
        // Melee kinds carry this component too; what sets them apart is an empty bombList.
        const auto* gun = object->getComponent<com::FarrowTK::TK_ProjectileMain>();
        ASSERT_NE(gun, nullptr);
        if (unit->enemyType == EnemyType::Range) {
            // Either event will do, since hand guns and machine guns fire through different
            // handlers.
            EXPECT_TRUE(hasEvent(unit->animationRangeAttack, "TKAttackRangeHandGunEvent") ||
                        hasEvent(unit->animationRangeAttack, "TKAttackRangeMachineGunEvent"));
            EXPECT_TRUE(hasEvent(unit->animationRangeAttack, "TKAttackRangeEndedEvent"));
            EXPECT_TRUE(hasEvent(unit->animationRangeReload, "TKReloadEndEvent"));
            ASSERT_EQ(gun->bombList.size(), 1u);
            EXPECT_TRUE(gun->bombList[0].bullet);
            EXPECT_NE(gun->spawnLocator, nullptr);
        } else {
            EXPECT_TRUE(gun->bombList.empty());
        }
        if (!soldier) {
            EXPECT_TRUE(hasEvent(unit->animationSpotAndScream, "TKSpotAndScreamEndEvent"));
        }
        if (unit->enemyType == EnemyType::Jumper) {
            EXPECT_TRUE(hasEvent(unit->animationJumpAtEnemy, "TKJumpAtEnemyEndEvent"));
        }
    }
    EXPECT_NE(content::unitTemplate(UnitList::ZombieBossCommoner).name, content::hoodieZombieTemplate().name);
}

TEST_F(UnitSetup, SoldiersTakeTheirStatsFromTheirUpgradesEnemiesKeepTheirTemplates) {
    auto& mgr = com::FarrowTK::GameMgr::Instance();
    // Levels are saved before the units are spawned, because their first frame reads them.
    mgr.saveUnitCurrentLevel(std::string(Constants::CURRENT_STICKFOOTSOLDIERS_HP_LEVEL), 2);
    mgr.saveUnitCurrentLevel(std::string(Constants::CURRENT_STICKHANDGUN_AMMO_LEVEL), 2);
    UnitController* foot = spawn(UnitList::StickFootSoldier, Vec3(0, 0, 0));
    UnitController* hand = spawn(UnitList::StickHandGun, Vec3(0, 0, 2));
    UnitController* zombie = spawn(UnitList::ZombieTankSoldier, Vec3(0, 0, 4));
    // Read before the first frame, so it is still the template's own value when compared below.
    const int templateMelee = hand->attackPointsMelee;
    eng.step();
    // Level 2 gives 100, against 50 at level 1. The hand gunner's ammunition likewise goes from 2
    // to 3.
    EXPECT_EQ(foot->hp, 100);
    EXPECT_EQ(foot->attackPointsMelee, 5);
    EXPECT_EQ(healthOf(foot), 100) << "the upgraded value reaches the health model";
    EXPECT_EQ(hand->hp, 30);
    EXPECT_EQ(hand->attackPointsRange, 10);
    EXPECT_EQ(hand->noBulletsRange, 3);
    EXPECT_EQ(hand->attackPointsMelee, templateMelee) << "a gunner's melee stays the template's";
    EXPECT_EQ(zombie->hp, healthOf(zombie));
    EXPECT_EQ(zombie->unitProbabilityAnimationGetHit, 10);
}

TEST_F(UnitSetup, TheTonberrysHitPointsFollowTheWorldOfTheStage) {
    // The number before the underscore picks the hit points, so "2_9" gives 3999 and "1_BOSS"
    // counts as world 1. A name without a world number, or an empty one, falls back to world 1's
    // 999.
    const std::vector<std::pair<std::string, int>> stages = {{"1_3", 999},     {"2_9", 3999},  {"3_5", 9999},
                                                             {"4_1", 49999},   {"5_9", 99999}, {"1_BOSS", 999},
                                                             {"SANDBOX", 999}, {"", 999}};
    for (const auto& [stage, hp] : stages) {
        com::FarrowTK::GameMgr::Instance().setCurrStage(stage);
        UnitController* tonberry = spawn(UnitList::ZombieTonberry, Vec3(0, 0, 0));
        eng.step();
        EXPECT_EQ(tonberry->hp, hp) << stage;
        auto* health = tonberry->gameObject().getComponent<com::FarrowTK::TK_HB_Unit_Health>();
        // Both values must follow: a raised maximum with the old current health would show a bar
        // partly empty from the start.
        EXPECT_EQ(health->maxHealth, hp) << stage;
        EXPECT_EQ(health->currentHealth, hp) << stage << ": a full bar";
        EXPECT_EQ(tonberry->unitProbabilityAnimationGetHit, 0);
        // Removed at the end of each pass, so the next Tonberry does not share the origin with
        // this one.
        eng.destroy(&tonberry->gameObject());
        eng.step();
    }
}

TEST_F(UnitSetup, UnitsWaitInTheirPreStartClipUntilTheBattleStarts) {
    UnitController* soldier = spawn(UnitList::StickFootSoldier, Vec3(0, 0, 0));
    // Time passes without a start signal, so leaving the pre-start clip here would mean that the
    // unit began by itself.
    runSeconds(0.5f);
    EXPECT_TRUE(endsWith(state(soldier), "_PreStartIdle"));
    EXPECT_EQ(soldier->anim->getInteger("idle type"), soldier->diceAnimationIdles);
    EXPECT_GE(soldier->diceSoundEffectMelee, 0);
    EXPECT_LE(soldier->diceSoundEffectMelee, 2);
    startBattle({soldier});
    EXPECT_EQ(soldier->anim->runtimeAnimatorController(), soldier->unitMainAnimController);
    EXPECT_TRUE(endsWith(state(soldier), "_Walk"));
    EXPECT_TRUE(soldier->anim->getBool("move"));
    EXPECT_TRUE(soldier->agent->updatePosition);
    // The dice is used as an index into the death clips, so it must stay below their number.
    EXPECT_LT(soldier->diceAnimationDeaths, static_cast<int>(soldier->animationDeaths.size()));
    const float x = soldier->transform().position().x;
    runSeconds(1.0f);
    // At a walking speed of 1 the unit covers at most about 1.0 in this second; asking for 0.5
    // leaves room for it to get up to speed.
    EXPECT_LT(soldier->transform().position().x, x - 0.5f) << "walking to the -x end";
}

TEST(UnitDeterminism, SameSeedSameBattle) {
    // Each call builds a whole new field from the seed, so nothing carries over from one fight to
    // the next. This is why the test uses TEST and not a shared fixture.
    auto fight = [](std::uint32_t seed) {
        // The fixture is created by hand and not run by GoogleTest, but TestBody is pure virtual
        // in testing::Test, so an empty one is needed to make an object.
        struct Seeded : UnitFixture {
            explicit Seeded(std::uint32_t s) : UnitFixture(s) {}
            void TestBody() override {}
        } field(seed);
        std::vector<UnitController*> units;
        // The four soldiers stand at z = -3, -1, 1 and 3, facing four zombies in the same rows 8
        // away.
        for (int i = 0; i < 4; ++i)
            units.push_back(field.spawn(UnitList::StickFootSoldier, Vec3(4, 0, -3.0f + 2.0f * i)));
        units.push_back(field.spawn(UnitList::StickHandGun, Vec3(6, 0, 0)));
        for (int i = 0; i < 4; ++i)
            units.push_back(field.spawn(UnitList::ZombieFootSoldier, Vec3(-4, 0, -3.0f + 2.0f * i)));
        field.eng.step();
        for (UnitController* u : units) u->gameObject().sendMessage("TKPreStartEndEvent");
        field.runSeconds(20.0f);
        // Hit points are listed in spawn order, so two results are equal only if each unit ended
        // with the same value.
        std::vector<int> hps;
        for (UnitController* u : units) hps.push_back(u->hp);
        return hps;
    };
    const std::vector<int> first = fight(11);
    EXPECT_EQ(first, fight(11));
    int fallen = 0;
    // Two battles in which nothing happened would also compare equal, so at least one unit must
    // have fallen.
    for (int hp : first) fallen += hp <= 0 ? 1 : 0;
    EXPECT_GT(fallen, 0) << "they did fight";
}

}  // namespace
}  // namespace battle_test
