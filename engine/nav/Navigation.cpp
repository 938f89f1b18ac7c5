#include "engine/nav/Navigation.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <vector>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/Crowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {

namespace {

constexpr float kPlacementExtent = 5.0f;    // how far off the mesh a position may be and still snap
constexpr float kSlideLimit = 1.0f;         // moves up to this far slide along the mesh; longer ones snap
constexpr float kMoveTolerance = 1e-4f;     // a transform further than this from our last write was moved
constexpr float kArrivalTolerance = 0.05f;  // arrival distance when stoppingDistance is smaller
constexpr float kTurnMinSpeed = 0.1f;       // slower agents keep their heading
constexpr float kTurnTolerance = 0.5f;      // degrees of heading error left alone
constexpr int kMaxStepsPerFrame = 16;       // beyond this a huge frame drops time rather than stall
constexpr int kQueryNodes = 512;
constexpr float kNearbyExtent = 1.0f;  // the first, small search box for the nearest mesh point
constexpr float kMinCrowdRadius = 0.5f;

struct QueryDeleter {
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

void toDetour(const Vec3& v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vec3 fromDetour(const float* v) { return Vec3(v[0], v[1], v[2]); }

float flatDistanceSquared(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}
float flatDistance(const Vec3& a, const Vec3& b) { return std::sqrt(flatDistanceSquared(a, b)); }

float yawOf(const Quat& rotation) {
    const Vec3 forward = rotation * Vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(forward.x, forward.z));
}
float wrapDegrees(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0.0f) degrees += 360.0f;
    return degrees - 180.0f;
}

void stopMotion(CrowdAgent& agent) {
    dtVset(agent.vel, 0.0f, 0.0f, 0.0f);
    dtVset(agent.dvel, 0.0f, 0.0f, 0.0f);
    dtVset(agent.nvel, 0.0f, 0.0f, 0.0f);
    agent.desiredSpeed = 0.0f;
}

NavigationSettings sanitised(NavigationSettings s) {
    s.crowdStepFrames = std::clamp(s.crowdStepFrames, 1, 60);
    s.maxAgents = std::clamp(s.maxAgents, 1, 4096);
    if (!std::isfinite(s.collisionQueryRange) || s.collisionQueryRange <= 0.0f) s.collisionQueryRange = 1.2f;
    if (!std::isfinite(s.separationWeight) || s.separationWeight < 0.0f) s.separationWeight = 0.0f;
    return s;
}

}  // namespace

struct AgentMotion {
    Transform* transform = nullptr;
    Vec3 from{0.0f};  // the crowd's position before its latest step and after it:
    Vec3 to{0.0f};    // shown positions lie between them
};

struct AgentHeading {
    Quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};  // after our last turn, to notice outside turns
    float yaw = 0.0f;                           // degrees
    float target = 0.0f;
};

enum class Relocation {
    Slide,  // short outside move: along the mesh, motion kept
    Pin,    // along the mesh, standing
    Snap,   // to the nearest mesh point, standing, path planned again
};

struct Navigation::Impl {
    explicit Impl(Engine& e) : engine(e) {}

    Engine& engine;
    NavigationSettings settings;
    NavigationSettings active;  // those the current crowd was made with
    std::string lastError;
    // Destroyed in reverse order: crowd, query, mesh.
    DetourNavMeshPtr mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<Crowd> crowd;
    std::vector<NavMeshAgent*> agents;  // active agents, in the order they became active
    std::vector<NavMeshAgent*> bySlot;
    // Per slot, side by side for the loops over all agents each frame (the agents themselves lie
    // scattered in the heap): what is read or written for every agent, and the heading turned.
    std::vector<AgentMotion> motion;
    std::vector<AgentHeading> heading;
    float step = 4.0f * Engine::kFixedFrame;
    float climb = 0.0f;    // the mesh's walkable climb
    double elapsed = 0.0;  // game time since the latest crowd step
    bool reportedFull = false;

    const dtQueryFilter* filter() const { return crowd->filter(); }
    CrowdAgent& crowdAgent(const NavMeshAgent& agent) { return crowd->agent(agent.slot_); }

    bool nearest(const Vec3& point, float extent, dtPolyRef& ref, Vec3& onMesh) const {
        if (!query) return false;
        float p[3];
        float out[3];
        toDetour(point, p);
        ref = 0;
        if (!nearestNearby(p, extent, ref, out)) {
            const float extents[3] = {extent, extent, extent};
            ref = 0;
            if (dtStatusFailed(query->findNearestPoly(p, extents, filter(), &ref, out)) || ref == 0) return false;
        }
        // The search box finds polygons whose bounds reach it; their nearest point may lie beyond.
        onMesh = fromDetour(out);
        return flatDistanceSquared(onMesh, point) <= extent * extent && std::fabs(onMesh.y - point.y) <= extent;
    }

    // The answer of findNearestPoly over `extent` found through a small box first, when that box
    // settles it: a polygon outside the box lies farther than kNearbyExtent from the point (its
    // bounds miss the box), so one found nearer than kNearbyExtent minus the mesh's climb (which
    // the search may take off heights over a polygon) beats every polygon outside it, and the
    // search meets the polygons of the small box in the order it meets them in the large one.
    bool nearestNearby(const float* p, float extent, dtPolyRef& ref, float* out) const {
        if (!(extent > kNearbyExtent)) return false;
        const float extents[3] = {kNearbyExtent, kNearbyExtent, kNearbyExtent};
        if (dtStatusFailed(query->findNearestPoly(p, extents, filter(), &ref, out)) || ref == 0) return false;
        const float settled = kNearbyExtent - climb;
        return dtVdistSqr(p, out) < settled * settled;
    }

    // The path distance from the agent to the end of its path, when the end is among the next
    // corners; infinity otherwise.
    static float distanceToPathEnd(const CrowdAgent& ag) {
        if (ag.target != CrowdTarget::Valid) return std::numeric_limits<float>::infinity();
        if (ag.cornerCount == 0) return flatDistance(fromDetour(ag.npos), fromDetour(ag.corridor.getTarget()));
        if ((ag.cornerFlags[ag.cornerCount - 1] & DT_STRAIGHTPATH_END) == 0)
            return std::numeric_limits<float>::infinity();
        float total = 0.0f;
        Vec3 from = fromDetour(ag.npos);
        for (int i = 0; i < ag.cornerCount; ++i) {
            const Vec3 corner = fromDetour(&ag.cornerVerts[i * 3]);
            total += flatDistance(from, corner);
            from = corner;
        }
        return total;
    }

    // The speed the crowd may steer the agent at: its own, capped so that it can brake to a stand
    // at the stopping distance (the crowd itself only slows down in the last two radii).
    static float allowedSpeed(const NavMeshAgent& agent, const CrowdAgent& ag) {
        if (agent.isStopped) return 0.0f;
        const float speed = std::max(0.0f, agent.speed);
        const float acceleration = agent.acceleration;
        if (!agent.steering_ || !(acceleration > 0.0f)) return speed;
        const float left = distanceToPathEnd(ag) - agent.stoppingDistance;
        if (!(2.0f * acceleration * left < speed * speed)) return speed;  // beyond braking distance
        return std::sqrt(2.0f * acceleration * std::max(0.0f, left));
    }

    CrowdAgentParams paramsFor(const NavMeshAgent& agent, float maxSpeed) const {
        CrowdAgentParams p{};
        p.radius = std::max(0.01f, agent.radius);
        p.height = std::max(0.01f, agent.height);
        p.maxAcceleration = std::max(0.0f, agent.acceleration);
        p.maxSpeed = maxSpeed;
        p.collisionQueryRange = std::max(active.collisionQueryRange, 3.0f * p.radius);
        p.separationWeight = active.separationWeight;
        p.separation = active.separationWeight > 0.0f;
        return p;
    }

    // The crowd's copy of the parameters changes only here and when the agent is placed.
    void pushParams(NavMeshAgent& agent) {
        CrowdAgent& ag = crowdAgent(agent);
        const CrowdAgentParams p = paramsFor(agent, allowedSpeed(agent, ag));
        const CrowdAgentParams& pushed = ag.params;
        if (p.maxSpeed == pushed.maxSpeed && p.maxAcceleration == pushed.maxAcceleration && p.radius == pushed.radius &&
            p.height == pushed.height) {
            return;
        }
        crowd->setParams(agent.slot_, p);
    }

    void place(NavMeshAgent& agent) {
        Transform& transform = agent.transform();
        agent.standing_ = false;
        agent.slot_ = -1;
        agent.steering_ = false;
        agent.hasDestination_ = false;
        if (!crowd) return;
        dtPolyRef ref = 0;
        Vec3 snapped;
        if (!nearest(transform.position(), kPlacementExtent, ref, snapped)) {
            std::cerr << "navigation: '" << agent.gameObject().name()
                      << "' is too far from the navigation mesh; its agent stays off the mesh\n";
            return;
        }
        const CrowdAgentParams p = paramsFor(agent, agent.isStopped ? 0.0f : std::max(0.0f, agent.speed));
        float at[3];
        toDetour(snapped, at);
        const int slot = crowd->addAgent(at, p);
        if (slot < 0) {
            if (!reportedFull) {
                std::cerr << "navigation: the crowd is full (" << active.maxAgents << " agents); '"
                          << agent.gameObject().name() << "' and later agents stay off the mesh\n";
                reportedFull = true;
            }
            return;
        }
        agent.slot_ = slot;
        bySlot[static_cast<std::size_t>(slot)] = &agent;
        const Vec3 placed = fromDetour(crowd->agent(slot).npos);
        agent.position_ = placed;
        motion[static_cast<std::size_t>(slot)] = AgentMotion{&transform, placed, placed};
        if (agent.updatePosition) transform.setPosition(placed);
        agent.lastWritten_ = transform.position();
        agent.hadUpdatePosition_ = agent.updatePosition;
        AgentHeading& turn = heading[static_cast<std::size_t>(slot)];
        turn.lastRotation = transform.rotation();
        turn.yaw = yawOf(turn.lastRotation);
        agent.turning_ = false;
    }

    AgentMotion& motionOf(const NavMeshAgent& agent) { return motion[static_cast<std::size_t>(agent.slot_)]; }
    // The position shown a fraction `alpha` of the way through the latest crowd step.
    static Vec3 shownAt(const AgentMotion& m, float alpha) { return m.from + (m.to - m.from) * alpha; }
    // Both ends of the latest crowd step at `at`: the shown position stays there.
    void holdAt(NavMeshAgent& agent, const Vec3& at) {
        AgentMotion& m = motionOf(agent);
        m.from = m.to = at;
    }

    void unplace(NavMeshAgent& agent) {
        if (agent.slot_ >= 0 && crowd) {
            crowd->removeAgent(agent.slot_);
            bySlot[static_cast<std::size_t>(agent.slot_)] = nullptr;
        }
        agent.slot_ = -1;
        agent.steering_ = false;
        agent.standing_ = false;
    }

    void slide(int slot, const Vec3& position) {
        float p[3];
        toDetour(position, p);
        crowd->moveAgent(slot, p);
    }

    // The unit stands where its transform is, and so does its agent: the crowd leaves an agent in
    // the invalid state alone (no steering, no moving, no queries) while the others still collide
    // with it, which makes standing units cheap, immovable obstacles.
    void stand(NavMeshAgent& agent, CrowdAgent& ag) {
        if (!agent.standing_) {
            agent.standing_ = true;
            stopMotion(ag);
            ag.state = CrowdAgentState::Invalid;
            ag.neighbourCount = 0;
        }
        const Vec3 at = motionOf(agent).transform->position();
        ag.npos[0] = at.x;
        ag.npos[2] = at.z;
        holdAt(agent, fromDetour(ag.npos));
        // Shown there at every fraction of the step (both ends alike), so worked out once here.
        agent.position_ = shownAt(motionOf(agent), 0.0f);
    }

    bool relocate(NavMeshAgent& agent, const Vec3& position, Relocation how) {
        CrowdAgent& ag = crowdAgent(agent);
        if (agent.standing_) {
            // Back to walking: the corridor still starts where the agent stopped walking.
            agent.standing_ = false;
            ag.state = CrowdAgentState::Walking;
            dtVcopy(ag.npos, ag.corridor.getPos());
        }
        const bool canSlide = ag.state == CrowdAgentState::Walking && ag.corridor.getPathCount() > 0 &&
                              flatDistance(fromDetour(ag.npos), position) <= kSlideLimit;
        if (how != Relocation::Snap && canSlide) {
            slide(agent.slot_, position);
            if (how == Relocation::Pin) stopMotion(ag);
        } else {
            dtPolyRef ref = 0;
            Vec3 snapped;
            if (!nearest(position, kPlacementExtent, ref, snapped)) return false;
            float p[3];
            toDetour(snapped, p);
            ag.corridor.reset(ref, p);
            dtVcopy(ag.npos, p);
            ag.state = CrowdAgentState::Walking;
            ag.cornerCount = 0;
            stopMotion(ag);
            if (agent.steering_) {
                float target[3];
                toDetour(agent.destination_, target);
                crowd->requestMoveTarget(agent.slot_, static_cast<dtPolyRef>(agent.destinationPoly_), target);
            } else {
                crowd->resetMoveTarget(agent.slot_);
            }
        }
        const Vec3 at = fromDetour(ag.npos);
        agent.position_ = at;
        holdAt(agent, at);
        return true;
    }

    // Some agent's path is being planned: the crowd plans on at each step, even for standing agents.
    bool planning() const {
        for (const NavMeshAgent* agent : agents) {
            if (agent->slot_ < 0) continue;
            const CrowdTarget target = crowd->agent(agent->slot_).target;
            if (target == CrowdTarget::Requesting || target == CrowdTarget::WaitingForQueue ||
                target == CrowdTarget::WaitingForPath) {
                return true;
            }
        }
        return false;
    }

    void stepCrowd() {
        bool walking = false;
        for (NavMeshAgent* agent : agents) {
            if (agent->slot_ < 0) continue;
            CrowdAgent& ag = crowdAgent(*agent);
            if (!agent->updatePosition) {
                stand(*agent, ag);
                continue;
            }
            walking = true;
            pushParams(*agent);
            motionOf(*agent).from = fromDetour(ag.npos);
        }
        // The crowd leaves standing agents alone: with all of them standing and no path being
        // planned a step would change nothing (as when a battle is won and the victors stand).
        if (!walking && !planning()) return;
        crowd->update(step);
        separateCrossedPairs();
        for (NavMeshAgent* agent : agents) {
            if (agent->slot_ >= 0 && !agent->standing_) finishStep(*agent);
        }
    }

    // A pair of neighbours whose order along the line between them flipped during the step went
    // through each other: put them back face to face on their original sides.
    void separateCrossedPairs() {
        for (NavMeshAgent* agent : agents) {
            if (agent->slot_ < 0) continue;
            const std::size_t i = static_cast<std::size_t>(agent->slot_);
            CrowdAgent& a = crowdAgent(*agent);
            if (a.state != CrowdAgentState::Walking) continue;
            for (int n = 0; n < a.neighbourCount; ++n) {
                const std::size_t k = static_cast<std::size_t>(a.neighbours[n].slot);
                if (k >= bySlot.size() || !bySlot[k]) continue;
                CrowdAgent& b = crowd->agent(static_cast<int>(k));
                const bool bStands = b.state != CrowdAgentState::Walking;
                const Vec3& startA = motion[i].from;
                const Vec3& startB = motion[k].from;
                const Vec2 before(startA.x - startB.x, startA.z - startB.z);
                const Vec2 after(a.npos[0] - b.npos[0], a.npos[2] - b.npos[2]);
                if (glm::dot(before, after) >= 0.0f) continue;
                const float length = glm::length(before);
                if (length < 1e-4f) continue;
                const Vec2 dir = before / length;
                const Vec2 mid(0.5f * (a.npos[0] + b.npos[0]), 0.5f * (a.npos[2] + b.npos[2]));
                const float half = 0.5f * (a.params.radius + b.params.radius);
                if (bStands) {
                    slide(static_cast<int>(i),
                          Vec3(b.npos[0] + dir.x * 2.0f * half, a.npos[1], b.npos[2] + dir.y * 2.0f * half));
                } else {
                    slide(static_cast<int>(i), Vec3(mid.x + dir.x * half, a.npos[1], mid.y + dir.y * half));
                    slide(static_cast<int>(k), Vec3(mid.x - dir.x * half, b.npos[1], mid.y - dir.y * half));
                }
                // Drop the closing part of both velocities so the next step does not cross again.
                const float va = a.vel[0] * dir.x + a.vel[2] * dir.y;
                if (va < 0.0f) {
                    a.vel[0] -= dir.x * va;
                    a.vel[2] -= dir.y * va;
                }
                const float vb = b.vel[0] * dir.x + b.vel[2] * dir.y;
                if (!bStands && vb > 0.0f) {
                    b.vel[0] -= dir.x * vb;
                    b.vel[2] -= dir.y * vb;
                }
            }
        }
    }

    [[gnu::always_inline]] void finishStep(NavMeshAgent& agent) {
        CrowdAgent& ag = crowdAgent(agent);
        if (agent.steering_) {
            if (ag.target == CrowdTarget::Failed) {
                agent.steering_ = false;
            } else if (ag.target == CrowdTarget::Valid) {
                const bool endInSight =
                    ag.cornerCount == 0 || (ag.cornerCount == 1 && (ag.cornerFlags[0] & DT_STRAIGHTPATH_END) != 0);
                const float arrival = std::max(agent.stoppingDistance, kArrivalTolerance);
                if (endInSight && flatDistanceSquared(fromDetour(ag.npos), fromDetour(ag.corridor.getTarget())) <=
                                      arrival * arrival) {
                    crowd->resetMoveTarget(agent.slot_);
                    stopMotion(ag);
                    agent.steering_ = false;
                }
            }
        }
        motionOf(agent).to = fromDetour(ag.npos);
        const float vx = ag.vel[0];
        const float vz = ag.vel[2];
        agent.turning_ = vx * vx + vz * vz > kTurnMinSpeed * kTurnMinSpeed;
        if (agent.turning_) heading[static_cast<std::size_t>(agent.slot_)].target = glm::degrees(std::atan2(vx, vz));
    }

    [[gnu::always_inline]] void show(NavMeshAgent& agent, float alpha, float dt) {
        if (agent.standing_ && !agent.updatePosition) return;  // where it stood, as stand() showed it
        const AgentMotion& m = motionOf(agent);
        agent.position_ = shownAt(m, alpha);
        if (!agent.updatePosition) return;
        Transform& transform = *m.transform;
        if (agent.position_ != agent.lastWritten_) {
            transform.setPosition(agent.position_);
            agent.lastWritten_ = transform.position();
        }
        if (!agent.updateRotation || !agent.turning_) return;
        AgentHeading& turn = heading[static_cast<std::size_t>(agent.slot_)];
        const Quat rotation = transform.rotation();
        if (rotation != turn.lastRotation) turn.yaw = yawOf(rotation);  // turned by someone else
        const float diff = wrapDegrees(turn.target - turn.yaw);
        const float maxTurn = std::max(0.0f, agent.angularSpeed) * dt;
        if (std::fabs(diff) <= kTurnTolerance) {
            agent.turning_ = false;
            return;
        }
        if (std::fabs(diff) <= maxTurn) {
            turn.yaw = turn.target;
            agent.turning_ = false;
        } else {
            turn.yaw += std::copysign(maxTurn, diff);
        }
        transform.setRotation(yawDegrees(turn.yaw));
        turn.lastRotation = transform.rotation();
    }
};

Navigation::Navigation(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    engine.addFrameHook(FramePhase::Navigation, [this] { update(); });
}

Navigation::~Navigation() = default;

bool Navigation::buildNavMesh(const NavMeshSource& source) {
    Impl& s = *impl_;
    clear();
    std::string error;
    DetourNavMeshPtr mesh = buildDetourNavMesh(source, error);
    if (!mesh) {
        s.lastError = error;
        std::cerr << "navigation: cannot build the navigation mesh: " << error << "\n";
        return false;
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    auto crowd = std::make_unique<Crowd>();
    s.active = sanitised(s.settings);
    if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes)) || !crowd ||
        !crowd->init(s.active.maxAgents, std::max(kMinCrowdRadius, source.agentRadius), mesh.get())) {
        s.lastError = "could not set up the crowd";
        std::cerr << "navigation: " << s.lastError << "\n";
        return false;
    }
    s.lastError.clear();
    s.mesh = std::move(mesh);
    s.query = std::move(query);
    s.crowd = std::move(crowd);
    s.step = static_cast<float>(s.active.crowdStepFrames) * Engine::kFixedFrame;
    s.climb = static_cast<const dtNavMesh&>(*s.mesh).getTile(0)->header->walkableClimb;
    s.elapsed = 0.0;
    s.reportedFull = false;
    s.bySlot.assign(static_cast<std::size_t>(s.active.maxAgents), nullptr);
    s.motion.assign(static_cast<std::size_t>(s.active.maxAgents), AgentMotion{});
    s.heading.assign(static_cast<std::size_t>(s.active.maxAgents), AgentHeading{});
    for (NavMeshAgent* agent : s.agents) s.place(*agent);
    return true;
}

void Navigation::clear() {
    Impl& s = *impl_;
    for (NavMeshAgent* agent : s.agents) {
        agent->slot_ = -1;
        agent->steering_ = false;
        agent->standing_ = false;
    }
    s.crowd.reset();
    s.query.reset();
    s.mesh.reset();
    s.bySlot.clear();
    s.motion.clear();
    s.heading.clear();
}

bool Navigation::hasNavMesh() const { return impl_->crowd != nullptr; }
const std::string& Navigation::lastError() const { return impl_->lastError; }
const NavigationSettings& Navigation::settings() const { return impl_->settings; }
void Navigation::setSettings(const NavigationSettings& settings) { impl_->settings = settings; }
float Navigation::crowdStep() const { return impl_->step; }

bool Navigation::samplePosition(const Vec3& point, Vec3& onMesh, float maxDistance) const {
    dtPolyRef ref = 0;
    return impl_->nearest(point, maxDistance, ref, onMesh);
}

int Navigation::agentCount() const {
    int count = 0;
    for (const NavMeshAgent* agent : impl_->agents) count += agent->slot_ >= 0 ? 1 : 0;
    return count;
}

void Navigation::addAgent(NavMeshAgent& agent) {
    auto& agents = impl_->agents;
    if (std::find(agents.begin(), agents.end(), &agent) == agents.end()) agents.push_back(&agent);
    impl_->place(agent);
}

void Navigation::removeAgent(NavMeshAgent& agent) {
    impl_->unplace(agent);
    auto& agents = impl_->agents;
    agents.erase(std::remove(agents.begin(), agents.end(), &agent), agents.end());
}

bool Navigation::setDestination(NavMeshAgent& agent, const Vec3& target) {
    Impl& s = *impl_;
    if (agent.slot_ < 0) return false;
    dtPolyRef ref = 0;
    Vec3 snapped;
    if (!s.nearest(target, kPlacementExtent, ref, snapped)) return false;
    float p[3];
    toDetour(snapped, p);
    if (!s.crowd->requestMoveTarget(agent.slot_, ref, p)) return false;
    agent.destination_ = snapped;
    agent.destinationPoly_ = ref;
    agent.hasDestination_ = true;
    agent.steering_ = true;
    return true;
}

void Navigation::resetPath(NavMeshAgent& agent) {
    agent.steering_ = false;
    agent.hasDestination_ = false;
    if (agent.slot_ < 0) return;
    impl_->crowd->resetMoveTarget(agent.slot_);
    impl_->relocate(agent, agent.position_, Relocation::Pin);  // stop where the agent is now
}

bool Navigation::warp(NavMeshAgent& agent, const Vec3& position) {
    if (agent.slot_ < 0 || !impl_->relocate(agent, position, Relocation::Snap)) return false;
    Transform& transform = *impl_->motionOf(agent).transform;
    transform.setPosition(agent.position_);
    agent.lastWritten_ = transform.position();
    agent.hadUpdatePosition_ = agent.updatePosition;
    return true;
}

float Navigation::remainingDistance(const NavMeshAgent& agent) const {
    if (!agent.hasDestination_) return 0.0f;
    if (agent.slot_ >= 0 && agent.steering_) {
        const CrowdAgent* ag = &impl_->crowd->agent(agent.slot_);
        if (ag->target == CrowdTarget::Valid && ag->cornerCount > 0) {
            float total = 0.0f;
            Vec3 from = agent.position_;
            for (int i = 0; i < ag->cornerCount; ++i) {
                const Vec3 corner = fromDetour(&ag->cornerVerts[i * 3]);
                total += flatDistance(from, corner);
                from = corner;
            }
            if ((ag->cornerFlags[ag->cornerCount - 1] & DT_STRAIGHTPATH_END) == 0) {
                total += flatDistance(from, agent.destination_);
            }
            return total;
        }
    }
    return flatDistance(agent.position_, agent.destination_);
}

Vec3 Navigation::velocity(const NavMeshAgent& agent) const {
    if (agent.slot_ < 0) return Vec3(0.0f);
    return fromDetour(impl_->crowd->agent(agent.slot_).vel);
}

void Navigation::update() {
    Impl& s = *impl_;
    if (!s.crowd) return;
    const float dt = s.engine.time().deltaTime();
    if (dt <= 0.0f) return;
    for (NavMeshAgent* agent : s.agents) {
        if (agent->slot_ < 0) continue;
        if (agent->updatePosition) {
            const Vec3 now = s.motionOf(*agent).transform->position();
            if (!agent->hadUpdatePosition_) {
                s.relocate(*agent, now, Relocation::Pin);  // switched back on: go on from where it stands
            } else if (flatDistanceSquared(now, agent->lastWritten_) > kMoveTolerance * kMoveTolerance) {
                s.relocate(*agent, now, Relocation::Slide);  // moved by someone else
            }
        }
        agent->hadUpdatePosition_ = agent->updatePosition;
    }
    s.elapsed += dt;
    int steps = 0;
    // A small tolerance keeps float sums of 1/60 from slipping a step into the next frame.
    while (s.elapsed >= static_cast<double>(s.step) * (1.0 - 1e-3)) {
        s.elapsed -= s.step;
        if (++steps <= kMaxStepsPerFrame) s.stepCrowd();
    }
    if (s.elapsed < 0.0) s.elapsed = 0.0;
    const float alpha = std::min(1.0f, static_cast<float>(s.elapsed / s.step));
    for (NavMeshAgent* agent : s.agents) {
        if (agent->slot_ >= 0) s.show(*agent, alpha, dt);
    }
}

}  // namespace engine
