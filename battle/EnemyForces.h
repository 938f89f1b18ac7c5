#pragma once
// The enemy armies: the fixed composition of every first-world stage, the Tonberry's place, and
// the order in which a sandbox force fills the enemy formation.

#include <span>
#include <string_view>
#include <vector>

namespace com::FarrowTK::EnemyForces {

enum class EnemyKind { Foot, Tank, Hoodie, Weapon, Snapper, Tonberry };

// One enemy of a campaign force: its kind and formation place (row 1 to 5, slot 0 to 9).
struct EnemyPlacement {
    EnemyKind kind;
    int row;
    int slot;
    friend bool operator==(const EnemyPlacement&, const EnemyPlacement&) = default;
};

// The Tonberry stands alone at row 1, slot 5.
inline constexpr EnemyPlacement kTonberryPlacement{EnemyKind::Tonberry, 1, 5};

// The stage's enemies in placing order (the last one completes the force); empty for a stage
// without a composition ("SANDBOX", ids beyond the first world).
std::span<const EnemyPlacement> campaignForce(std::string_view stage);
// The stage's ENEMY_UNITS_STAGE_<id>; 0 for a stage without a composition.
int campaignEnemyCount(std::string_view stage);

// The sandbox counts per kind, as chosen on the sandbox screen.
struct SandboxForce {
    int foot = 0;
    int tank = 0;
    int hoodie = 0;
    int weapon = 0;
    int snapper = 0;
};

// One unit of the sandbox fill: its kind and whether it searches the rows back to front.
struct SandboxUnit {
    EnemyKind kind;
    bool backRowFirst;
    friend bool operator==(const SandboxUnit&, const SandboxUnit&) = default;
};

// The sandbox force in placing order: foot, tank, hoodie and weapon zombies front row first,
// then the Snappers back row first. Negative counts place nothing.
std::vector<SandboxUnit> sandboxPlacingOrder(const SandboxForce& force);

}  // namespace com::FarrowTK::EnemyForces
