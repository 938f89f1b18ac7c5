// The bazooka's blast in the window: where one of its rounds stops, a flash, a fireball, a shock
// ring along the ground, clods and a short shake of the picture; other guns' rounds leave none.

#include <gtest/gtest.h>

#include <vector>

#include "BossBattle.h"
#include "app/window/WindowLooks.h"
#include "battle/TK_ExplodingProjectile.h"
#include "battle/UnitController.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectCues.h"
#include "engine/render/Renderer.h"
#include "engine/window/SceneCollector.h"

namespace {

using engine::CardInstance;
using engine::SceneDrawList;
using engine::Vec3;

// Takes the position alone and drops w, which carries the card's style.
Vec3 centreOf(const CardInstance& card) { return Vec3(card.centre); }
// The style travels as a float in w, so half is added before truncation to round to the nearest
// whole number: 1.9999 and 2.0 both give 2.
bool styled(const CardInstance& card, CardInstance::Style style) {
    return static_cast<int>(card.centre.w + 0.5f) == style;
}
// Height is left out, so a ring on the ground matches a round that stopped 1.2 above it.
float horizontalDistance(const Vec3& a, const Vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// The shock rings racing along the ground this frame (bright, added to the picture).
std::vector<Vec3> shockRings(const SceneDrawList& list) {
    std::vector<Vec3> rings;
    for (const CardInstance& card : list.glows) {
        if (styled(card, CardInstance::Ring)) rings.push_back(centreOf(card));
    }
    return rings;
}

// Counts cards less than one unit away along the ground, at whatever height they float.
int cardsNear(const std::vector<CardInstance>& cards, const Vec3& at) {
    int near = 0;
    for (const CardInstance& card : cards) near += horizontalDistance(centreOf(card), at) < 1.0f ? 1 : 0;
    return near;
}

TEST(BazookaBlast, ARoundsEndFlashesRingsAndShakesBrieflyWhereItStopped) {
    engine::Engine engine;
    engine.createObject("Main Camera")->addComponent<engine::Camera>();
    const engine::Looks looks = app::gameLooks();
    engine::SceneCollector collector(looks);
    SceneDrawList list;
    collector.collect(engine, 16.0f / 9.0f, list);  // the window takes cues from here on
    auto& cues = engine.system<engine::EffectCues>();
    // The two rounds end six units apart, so a search of one unit around either cannot pick up
    // what belongs to the other.
    const Vec3 rocket(0.0f, 1.2f, 10.0f);
    const Vec3 bullet(6.0f, 1.2f, 10.0f);
    cues.post("RoundEndBazooka", rocket);
    cues.post("RoundEndHandGun", bullet);
    engine.step();
    collector.collect(engine, 16.0f / 9.0f, list);

    int flashes = 0;
    for (const CardInstance& card : list.glows) {
        // Smaller flares may be among the glows; only one whose right vector is longer than 1
        // counts as the flash.
        flashes += styled(card, CardInstance::Flare) && glm::length(Vec3(card.right)) > 1.0f ? 1 : 0;
    }
    EXPECT_EQ(flashes, 1);
    const auto rings = shockRings(list);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_LT(horizontalDistance(rings[0], rocket), 1e-3f);
    EXPECT_LT(rings[0].y, 0.1f) << "on the ground";
    EXPECT_GT(cardsNear(list.shadows, rocket), 0) << "dust and a scorch mark";
    EXPECT_GT(list.capsules.size(), 10u) << "clods and sparks";
    EXPECT_GT(glm::length(list.view.shake), 0.0f);
    EXPECT_LT(glm::length(list.view.shake), 0.25f) << "a small shake";
    // All three lists are searched, so light, smoke or dust at the bullet's end would each fail
    // the test.
    EXPECT_EQ(cardsNear(list.glows, bullet) + cardsNear(list.cards, bullet) + cardsNear(list.shadows, bullet), 0)
        << "a hand gun's round has no burst of its own";

    // The shake and the ring's flare are gone after a third of a second; the dust settles within
    // the second.
    engine.runFrames(19);
    // One step before the first look and 19 since make 20 frames, a third of a second at 60 a
    // second.
    collector.collect(engine, 16.0f / 9.0f, list);
    EXPECT_EQ(list.view.shake, Vec3(0.0f));
    EXPECT_TRUE(shockRings(list).empty());
    // The dust has to outlast the ring and the shake, so at this point the shadows must still be
    // there.
    EXPECT_GT(cardsNear(list.shadows, rocket), 0);
    engine.runFrames(36);
    // 20 + 36 = 56 frames have passed, just under a second, and nothing of the blast may be left
    // in the lists.
    collector.collect(engine, 16.0f / 9.0f, list);
    EXPECT_TRUE(list.glows.empty());
    EXPECT_TRUE(list.shadows.empty());
    EXPECT_TRUE(list.capsules.empty());
}

// The guns share their bullets; the one a bazooka fired last flies as a rocket trailing smoke,
// the others streak as tracers.
TEST(BazookaBlast, ABazookasRoundFliesAsARocketTrailingSmoke) {
    engine::Engine engine;
    engine.createObject("Main Camera")->addComponent<engine::Camera>();
    engine::GameObject* bullet = engine.createObject("BulletHandGun");
    bullet->addComponent<engine::MeshRenderer>("Sphere");
    auto* round = bullet->addComponent<com::FarrowTK::TK_ExplodingProjectile>();
    const engine::Looks looks = app::gameLooks();
    engine::SceneCollector collector(looks);
    SceneDrawList list;
    // Moves the one bullet along negative x in twelve positions 0.17 apart, 1.87 from first to
    // last, and collects at each so that the collector sees the whole path. The engine is not
    // stepped; only the position and the shooter change.
    auto flyFrom = [&](com::FarrowTK::UnitList shooter, float x) {
        round->sourceUnitWeapon = shooter;
        for (int frame = 0; frame < 12; ++frame) {
            bullet->transform().setPosition({x - 0.17f * static_cast<float>(frame), 1.2f, 5.0f});
            collector.collect(engine, 1.0f, list);
        }
    };

    flyFrom(com::FarrowTK::UnitList::StickBazooka, 0.0f);
    EXPECT_EQ(list.capsules.size(), 2u) << "a body and its flame";
    EXPECT_GE(list.cards.size(), 5u) << "smoke";
    for (const CardInstance& puff : list.cards) {
        // The flight goes towards negative x, so a puff left behind has a larger x than the
        // bullet.
        EXPECT_GT(puff.centre.x, bullet->transform().position().x) << "behind it, on the way it came";
    }

    // The same object is used again from x = 20, so this also checks that no smoke of the rocket's
    // flight stays once the shooter has changed.
    flyFrom(com::FarrowTK::UnitList::StickHandGun, 20.0f);
    EXPECT_EQ(list.capsules.size(), 2u) << "a ball and its tracer";
    EXPECT_TRUE(list.cards.empty());
}

// What a battle's window shows of blasts: how many began, how many of them at a zombie, and in
// how many frames the picture shook.
struct Blasts {
    int begun = 0;
    int atZombies = 0;
    int shakenFrames = 0;
};

// Steps a staged battle frame by frame and reads the blasts from the draw list alone. A ring stays
// in the picture for several frames, so each frame's rings are compared with those of the frame
// before and only new ones are counted.
Blasts watchBattle(const std::string& stage, window_test::Army army, int frames) {
    auto engine = window_test::stageBattle(stage, army, 3);
    const engine::Looks looks = app::gameLooks();
    engine::SceneCollector collector(looks);
    SceneDrawList list;
    Blasts seen;
    std::vector<Vec3> lastRings;
    for (int frame = 0; frame < frames; ++frame) {
        engine->step();
        collector.collect(*engine, 16.0f / 9.0f, list);
        seen.shakenFrames += glm::length(list.view.shake) > 0.0f ? 1 : 0;
        const auto rings = shockRings(list);
        for (const Vec3& ring : rings) {
            bool known = false;
            // A ring keeps its centre while it spreads, so the same place within a thousandth
            // means the same blast.
            for (const Vec3& last : lastRings) known = known || horizontalDistance(ring, last) < 1e-3f;
            if (known) continue;
            ++seen.begun;
            // Units are searched only in the frame a ring is first seen, before the one that was
            // hit can move far from it.
            for (const auto& object : engine->objects()) {
                const auto* unit = object->getComponent<com::FarrowTK::UnitController>();
                if (!unit || !object->activeInHierarchy() || unit->unitType == com::FarrowTK::UnitType::Player) {
                    continue;
                }
                if (horizontalDistance(object->transform().position(), ring) < 1.5f) {
                    ++seen.atZombies;
                    // One unit near enough settles it, so a blast among several zombies still
                    // counts once and atZombies cannot exceed begun.
                    break;
                }
            }
        }
        // Stored even when empty, so a later blast at the same spot counts as a new one.
        lastRings = rings;
    }
    return seen;
}

TEST(BazookaBlast, BazookasBlastAtTheZombiesTheyHitAndHandGunsNever) {
    constexpr int kFrames = 60 * 30;
    const Blasts bazookas = watchBattle("1_5", {6, 0, 0, 6}, kFrames);
    EXPECT_GE(bazookas.begun, 5);
    // At least half must land near an enemy: of 5 blasts 3 are enough, as 3 * 2 = 6, while 2 are
    // not.
    EXPECT_GE(bazookas.atZombies * 2, bazookas.begun) << bazookas.atZombies << " of " << bazookas.begun;
    EXPECT_GT(bazookas.shakenFrames, 0);
    // Five blasts allow at most 95 shaken frames; shakes that overlap share frames and only lower
    // the count.
    EXPECT_LE(bazookas.shakenFrames, bazookas.begun * 19) << "each shake a third of a second at most";

    // The same stage and number of frames as above, with the six units of the army's fourth place
    // moved to its second, so the guns make the difference.
    const Blasts handGuns = watchBattle("1_5", {6, 6, 0, 0}, kFrames);
    EXPECT_EQ(handGuns.begun, 0);
    EXPECT_EQ(handGuns.shakenFrames, 0);
}

}  // namespace
