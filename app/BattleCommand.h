#pragma once
// `stick-legion battle`: one battle, headless, from the battle scene, with the upgrade levels of
// the player data folder; prints one JSON object with the outcome.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Json.h"
#include "engine/core/Ref.h"

namespace com::FarrowTK {
class GameController;
}

namespace engine {
class Engine;
class KeyValueStore;
}  // namespace engine

namespace app {

// The soldier kinds of --army, in placing order: foot hand machine rail bazooka.
inline constexpr std::array<const char*, 5> kSoldierKinds = {"foot", "hand", "machine", "rail", "bazooka"};
// The zombie kinds of --zombies: foot tank hoodie weapon snapper.
inline constexpr std::array<const char*, 5> kZombieKinds = {"foot", "tank", "hoodie", "weapon", "snapper"};

struct BattleSetup {
    std::string stage;
    std::uint32_t seed = 0;
    std::array<int, 5> army{};     // by kSoldierKinds
    std::array<int, 5> zombies{};  // by kZombieKinds (sandbox only)
    bool tonberry = false;

    int armySize() const;
    int zombieCount() const;
    bool sandbox() const { return stage == "SANDBOX"; }
};

struct BattleReport {
    bool finished = false;  // the end sequence settled within the frame budget
    bool won = false;
    float gameTime = 0.0f;
    int playerUnitsInit = 0;
    int playerUnitsLeft = 0;
    int enemyUnitsLeft = 0;
    int stars = 0;
    int gameCoins = 0;
    std::int64_t frames = 0;
    bool unsaved = false;  // the store could not save the battle's progress (it has said why)
};

// Fixed 1/60 s frames a battle may run before it is given up: an hour of game time. The longest
// battles that still end are Tonberry battles of the later worlds against a full army (its
// 99999 hit points worn down 4 blows at a time): 20 to 26 minutes.
inline constexpr std::int64_t kBattleFrameBudget = 60LL * 60 * 60;

// The setup of the command's arguments (--data-dir aside); a UsageError for bad arguments, an
// army or sandbox force over 50, an army of 0 or a stage without an enemy force.
BattleSetup parseBattleSetup(const std::vector<std::string>& args);

// A battle set up on an engine, ready for its first fixed 1/60 s frame: the saved progress, the
// game's content, the session fields of the setup and the battle scene. runBattle fights it to
// the end headless; the replay steps the same battle in a window.
class PreparedBattle {
public:
    // The engine is a fresh one seeded with the setup's seed.
    PreparedBattle(engine::Engine& engine, const BattleSetup& setup, std::unique_ptr<engine::KeyValueStore> store);

    // The battle scene has its controller (without one there is no battle to fight).
    bool hasController() const;
    // The end sequence has settled the outcome (stars, coins, record and unlocks).
    bool settled() const;
    // The outcome as the controller has it now, with the frames run so far.
    BattleReport report(bool finished) const;

private:
    engine::Engine& engine_;
    engine::Ref<com::FarrowTK::GameController> controller_;
};

// How a battle's engine ends. TearDown: every object is destroyed, the systems after them (a
// process that goes on). ProcessExit: only the store is closed and the rest is left to the system,
// for a process that exits right after the battle (tearing down a battle's thousand objects, their
// bodies, agents and heap blocks costs some 4 M instructions that the exit does for nothing).
enum class BattleEnd { TearDown, ProcessExit };

// Fights the battle on a fresh engine that nothing draws, seeded with the setup's seed, with the given store as the
// saved progress (stars and unlocks are written into it like the game does, in one commit as the battle ends).
BattleReport runBattle(const BattleSetup& setup, std::unique_ptr<engine::KeyValueStore> store,
                       std::int64_t frameBudget = kBattleFrameBudget, BattleEnd end = BattleEnd::TearDown);

// The battle's line of JSON: stage, seed, won, gameTime, the units, stars, gameCoins and frames.
Json battleReportValue(const BattleSetup& setup, const BattleReport& report);
std::string battleReportJson(const BattleSetup& setup, const BattleReport& report);

int runBattleCommand(const std::vector<std::string>& args);

}  // namespace app
