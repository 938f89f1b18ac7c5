// Navigation: the mesh of the battlefield and the agents the crowd steers over it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/Navigation.h"

using engine::Engine;
using engine::GameObject;
using engine::Navigation;
using engine::NavMeshAgent;
using engine::Vec3;

namespace {

// Runs agents over a small flat field in a real Engine and checks what they show: transform
// position, velocity, remaining distance and whether a path is left. Each test builds the mesh
// first, then spawns agents, gives them destinations and steps the engine frame by frame. The
// later tests compare whole runs with each other, and mesh lookups with a plain Detour query.
// Frame counts are written as seconds times this rate, and the speed test takes one step as 1/60
// s.
constexpr int kFramesPerSecond = 60;

// Leaves out y, so small height differences between the mesh and a goal do not count.
float flatDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A failed build is reported with EXPECT because gtest's ASSERT macros need a function returning
// void. The test then goes on without a mesh, and its later checks fail as well.
Navigation& buildField(Engine& engine, std::vector<engine::NavBox> obstacles = {}) {
    Navigation& nav = engine.system<Navigation>();
    engine::NavMeshSource field;  // 40 x 24, centred on the origin
    field.obstacles = std::move(obstacles);
    EXPECT_TRUE(nav.buildNavMesh(field)) << nav.lastError();
    return nav;
}

// The position is set before the component is added, so the agent joins the mesh at that spot and
// not at the object's initial one. Speed and acceleration are plain fields, set afterwards but
// before the first frame.
NavMeshAgent* spawnAgent(Engine& engine, const Vec3& at, float speed = 3.5f, float acceleration = 8.0f) {
    GameObject* object = engine.createObject("unit");
    object->transform().setPosition(at);
    auto* agent = object->addComponent<NavMeshAgent>();
    agent->speed = speed;
    agent->acceleration = acceleration;
    return agent;
}

Vec3 positionOf(const NavMeshAgent* agent) { return agent->transform().position(); }

}  // namespace

TEST(Navigation, AgentReachesItsDestinationAndStopsWithinStoppingDistance) {
    for (const float stoppingDistance : {0.0f, 0.8f}) {
        SCOPED_TRACE(stoppingDistance);
        Engine engine;
        buildField(engine);
        NavMeshAgent* agent = spawnAgent(engine, Vec3(-8.0f, 1.5f, -3.0f));
        EXPECT_NEAR(positionOf(agent).y, 0.0f, 0.05f) << "placed on the mesh";
        agent->stoppingDistance = stoppingDistance;
        const Vec3 goal(9.0f, 0.0f, 4.0f);
        ASSERT_TRUE(agent->setDestination(goal));
        EXPECT_TRUE(agent->hasPath());
        // On an open field the path is the straight line: 17 across and 7 deep gives about 18.4.
        // At speed 3.5 that takes some 5.3 s, well inside the 12 s allowed below.
        EXPECT_NEAR(agent->remainingDistance(), flatDistance(positionOf(agent), goal), 0.05f);

        ASSERT_TRUE(engine.runUntil([&] { return !agent->hasPath(); }, 12 * kFramesPerSecond));
        engine.runFrames(10);  // the shown position catches up with the crowd's
        const Vec3 stopped = positionOf(agent);
        EXPECT_LE(flatDistance(stopped, goal), stoppingDistance + 0.06f);
        // For a stopping distance of 0.8 the two bounds allow 0.5 to 0.86. For 0 this lower bound
        // is negative and holds anyway, so the upper one alone decides.
        EXPECT_GE(flatDistance(stopped, goal), stoppingDistance - 0.3f) << "stops near the stopping distance";
        // Arriving ends the path but not the measuring: the distance still refers to the goal,
        // whereas resetPath brings it to 0.
        EXPECT_NEAR(agent->remainingDistance(), flatDistance(stopped, goal), 1e-3f);
        EXPECT_LT(glm::length(agent->velocity()), 1e-3f);
        engine.runFrames(kFramesPerSecond);
        EXPECT_LT(flatDistance(positionOf(agent), stopped), 1e-3f) << "stays stopped";
    }
}

TEST(Navigation, AgentWalksAroundAnObstacle) {
    Engine engine;
    // The wall leaves a gap from z 6 to 12 on either side of the 24 deep field, so a way round
    // exists.
    const engine::NavBox wall{Vec3(-1.0f, 0.0f, -6.0f), Vec3(1.0f, 2.0f, 6.0f)};
    buildField(engine, {wall});
    NavMeshAgent* agent = spawnAgent(engine, Vec3(-6.0f, 0.0f, 0.0f));
    ASSERT_TRUE(agent->setDestination(Vec3(6.0f, 0.0f, 0.0f)));
    // The straight line is 12 long and a detour cannot be shorter; 0.01 covers rounding.
    EXPECT_GT(agent->remainingDistance(), 12.0f - 0.01f);
    for (int frame = 0; frame < 20 * kFramesPerSecond && agent->hasPath(); ++frame) {
        engine.step();
        const Vec3 p = positionOf(agent);
        const bool insideWall = p.x > wall.min.x && p.x < wall.max.x && p.z > wall.min.z && p.z < wall.max.z;
        ASSERT_FALSE(insideWall) << "frame " << frame << " at " << p.x << ", " << p.z;
    }
    // The loop also ends when its 20 s run out, so this tells arrival from a timeout.
    EXPECT_FALSE(agent->hasPath());
    engine.runFrames(10);  // the shown position catches up with the crowd's
    EXPECT_LT(flatDistance(positionOf(agent), Vec3(6.0f, 0.0f, 0.0f)), 0.06f);
}

TEST(Navigation, ResetPathStopsSteeringWhereTheAgentIs) {
    Engine engine;
    buildField(engine);
    NavMeshAgent* agent = spawnAgent(engine, Vec3(-8.0f, 0.0f, 0.0f));
    ASSERT_TRUE(agent->setDestination(Vec3(8.0f, 0.0f, 0.0f)));
    engine.runFrames(kFramesPerSecond + 1);  // mid-way between two crowd steps
    const Vec3 there = positionOf(agent);
    // Makes sure the agent has really set off; otherwise standing still after the reset would
    // prove nothing.
    ASSERT_GT(there.x, -7.0f);
    agent->resetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 0.0f);
    engine.runFrames(kFramesPerSecond);
    // Compared with the position before the reset: the agent must neither slide on nor jump to the
    // crowd's latest position.
    EXPECT_LT(flatDistance(positionOf(agent), there), 1e-3f);
    EXPECT_LT(glm::length(agent->velocity()), 1e-3f);

    // isStopped brakes to a stand but keeps the path.
    ASSERT_TRUE(agent->setDestination(Vec3(8.0f, 0.0f, 0.0f)));
    engine.runFrames(kFramesPerSecond);
    agent->isStopped = true;
    engine.runFrames(kFramesPerSecond);
    EXPECT_LT(glm::length(agent->velocity()), 1e-3f);
    EXPECT_TRUE(agent->hasPath());
    const Vec3 braked = positionOf(agent);
    // No new destination is given, so moving on from here shows that the old path was kept.
    agent->isStopped = false;
    engine.runFrames(kFramesPerSecond);
    EXPECT_GT(positionOf(agent).x, braked.x + 1.0f);
}

TEST(Navigation, UpdatePositionOffLeavesTheTransformAndOnResumesFromIt) {
    Engine engine;
    buildField(engine);
    NavMeshAgent* agent = spawnAgent(engine, Vec3(-8.0f, 0.0f, 0.0f));
    const Vec3 goal(8.0f, 0.0f, 0.0f);
    ASSERT_TRUE(agent->setDestination(goal));
    engine.runFrames(kFramesPerSecond);
    agent->updatePosition = false;
    const Vec3 standing = positionOf(agent);
    engine.runFrames(kFramesPerSecond);
    // Exact equality, because the transform must not be written at all while updatePosition is
    // off.
    EXPECT_EQ(positionOf(agent), standing) << "the unit stands";

    // While it stands, the unit is put elsewhere; switched back on, the agent goes on from there.
    const Vec3 elsewhere(-2.0f, 0.0f, 5.0f);
    agent->transform().setPosition(elsewhere);
    // Frames run with the switch still off, so the new place has to survive them before the agent
    // takes it up.
    engine.runFrames(2);
    agent->updatePosition = true;
    engine.step();
    // The agent may already move during this one frame, hence a small tolerance instead of
    // equality.
    EXPECT_LT(flatDistance(positionOf(agent), elsewhere), 0.1f);
    EXPECT_TRUE(agent->hasPath());
    ASSERT_TRUE(engine.runUntil([&] { return !agent->hasPath(); }, 10 * kFramesPerSecond));
    engine.runFrames(10);
    EXPECT_LT(flatDistance(positionOf(agent), goal), 0.1f);
}

TEST(Navigation, SpeedAndAccelerationAreHonoured) {
    struct Case {
        float speed;
        float acceleration;
    };
    for (const Case c : {Case{2.0f, 100.0f}, Case{5.0f, 5.0f}, Case{1.0f, 8.0f}}) {
        SCOPED_TRACE(c.speed);
        Engine engine;
        buildField(engine);
        NavMeshAgent* agent = spawnAgent(engine, Vec3(-18.0f, 0.0f, 0.0f), c.speed, c.acceleration);
        ASSERT_TRUE(agent->setDestination(Vec3(18.0f, 0.0f, 0.0f)));

        // Accelerating from rest: never ahead of constant acceleration from the first frame.
        const Vec3 start = positionOf(agent);
        // Frames needed to reach full speed, rounded up: 5 / 5 * 60 gives 60, while 1 / 8 * 60 =
        // 7.5 gives 8.
        const int rampFrames = static_cast<int>(std::ceil(c.speed / c.acceleration * kFramesPerSecond));
        float topSpeed = 0.0f;
        for (int frame = 1; frame <= rampFrames; ++frame) {
            engine.step();
            const float t = static_cast<float>(frame) / kFramesPerSecond;
            // Distance covered from rest is at most a * t² / 2. With acceleration 5 that is 2.5
            // after one second; 0.02 is slack.
            EXPECT_LE(flatDistance(positionOf(agent), start), 0.5f * c.acceleration * t * t + 0.02f);
            topSpeed = std::max(topSpeed, glm::length(agent->velocity()));
        }
        // Half a second for the speed to settle before cruising is measured.
        engine.runFrames(kFramesPerSecond / 2);

        // Cruising: one second covers `speed`.
        const Vec3 before = positionOf(agent);
        // The goal is 36 away, so no case is near enough to brake in this second. The fastest has
        // covered at most about 10 by its end.
        for (int frame = 0; frame < kFramesPerSecond; ++frame) {
            engine.step();
            topSpeed = std::max(topSpeed, glm::length(agent->velocity()));
        }
        EXPECT_NEAR(flatDistance(positionOf(agent), before), c.speed, 0.03f * c.speed);
        EXPECT_LE(topSpeed, c.speed + 1e-3f);
    }
}

TEST(Navigation, AgentsSentThroughEachOtherDoNotOverlap) {
    struct Case {
        float speed;
        float sideOffset;   // of the second agent's line
        bool secondStands;  // updatePosition off, in the first one's way
    };
    for (const Case c : {Case{3.5f, 0.0f, false}, Case{3.5f, 0.05f, false}, Case{5.0f, 0.0f, false},
                         Case{5.0f, 0.2f, false}, Case{10.0f, 0.0f, false}, Case{10.0f, 0.1f, false},
                         Case{5.0f, 0.0f, true}, Case{10.0f, 0.0f, true}, Case{5.0f, 0.1f, true}}) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " offset " << c.sideOffset << " stands "
                                        << c.secondStands);
        Engine engine;
        buildField(engine);
        NavMeshAgent* a = spawnAgent(engine, Vec3(-6.0f, 0.0f, 0.0f), c.speed);
        NavMeshAgent* b = spawnAgent(engine, Vec3(c.secondStands ? 0.0f : 6.0f, 0.0f, c.sideOffset), c.speed);
        ASSERT_TRUE(a->setDestination(Vec3(6.0f, 0.0f, 0.0f)));
        // The standing agent gets no destination, so it stays in the first one's way with its
        // transform left alone.
        if (c.secondStands) {
            b->updatePosition = false;
        } else {
            ASSERT_TRUE(b->setDestination(Vec3(-6.0f, 0.0f, c.sideOffset)));
        }
        // Larger than any distance on the field, so the first frame replaces it.
        float closest = 1e9f;
        Vec3 previous = positionOf(a) - positionOf(b);
        for (int frame = 0; frame < 6 * kFramesPerSecond; ++frame) {
            engine.step();
            const Vec3 apart = positionOf(a) - positionOf(b);
            closest = std::min(closest, std::hypot(apart.x, apart.z));
            // Passing through: the order along x flips from one frame to the next while the two are
            // nearly on one line.
            const bool flipped = (apart.x < 0.0f) != (previous.x < 0.0f);
            // Both frames must be nearly in line: changing order along x with 0.3 or more between
            // them sideways is a proper way round. Two agents at speed 10 can close 20 / 60 = 0.33
            // per frame, so this looks at the change between frames and not just at single
            // positions.
            ASSERT_FALSE(flipped && std::fabs(apart.z) < 0.3f && std::fabs(previous.z) < 0.3f)
                << "frame " << frame << ": passed through each other";
            previous = apart;
        }
        EXPECT_GT(closest, 0.45f);
        // Exactly head-on agents may block each other, so arrival is asked for just where a side
        // offset breaks the symmetry. Without an offset, keeping apart is enough.
        if (c.sideOffset > 0.0f) {
            EXPECT_FALSE(a->hasPath()) << "slightly off-line agents get round each other";
            EXPECT_FALSE(b->hasPath());
        }
    }
}

TEST(Navigation, TimeScaleZeroFreezesAgents) {
    Engine engine;
    buildField(engine);
    NavMeshAgent* agent = spawnAgent(engine, Vec3(-8.0f, 0.0f, 0.0f));
    ASSERT_TRUE(agent->setDestination(Vec3(8.0f, 0.0f, 0.0f)));
    engine.runFrames(30);
    engine.time().setTimeScale(0.0f);
    const Vec3 frozen = positionOf(agent);
    engine.runFrames(kFramesPerSecond);
    // Frames still run with the scale at zero, but the position must not change by a single bit.
    EXPECT_EQ(positionOf(agent), frozen);
    engine.time().setTimeScale(1.0f);
    engine.runFrames(10);
    // Ten frames at speed 3.5 cover at most 0.58, so 0.1 shows that the walk resumes without a new
    // destination.
    EXPECT_GT(positionOf(agent).x, frozen.x + 0.1f);
}

TEST(Navigation, AgentsLeaveTheCrowdWhenDeactivatedOrDestroyed) {
    Engine engine;
    Navigation& nav = buildField(engine);
    NavMeshAgent* walker = spawnAgent(engine, Vec3(-6.0f, 0.0f, 0.0f));
    NavMeshAgent* blocker = spawnAgent(engine, Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(nav.agentCount(), 2);

    blocker->gameObject().setActive(false);
    // Read without a frame in between: deactivating takes the agent out at once.
    EXPECT_EQ(nav.agentCount(), 1);
    EXPECT_FALSE(blocker->isOnNavMesh());
    EXPECT_FALSE(blocker->setDestination(Vec3(5.0f, 0.0f, 0.0f)));
    // The walker crosses the blocker's spot as if nothing were there.
    ASSERT_TRUE(walker->setDestination(Vec3(6.0f, 0.0f, 0.0f)));
    float closestToSpot = 1e9f;
    for (int frame = 0; frame < 6 * kFramesPerSecond; ++frame) {
        engine.step();
        closestToSpot = std::min(closestToSpot, flatDistance(positionOf(walker), Vec3(0.0f)));
    }
    // At speed 3.5 a frame covers 0.058, so on a straight line some frame ends within 0.029 of the
    // spot. Avoiding the blocker would keep the walker further off.
    EXPECT_LT(closestToSpot, 0.05f);

    // Moved while inactive, so on activation the agent has to join at the new place and not where
    // it left.
    blocker->transform().setPosition(Vec3(3.0f, 0.0f, 3.0f));
    blocker->gameObject().setActive(true);
    EXPECT_EQ(nav.agentCount(), 2);
    EXPECT_TRUE(blocker->setDestination(Vec3(3.0f, 0.0f, 6.0f)));
    engine.destroy(&blocker->gameObject());
    engine.step();
    // Destruction is checked after a step, unlike deactivation above. The blocker pointer is not
    // used again after destroy.
    EXPECT_EQ(nav.agentCount(), 1);
}

TEST(Navigation, IdenticalRunsGiveIdenticalPositions) {
    auto run = [] {
        // Each run starts a new engine with the same number, and both the speeds and the
        // destinations come from that engine's random(). Any state carried over from the first run
        // would make the second differ.
        Engine engine(7);
        buildField(engine);
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 30; ++i) {
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            // Two groups face each other at x -15 and 15, with z going from -10 to 10.3, so their
            // paths cross and the agents have to avoid one another.
            agents.push_back(spawnAgent(engine, Vec3(side * 15.0f, 0.0f, -10.0f + static_cast<float>(i) * 0.7f),
                                        engine.random().range(1.0f, 5.0f)));
        }
        std::vector<Vec3> trace;
        for (int frame = 0; frame < 5 * kFramesPerSecond; ++frame) {
            for (NavMeshAgent* agent : agents) {
                if (!agent->hasPath()) {
                    // A refused destination leaves the agent without a path, so it draws again
                    // next frame. The order in which the two draws are evaluated is left open by
                    // C++, but both runs go through the same code, so the comparison does not
                    // suffer.
                    agent->setDestination(
                        Vec3(engine.random().range(-18.0f, 18.0f), 0.0f, engine.random().range(-10.0f, 10.0f)));
                }
            }
            engine.step();
            // Entries are ordered by frame, then by agent: entry 95 is agent 5 in frame 3, since
            // 95 = 3 * 30 + 5. This helps to place a reported mismatch.
            for (NavMeshAgent* agent : agents) trace.push_back(positionOf(agent));
        }
        return trace;
    };
    const std::vector<Vec3> first = run();
    const std::vector<Vec3> second = run();
    // Has to come before the loop, which indexes both traces by the first one's size.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i], second[i]) << "entry " << i;
    }
}

TEST(Navigation, RebuildingReplacesTheMeshAndBadGeometryIsRefused) {
    Engine engine;
    Navigation& nav = buildField(engine, {engine::NavBox{Vec3(-1.0f, 0.0f, -1.0f), Vec3(1.0f, 1.0f, 1.0f)}});
    Vec3 onMesh;
    // The box reaches 1 from its centre, so a search of 0.5 cannot get to its edge.
    EXPECT_FALSE(nav.samplePosition(Vec3(0.0f), onMesh, 0.5f)) << "the box is a hole";
    NavMeshAgent* agent = spawnAgent(engine, Vec3(4.0f, 0.0f, 4.0f));

    engine::NavMeshSource open;
    ASSERT_TRUE(nav.buildNavMesh(open));
    EXPECT_TRUE(nav.samplePosition(Vec3(0.0f), onMesh, 0.5f));
    EXPECT_TRUE(agent->isOnNavMesh()) << "active agents join the new crowd";
    EXPECT_TRUE(agent->setDestination(Vec3(0.0f)));

    // Each entry starts from the same defaults as the open field and is spoiled in one way, so a
    // refusal can be traced to that one fault.
    std::vector<engine::NavMeshSource> bad(5);
    bad[0].maxX = bad[0].minX;                                                           // empty rectangle
    bad[1].minZ = std::nanf("");                                                         // not a number
    bad[2].agentRadius = 0.001f;                                                         // far too many cells
    bad[3].obstacles.push_back({Vec3(1.0f), Vec3(0.0f)});                                // min above max
    bad[4].obstacles.push_back({Vec3(-30.0f, 0.0f, -30.0f), Vec3(30.0f, 1.0f, 30.0f)});  // nothing walkable
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        // Every round starts with a good mesh. The checks below therefore show that a failed build
        // also drops the mesh it was to replace and takes the agent off it.
        ASSERT_TRUE(nav.buildNavMesh(open));
        // Capturing starts after the good build, so the text found belongs to the refused one.
        // Each capture must be ended by GetCapturedStderr before the next begins.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(nav.buildNavMesh(bad[i]));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("navigation"), std::string::npos);
        EXPECT_FALSE(nav.lastError().empty());
        EXPECT_FALSE(nav.hasNavMesh());
        EXPECT_FALSE(agent->isOnNavMesh());
        EXPECT_FALSE(agent->setDestination(Vec3(1.0f, 0.0f, 1.0f)));
        engine.runFrames(5);  // frames without a mesh are harmless
    }
}

TEST(Navigation, UpdateRotationTurnsTowardsTheMotionAtAngularSpeed) {
    Engine engine;
    buildField(engine);
    // Acceleration 100 reaches 3.5 in about two frames, so there is a motion to turn towards
    // almost from the start.
    NavMeshAgent* agent = spawnAgent(engine, Vec3(0.0f), 3.5f, 100.0f);
    agent->angularSpeed = 90.0f;
    ASSERT_TRUE(agent->setDestination(Vec3(0.0f, 0.0f, -10.0f)));  // straight behind it
    // Angle from +z towards +x: 0 faces +z, and straight behind is 180 or -180. The checks take
    // the absolute value because the turn may go either way round.
    auto yaw = [&] {
        const Vec3 f = agent->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    };
    engine.runFrames(kFramesPerSecond);
    EXPECT_GT(std::fabs(yaw()), 30.0f);
    EXPECT_LT(std::fabs(yaw()), 95.0f) << "at most 90 degrees in a second";
    engine.runFrames(2 * kFramesPerSecond);
    // Three seconds at 90 degrees each allow 270, more than the 180 needed. The turn takes about 2
    // s while the walk of 10 lasts nearly 3, so the agent is still moving when it finishes
    // turning.
    EXPECT_NEAR(std::fabs(yaw()), 180.0f, 1.0f);
}

TEST(Navigation, AMeshCopiedFromTheLatestBuildSteersLikeAFreshlyBuiltOne) {
    const std::vector<engine::NavBox> rocks = {{Vec3(-3.0f, 0.0f, -3.0f), Vec3(-1.0f, 1.0f, 3.0f)},
                                               {Vec3(2.0f, 0.0f, -6.0f), Vec3(4.0f, 1.0f, -2.0f)}};
    // Each run has an Engine of its own, so a mesh can be copied from an earlier run just if the
    // latest build is kept outside the engine.
    auto run = [](const std::vector<engine::NavBox>& obstacles) {
        Engine engine(3);
        Navigation& nav = buildField(engine, obstacles);
        Vec3 onMesh;
        // The first entry is a flag and not a position: 1 if the point in the middle of the first
        // rock is on the mesh, 0 if it is a hole. The rock's edge is 1 away, beyond the search of
        // 0.2.
        std::vector<Vec3> trace{Vec3(nav.samplePosition(Vec3(-2.0f, 0.0f, 0.0f), onMesh, 0.2f) ? 1.0f : 0.0f)};
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 20; ++i) {
            agents.push_back(
                spawnAgent(engine, Vec3(i % 2 == 0 ? -12.0f : 12.0f, 0.0f, static_cast<float>(i) - 10.0f)));
            agents.back()->setDestination(
                Vec3(engine.random().range(-15.0f, 15.0f), 0.0f, engine.random().range(-9.0f, 9.0f)));
        }
        for (int frame = 0; frame < 3 * kFramesPerSecond; ++frame) {
            engine.step();
            for (NavMeshAgent* agent : agents) trace.push_back(positionOf(agent));
        }
        return trace;
    };
    // Without this run, a mesh of the same rocks left by earlier code could make the next run a
    // copy as well, and two copies would be compared.
    run({});  // the latest build is now of other geometry
    const std::vector<Vec3> built = run(rocks);
    const std::vector<Vec3> copied = run(rocks);
    EXPECT_EQ(built.front(), Vec3(0.0f)) << "the first rock is a hole";
    // Runs right after the rocks, so a copy taken without comparing the geometry would still have
    // the hole and give 0.
    EXPECT_EQ(run({}).front(), Vec3(1.0f)) << "other geometry is built anew, not copied";
    ASSERT_EQ(built.size(), copied.size());
    // Bit-equal positions are expected: a copy that differs in the slightest would steer agents
    // apart within the three seconds.
    for (std::size_t i = 0; i < built.size(); ++i) ASSERT_EQ(built[i], copied[i]) << "entry " << i;
}

// The nearest mesh point is looked for in a small box first; the answer must be the one a single
// search over the whole box gives, to the bit, on and off the ground, beside obstacles and beyond
// the field's edge.
TEST(Navigation, NearestMeshPointEqualsOneSearchOverTheWholeBox) {
    Engine engine;
    const std::vector<engine::NavBox> boxes = {
        {Vec3(-6.0f, 0.0f, -2.0f), Vec3(-4.0f, 1.0f, 3.0f)},
        {Vec3(2.0f, 0.0f, -8.0f), Vec3(9.0f, 2.0f, -6.5f)},
        {Vec3(5.0f, 0.0f, 4.0f), Vec3(5.8f, 1.0f, 4.8f)},
    };
    Navigation& nav = buildField(engine, boxes);
    engine::NavMeshSource field;
    field.obstacles = boxes;
    std::string error;
    // A second mesh from the same source, queried directly through Detour, gives the reference
    // answers for the mesh held by nav.
    engine::DetourNavMeshPtr mesh = engine::buildDetourNavMesh(field, error);
    ASSERT_TRUE(mesh) << error;
    // The query points into the mesh. Being declared after it, it is freed first, and with
    // Detour's own function because Detour allocated it.
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query(dtAllocNavMeshQuery(), dtFreeNavMeshQuery);
    ASSERT_TRUE(dtStatusSucceed(query->init(mesh.get(), 512)));
    dtQueryFilter filter;

    std::mt19937 random(3);
    // Wider than the field, which ends at 20 in x and 12 in z, so some points lie beyond its edge.
    std::uniform_real_distribution<float> x(-24.0f, 24.0f);
    std::uniform_real_distribution<float> z(-15.0f, 15.0f);
    std::uniform_real_distribution<float> y(-4.0f, 4.0f);
    const float extents[] = {0.2f, 1.0f, 1.6f, 3.0f, 5.0f};
    int found = 0;
    for (int i = 0; i < 3000; ++i) {
        Vec3 point(x(random), i % 3 == 0 ? y(random) : 0.0f, z(random));
        // Points on edges and corners can be equally near to several polygons, where two search
        // orders could pick different ones. If the cell were 0.25 and minX -20, x = 3.3 would
        // become -20 + 0.25 * 93 = 3.25.
        if (i % 4 == 1) {  // on the voxel grid, where polygon edges and corners lie
            const float cell = engine::navMeshCellSize(field);
            point.x = field.minX + cell * std::round((point.x - field.minX) / cell);
            point.z = field.minZ + cell * std::round((point.z - field.minZ) / cell);
        }
        // The cycles of 3, 4 and 5 share no factor, so each mix of height, grid and extent comes
        // up once in 60 points.
        const float extent = extents[i % 5];
        const float p[3] = {point.x, point.y, point.z};
        const float box[3] = {extent, extent, extent};
        dtPolyRef ref = 0;
        float out[3] = {0.0f, 0.0f, 0.0f};
        query->findNearestPoly(p, box, &filter, &ref, out);
        const Vec3 plain(out[0], out[1], out[2]);
        // Detour picks candidate polygons by their bounding boxes, so its nearest point can lie
        // outside the extent. The reference thus also asks for a flat distance and a height
        // difference within it. With extent 1, a point 0.9 off in both x and z is 1.27 away and
        // counts as not found.
        const bool plainFound = ref != 0 && std::hypot(plain.x - point.x, plain.z - point.z) <= extent &&
                                std::fabs(plain.y - point.y) <= extent;
        Vec3 onMesh(0.0f);
        const bool sampled = nav.samplePosition(point, onMesh, extent);
        ASSERT_EQ(sampled, plainFound) << i;
        // Both sides agree that nothing was found, so there is no point to compare.
        if (!sampled) continue;
        ++found;
        ASSERT_EQ(onMesh.x, plain.x) << i;
        ASSERT_EQ(onMesh.y, plain.y) << i;
        ASSERT_EQ(onMesh.z, plain.z) << i;
    }
    // Guards against a test that passes because hardly anything was found: more than half of the
    // 3000 points must have been compared.
    EXPECT_GT(found, 1500);
}
