#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/window/FigurePose.h"

namespace {

using engine::BodyPlan;
using engine::FigureSegment;
using engine::FigureShape;
using engine::Held;
using engine::Motion;
using engine::MotionState;

std::vector<FigureSegment> pose(const FigureShape& shape, Motion motion, float phase, int variant = 0,
                                float beat = -1.0f) {
    MotionState state;
    state.motion = motion;
    state.phase = phase;
    state.variant = variant;
    state.clipSeconds = 1.0f;
    if (beat >= 0.0f) state.addBeat(beat);
    std::vector<FigureSegment> out;
    engine::poseFigure(shape, state, engine::Color(0.2f, 0.4f, 0.9f, 1.0f), out);
    return out;
}

float lowest(const std::vector<FigureSegment>& segments) {
    float y = 1e9f;
    for (const auto& s : segments) y = std::min({y, s.a.y - s.radius, s.b.y - s.radius});
    return y;
}
float highest(const std::vector<FigureSegment>& segments) {
    float y = -1e9f;
    for (const auto& s : segments) y = std::max({y, s.a.y + s.radius, s.b.y + s.radius});
    return y;
}
float reach(const std::vector<FigureSegment>& segments) {
    float z = -1e9f;
    for (const auto& s : segments) z = std::max({z, s.a.z, s.b.z});
    return z;
}

FigureShape shapeOf(BodyPlan plan, Held held = Held::Nothing) {
    FigureShape shape;
    shape.plan = plan;
    if (plan == BodyPlan::Quadruped) shape.height = 0.6f;
    shape.held = held;
    return shape;
}

// Figures that stand, walk or fight keep a foot on the ground (never sink into it nor float),
// whatever the moment of the clip.
TEST(FigurePose, GroundedMotionsKeepAFootOnTheGround) {
    const Motion grounded[] = {Motion::Stand, Motion::Idle,   Motion::Walk,   Motion::Strike,
                               Motion::Shoot, Motion::Reload, Motion::GetHit, Motion::Scream};
    for (BodyPlan plan : {BodyPlan::Biped, BodyPlan::Quadruped}) {
        for (Motion motion : grounded) {
            for (float phase : {0.0f, 0.13f, 0.37f, 0.5f, 0.81f, 1.0f}) {
                const auto segments = pose(shapeOf(plan), motion, phase);
                ASSERT_FALSE(segments.empty());
                EXPECT_NEAR(lowest(segments), 0.0f, plan == BodyPlan::Biped ? 0.02f : 0.35f)
                    << "plan " << static_cast<int>(plan) << " motion " << static_cast<int>(motion) << " at " << phase;
            }
        }
    }
}

TEST(FigurePose, StandingBipedIsAsTallAsItsShape) {
    for (float height : {1.15f, 1.8f, 2.7f}) {
        FigureShape shape;
        shape.height = height;
        const auto segments = pose(shape, Motion::Stand, 0.0f);
        EXPECT_NEAR(highest(segments), height, 0.15f * height) << height;
    }
}

// The blow lands at the clip's strike event: the fist (or club) is furthest forward there, not
// before it.
TEST(FigurePose, StrikeReachesFurthestAtItsEvent) {
    for (Held held : {Held::Nothing, Held::Club}) {
        const FigureShape shape = shapeOf(BodyPlan::Biped, held);
        const float atStrike = reach(pose(shape, Motion::Strike, 0.44f, 0, 0.44f));
        EXPECT_GT(atStrike, reach(pose(shape, Motion::Strike, 0.15f, 0, 0.44f)) + 0.1f);
        EXPECT_GT(atStrike, reach(pose(shape, Motion::Strike, 0.98f, 0, 0.44f)) + 0.1f);
    }
}

// A shot kicks the gun up at its event and the kick dies away.
TEST(FigurePose, ShotRecoilsAtItsEvent) {
    const FigureShape shape = shapeOf(BodyPlan::Biped, Held::Rifle);
    auto gunTipHeight = [&](float phase) {
        const auto segments = pose(shape, Motion::Shoot, phase, 0, 0.3f);
        return segments.back().b.y;  // the held item is the last segment
    };
    EXPECT_GT(gunTipHeight(0.32f), gunTipHeight(0.29f) + 0.03f);
    EXPECT_LT(gunTipHeight(0.9f), gunTipHeight(0.32f) - 0.03f);
}

// Both deaths end with the body on the ground, one falling backwards and one forwards.
TEST(FigurePose, DeathsEndLyingInOppositeDirections) {
    const FigureShape shape;
    const auto back = pose(shape, Motion::Death, 1.0f, 0);
    const auto front = pose(shape, Motion::Death, 1.0f, 1);
    EXPECT_LT(highest(back), 0.5f);
    EXPECT_LT(highest(front), 0.5f);
    EXPECT_GE(lowest(back), -0.02f);
    // The head is the third segment (a ball).
    EXPECT_LT(back[2].a.z, -1.0f);
    EXPECT_GT(front[2].a.z, 1.0f);
}

// A death is seen: the body goes down faster and faster, hits the ground and bounces a little, then
// comes to rest well before the clip ends and stays there (two legs and four alike).
TEST(FigurePose, DeathsFallBounceAndSettle) {
    for (BodyPlan plan : {BodyPlan::Biped, BodyPlan::Quadruped}) {
        const FigureShape shape = shapeOf(plan);
        auto headHeight = [&](float phase) { return pose(shape, Motion::Death, phase)[2].a.y; };
        // Falling: it drops further in the second quarter than in the first.
        EXPECT_GT(headHeight(0.25f) - headHeight(0.45f), headHeight(0.05f) - headHeight(0.25f))
            << static_cast<int>(plan);
        // The bounce lifts it after it lands.
        auto spineHeight = [&](float phase) { return pose(shape, Motion::Death, phase)[0].a.y; };
        EXPECT_GT(spineHeight(0.6f), spineHeight(0.5f) + 0.01f) << static_cast<int>(plan);
        // Lying, it stays out of the ground.
        EXPECT_GT(lowest(pose(shape, Motion::Death, 1.0f)), -0.03f) << static_cast<int>(plan);
        const auto settled = pose(shape, Motion::Death, 0.92f);
        const auto end = pose(shape, Motion::Death, 1.0f);
        ASSERT_EQ(settled.size(), end.size());
        for (std::size_t i = 0; i < end.size(); ++i)
            EXPECT_NEAR(glm::length(settled[i].a - end[i].a), 0.0f, 0.03f) << i;
    }
}

// What a fallen figure held lies with it: nothing sticks up into the air or down into the ground.
TEST(FigurePose, TheDeadLieWithWhatTheyHeld) {
    for (Held held : {Held::Blade, Held::Pistol, Held::Rifle, Held::HeavyGun, Held::RailGun, Held::Launcher, Held::Club,
                      Held::Lantern}) {
        for (int variant : {0, 1}) {
            const auto lying = pose(shapeOf(BodyPlan::Biped, held), Motion::Death, 1.0f, variant);
            EXPECT_LT(highest(lying), 0.6f) << static_cast<int>(held) << " death " << variant;
            EXPECT_GT(lowest(lying), -0.05f) << static_cast<int>(held) << " death " << variant;
        }
    }
}

TEST(FigurePose, LeapAndDanceLeaveTheGround) {
    EXPECT_GT(lowest(pose(FigureShape(), Motion::Leap, 0.55f)), 0.5f);
    EXPECT_GT(lowest(pose(FigureShape(), Motion::Dance, 0.125f)), 0.02f);
}

TEST(FigurePose, HeldThingsAndHeadwearAddTheirSegments) {
    const std::size_t bare = pose(shapeOf(BodyPlan::Biped), Motion::Stand, 0.0f).size();
    for (Held held :
         {Held::Blade, Held::Pistol, Held::Rifle, Held::HeavyGun, Held::RailGun, Held::Launcher, Held::Club}) {
        EXPECT_GT(pose(shapeOf(BodyPlan::Biped, held), Motion::Stand, 0.0f).size(), bare) << static_cast<int>(held);
    }
    for (engine::Headwear headwear : {engine::Headwear::Helmet, engine::Headwear::Hood, engine::Headwear::Cap}) {
        FigureShape covered;
        covered.headwear = headwear;
        EXPECT_GT(pose(covered, Motion::Stand, 0.0f).size(), bare) << static_cast<int>(headwear);
    }
    // The lantern glows; so do the rail gun's coils.
    const auto glows = [](const std::vector<FigureSegment>& segments) {
        return std::any_of(segments.begin(), segments.end(), [](const FigureSegment& s) { return s.glow; });
    };
    EXPECT_TRUE(glows(pose(shapeOf(BodyPlan::Biped, Held::Lantern), Motion::Walk, 0.3f)));
    EXPECT_TRUE(glows(pose(shapeOf(BodyPlan::Biped, Held::RailGun), Motion::Walk, 0.3f)));
}

TEST(FigurePose, WalkCycleLoopsSmoothly) {
    const auto start = pose(FigureShape(), Motion::Walk, 0.0f);
    const auto end = pose(FigureShape(), Motion::Walk, 1.0f);
    ASSERT_EQ(start.size(), end.size());
    for (std::size_t i = 0; i < start.size(); ++i) {
        EXPECT_NEAR(glm::length(start[i].a - end[i].a), 0.0f, 1e-3f) << i;
        EXPECT_NEAR(glm::length(start[i].b - end[i].b), 0.0f, 1e-3f) << i;
    }
}

}  // namespace
