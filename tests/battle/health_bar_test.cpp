// The health model and the floating bar: shrinking, the chunk thrown off, shaking, following the
// anchor, and the single death at the killing hit.

#include "UnitFixture.h"
#include "battle/TK_HB_Healthbar.h"
#include "battle/HealthbarTracker.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shake.h"

namespace battle_test {
namespace {

using com::FarrowTK::HealthbarTracker;
using com::FarrowTK::TK_HB_Healthbar;
using com::FarrowTK::TK_HB_Unit_Health;

// Sets up one zombie with 50 health in a running battle and keeps direct pointers to its health,
// bar and tracker, so that a test can hit it and read the result at once.
class HealthBar : public UnitFixture {
protected:
    void SetUp() override {
        zombie = spawn(UnitList::ZombieFootSoldier, Vec3(0, 0, 0));
        // The unit becomes a dummy with 50 health before the first step, and the battle starts
        // only after that step.
        makeDummy(zombie, 50);
        eng.step();
        startBattle({zombie});
        health = zombie->gameObject().getComponent<TK_HB_Unit_Health>();
        bar = zombie->gameObject().getComponent<TK_HB_Healthbar>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // bar.
        ASSERT_TRUE(bar->thisHealthbar);
        tracker = bar->tracker();
        ASSERT_NE(tracker, nullptr);
    }
    // The holder's x scale is the share of health left: 40 of 50 gives 0.8.
    float holderScale() const { return health->healthBarHolder.get()->transform().localScale().x; }
    // The shake part on the holder or one of its parents.
    engine::Shake* shake() const {
        // The search climbs from the holder towards the root and returns the nearest shake part,
        // or null if there is none.
        for (engine::Transform* t = &health->healthBarHolder.get()->transform(); t; t = t->parent()) {
            if (auto* found = t->gameObject().getComponent<engine::Shake>()) return found;
        }
        return nullptr;
    }

    UnitController* zombie = nullptr;
    TK_HB_Unit_Health* health = nullptr;
    TK_HB_Healthbar* bar = nullptr;
    HealthbarTracker* tracker = nullptr;
};

TEST_F(HealthBar, AHitShrinksTheHolderThrowsAChunkAndShakes) {
    bar->healthbarWidthScale = 2.0f;
    EXPECT_EQ(health->maxHealth, 50);
    zombie->TakeRangeDamage(10);
    EXPECT_EQ(health->currentHealth, 40);
    EXPECT_FLOAT_EQ(holderScale(), 0.8f);
    // The size of the thrown chunk follows the bar's width scale: 0.24 * 2 = 0.48.
    EXPECT_FLOAT_EQ(bar->breakFX->startSizeX(), 0.24f * 2.0f);
    EXPECT_EQ(bar->breakFX->playCount(), 1);
    EXPECT_EQ(health->m_Material, &bar->breakFX->material());
    EXPECT_TRUE(shake()->shakeTrigger);

    // The trigger is cleared by hand, otherwise the one left by the first hit would hide whether
    // the second hit sets it.
    shake()->shakeTrigger = false;
    bar->shakeOnHit = false;
    zombie->TakeDamage(10);
    // The second hit leaves 30 of 50, and a melee hit shrinks the bar just as a ranged one does.
    EXPECT_FLOAT_EQ(holderScale(), 0.6f);
    EXPECT_EQ(bar->breakFX->playCount(), 2);
    EXPECT_FALSE(shake()->shakeTrigger) << "no shake with shakeOnHit off";
}

TEST_F(HealthBar, TheBarFollowsTheAnchorAndKeepsItsProportions) {
    bar->healthbarWidthScale = 1.5f;
    bar->healthbarHeightScale = 0.5f;
    bar->barColor = {10, 20, 30, 255};
    zombie->transform().setPosition(Vec3(3, 0, 4));
    eng.step();
    GameObject* barObject = bar->thisHealthbar.get();
    EXPECT_NEAR(barObject->transform().position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(barObject->transform().position().z, 4.0f, 1e-4f);
    EXPECT_GT(barObject->transform().position().y, 1.5f) << "above the unit, at its anchor";
    // The height scale is used for y and z, the width scale for x alone.
    EXPECT_EQ(barObject->transform().localScale(), Vec3(1.5f, 0.5f, 0.5f));
    // The effect keeps x at 1 because the width already enters through its start size.
    EXPECT_EQ(bar->breakFX->transform().localScale(), Vec3(1.0f, 0.5f, 0.5f));
    EXPECT_NEAR(tracker->lifeBar->material().color.g, 20.0f / 255.0f, 1e-6f);
}

TEST_F(HealthBar, TheExactRemainingHealthKillsOnceAndTakesTheBarAway) {
    zombie->TakeRangeDamage(30);
    EXPECT_FALSE(zombie->isDead);
    // A second reference is kept because the bar clears its own at the killing hit, while the
    // object is gone only after the next step.
    engine::Ref<GameObject> barObject = bar->thisHealthbar;
    zombie->TakeDamage(20);
    zombie->TakeDamage(20);
    // This call goes straight to the health part, past the unit. Health stays at 0 instead of
    // turning negative.
    health->TakeDamage(20);  // two killing hits in one frame
    EXPECT_TRUE(health->unitDead);
    EXPECT_TRUE(zombie->isDead);
    EXPECT_EQ(health->currentHealth, 0);
    EXPECT_FALSE(bar->thisHealthbar);
    eng.step();
    EXPECT_FALSE(barObject) << "destroyed";
    runSeconds(3.1f);
    // A second death would have lowered the counter to 98.
    EXPECT_EQ(gc->noEnemyUnits, 99) << "one death";
}

// Runs the same kind of unit in an engine that draws nothing, where damage and death must work
// without a bar.
class HealthBarNobodyDraws : public UnitFixture {
protected:
    // Drawing is switched off in the constructor, before the test body spawns a unit.
    HealthBarNobodyDraws() { eng.setDrawn(false); }
};

TEST_F(HealthBarNobodyDraws, NoBarIsMadeAndHitsStillKillOnce) {
    UnitController* zombie = spawn(UnitList::ZombieFootSoldier, Vec3(0, 0, 0));
    makeDummy(zombie, 50);
    // Counted before the first step, so a bar created at start-up would show as a difference.
    const std::size_t objects = eng.objectCount();
    eng.step();
    startBattle({zombie});
    auto* bar = zombie->gameObject().getComponent<TK_HB_Healthbar>();
    auto* health = zombie->gameObject().getComponent<TK_HB_Unit_Health>();
    EXPECT_FALSE(bar->thisHealthbar);
    EXPECT_EQ(bar->tracker(), nullptr);
    EXPECT_EQ(eng.objectCount(), objects) << "no bar object";
    zombie->TakeRangeDamage(30);
    EXPECT_EQ(health->currentHealth, 20);
    zombie->TakeDamage(20);
    zombie->TakeDamage(20);
    EXPECT_TRUE(zombie->isDead);
    runSeconds(3.1f);
    EXPECT_EQ(gc->noEnemyUnits, 99) << "one death";
}

TEST_F(HealthBar, SetMaxHealthRefillsWithoutTouchingTheBar) {
    zombie->TakeRangeDamage(25);
    health->setMaxHealth(9999);
    EXPECT_EQ(health->maxHealth, 9999);
    EXPECT_EQ(health->currentHealth, 9999);
    // Health is full again, yet the holder keeps the 25 of 50 from the last hit.
    EXPECT_FLOAT_EQ(holderScale(), 0.5f);
}

}  // namespace
}  // namespace battle_test
