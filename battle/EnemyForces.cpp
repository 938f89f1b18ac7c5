/*
 * Holds the enemy line-up of each campaign stage and builds the order in which a sandbox force is
 * placed. Campaign lookups go through findForce, which matches the stage's id exactly in one table
 * of counts and placements. The placements are fixed arrays handed out as spans, so callers get a
 * view and no copy. The sandbox order is instead a new vector, built from the counts in the given
 * force.
 */
#include "battle/EnemyForces.h"

#include <array>
#include <string_view>

#include "state/Constants.h"

namespace com::FarrowTK::EnemyForces {

namespace {

// Short names keep the tables below readable as formations. Each entry is a kind, a row counted
// from 1 and a slot counted from 0.
constexpr EnemyKind F = EnemyKind::Foot;
constexpr EnemyKind T = EnemyKind::Tank;
constexpr EnemyKind H = EnemyKind::Hoodie;
constexpr EnemyKind W = EnemyKind::Weapon;
constexpr EnemyKind S = EnemyKind::Snapper;

// clang-format off
constexpr std::array<EnemyPlacement, 1> kStage1_1 = {{{F, 1, 5}}};
constexpr std::array<EnemyPlacement, 3> kStage1_2 = {{{F, 1, 2}, {F, 1, 4}, {F, 1, 6}}};
constexpr std::array<EnemyPlacement, 3> kStage1_3 = {{{T, 1, 2}, {T, 1, 4}, {T, 1, 6}}};
constexpr std::array<EnemyPlacement, 5> kStage1_4 = {{{T, 1, 2}, {T, 1, 4}, {T, 1, 5}, {T, 1, 6}, {T, 1, 8}}};
// Five Tanks side by side in front row 1, with five Foot in the odd slots of row 2.
constexpr std::array<EnemyPlacement, 10> kStage1_5 = {{
    {T, 1, 2}, {T, 1, 3}, {T, 1, 4}, {T, 1, 5}, {T, 1, 6},
    {F, 2, 1}, {F, 2, 3}, {F, 2, 5}, {F, 2, 7}, {F, 2, 9},
}};
constexpr std::array<EnemyPlacement, 8> kStage1_6 = {{
    {H, 2, 1}, {H, 2, 2}, {H, 2, 3}, {H, 2, 4}, {H, 2, 5}, {H, 2, 6}, {H, 2, 7}, {H, 2, 8},
}};
// Grouped by row, with 5, 4, 3 and 3 Hoodies. The array's size has to cover all 15, as spare
// elements would become value-initialised placements.
constexpr std::array<EnemyPlacement, 15> kStage1_7 = {{
    {H, 1, 0}, {H, 1, 3}, {H, 1, 4}, {H, 1, 7}, {H, 1, 9},
    {H, 2, 1}, {H, 2, 2}, {H, 2, 7}, {H, 2, 8},
    {H, 3, 3}, {H, 3, 6}, {H, 3, 9},
    {H, 4, 3}, {H, 4, 4}, {H, 4, 8},
}};
constexpr std::array<EnemyPlacement, 10> kStage1_8 = {{
    {W, 1, 1}, {W, 1, 8}, {W, 1, 9}, {W, 2, 3}, {W, 2, 5}, {W, 2, 6}, {W, 3, 1}, {W, 3, 7}, {W, 4, 4}, {W, 4, 8},
}};
constexpr std::array<EnemyPlacement, 15> kStage1_9 = {{
    {T, 1, 3}, {T, 1, 5}, {T, 1, 7}, {T, 2, 4}, {T, 2, 8},
    {H, 1, 1}, {H, 2, 3}, {H, 2, 5}, {H, 3, 9}, {H, 4, 2},
    {W, 2, 0}, {W, 2, 9}, {W, 3, 1}, {W, 3, 8}, {W, 4, 8},
}};
// clang-format on

// "1_BOSS": the whole formation row by row, slot by slot, then the two Snappers.
constexpr std::array<std::array<EnemyKind, 10>, 5> kBossGrid = {{
    {H, H, F, F, W, W, F, F, H, H},
    {F, T, F, T, F, T, F, T, F, T},
    {F, F, T, W, F, W, T, T, F, F},
    {W, W, W, F, F, F, F, W, W, W},
    {H, H, W, W, H, H, W, W, H, H},
}};

// Five rows of ten and two Snappers make 52. A grid unit lands at index (row - 1) * 10 + slot, so
// row 2, slot 3 is entry 13, and the Snappers take 50 and 51. Because the result is a constexpr,
// an index beyond the array fails to compile.
constexpr std::array<EnemyPlacement, 52> makeBossForce() {
    std::array<EnemyPlacement, 52> force{};
    std::size_t next = 0;
    for (int row = 1; row <= 5; ++row) {
        for (int slot = 0; slot < 10; ++slot) {
            force[next++] = {kBossGrid[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(slot)], row, slot};
        }
    }
    force[next++] = {S, 2, 3};
    force[next++] = {S, 5, 6};
    return force;
}
constexpr std::array<EnemyPlacement, 52> kStage1_BOSS = makeBossForce();

struct StageForce {
    std::string_view stage;
    int count;
    std::span<const EnemyPlacement> enemies;
};

// The count comes from Constants and not from the size of the placement array, so a change to a
// formation's size needs both edited. The spans point into the static arrays above and stay valid
// for the whole program.
const std::array<StageForce, 10> kForces = {{
    {"1_1", Constants::ENEMY_UNITS_STAGE_1_1, kStage1_1},
    {"1_2", Constants::ENEMY_UNITS_STAGE_1_2, kStage1_2},
    {"1_3", Constants::ENEMY_UNITS_STAGE_1_3, kStage1_3},
    {"1_4", Constants::ENEMY_UNITS_STAGE_1_4, kStage1_4},
    {"1_5", Constants::ENEMY_UNITS_STAGE_1_5, kStage1_5},
    {"1_6", Constants::ENEMY_UNITS_STAGE_1_6, kStage1_6},
    {"1_7", Constants::ENEMY_UNITS_STAGE_1_7, kStage1_7},
    {"1_8", Constants::ENEMY_UNITS_STAGE_1_8, kStage1_8},
    {"1_9", Constants::ENEMY_UNITS_STAGE_1_9, kStage1_9},
    {"1_BOSS", Constants::ENEMY_UNITS_STAGE_1_BOSS, kStage1_BOSS},
}};

const StageForce* findForce(std::string_view stage) {
    for (const StageForce& force : kForces) {
        if (force.stage == stage) return &force;
    }
    return nullptr;
}

void append(std::vector<SandboxUnit>& order, EnemyKind kind, int count, bool backRowFirst) {
    // A count of zero or less adds nothing.
    for (int i = 0; i < count; ++i) order.push_back({kind, backRowFirst});
}

}  // namespace

std::span<const EnemyPlacement> campaignForce(std::string_view stage) {
    const StageForce* force = findForce(stage);
    // An unknown stage, the sandbox included, yields an empty span, and campaignEnemyCount gives 0
    // for it.
    return force ? force->enemies : std::span<const EnemyPlacement>();
}

int campaignEnemyCount(std::string_view stage) {
    const StageForce* force = findForce(stage);
    return force ? force->count : 0;
}

std::vector<SandboxUnit> sandboxPlacingOrder(const SandboxForce& force) {
    // Units come out grouped by kind, Snappers last and the only ones marked for the back row
    // first. Two Foot and one Snapper give Foot, Foot, Snapper with the flags false, false, true.
    std::vector<SandboxUnit> order;
    append(order, EnemyKind::Foot, force.foot, false);
    append(order, EnemyKind::Tank, force.tank, false);
    append(order, EnemyKind::Hoodie, force.hoodie, false);
    append(order, EnemyKind::Weapon, force.weapon, false);
    append(order, EnemyKind::Snapper, force.snapper, true);
    return order;
}

}  // namespace com::FarrowTK::EnemyForces
