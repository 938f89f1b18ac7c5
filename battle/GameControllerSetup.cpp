// The battle controller's set-up: formations, both armies, the merged enemy mesh, the countdown
// and the two per-frame steps.

#include <string>

#include "battle/BattleNames.h"
#include "battle/EnemyForces.h"
#include "battle/Formation.h"
#include "battle/GameController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshCombiner.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/UIView.h"
#include "state/Constants.h"
#include "state/GameMgr.h"

namespace com::FarrowTK {

namespace {

// Appends the objects of the skinned-mesh renderers on the object and its active descendants.
void collectSkinnedMeshObjects(engine::GameObject& object, std::vector<engine::Ref<engine::GameObject>>& out) {
    // An inactive object ends the walk for its whole subtree, so active children under a
    // switched-off parent are left out of the merged mesh as well.
    if (!object.activeSelf()) return;
    // The object is added once per renderer it carries, so two renderers on one object give two
    // equal entries.
    for (std::size_t i = 0, n = object.getComponents<engine::SkinnedMeshRenderer>().size(); i < n; ++i) {
        out.emplace_back(&object);
    }
    for (engine::Transform* child : object.transform().children()) collectSkinnedMeshObjects(child->gameObject(), out);
}

}  // namespace

// Rows count from 1 here as they do in the placement tables: row 1 is index 0, and row 5 is the
// last. There is no range check, so a caller must stay within 1 to 5.
std::vector<engine::Vec3>& GameController::playerRow(int row) {
    return *playerRows()[static_cast<std::size_t>(row - 1)];
}
std::vector<engine::Vec3>& GameController::enemyRow(int row) { return *enemyRows()[static_cast<std::size_t>(row - 1)]; }

// The array holds pointers to the member vectors, not copies, so what populateInitSpawnPositions
// inserts through it lands in the controller's own rows.
std::array<std::vector<engine::Vec3>*, 5> GameController::playerRows() {
    return {&initPlayerPosRow1, &initPlayerPosRow2, &initPlayerPosRow3, &initPlayerPosRow4, &initPlayerPosRow5};
}

std::array<std::vector<engine::Vec3>*, 5> GameController::enemyRows() {
    return {&initEnemyPosRow1, &initEnemyPosRow2, &initEnemyPosRow3, &initEnemyPosRow4, &initEnemyPosRow5};
}

// Must run before the units are set up, because placing reads these rows. Slots are appended, so a
// second call would list each slot twice.
void GameController::populateInitSpawnPositions() {
    const auto fill = [](const std::array<ObjectRef, 10>& guides,
                         const std::array<std::vector<engine::Vec3>*, 5>& rows) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Guides lie in pairs, two ends per row: r = 2 reads guides 4 and 5 and fills the
            // third row. A row lacking either guide stays empty.
            engine::GameObject* first = guides[2 * r].get();
            engine::GameObject* second = guides[2 * r + 1].get();
            if (!first || !second) continue;
            const auto slots = Formation::rowSlots(first->transform().position(), second->transform().position());
            rows[r]->insert(rows[r]->end(), slots.begin(), slots.end());
        }
    };
    fill(spawnGuidesPlayer, playerRows());
    fill(spawnGuidesEnemy, enemyRows());
}

// The counts are copied first because setupPlayerUnits reads them from the fields. The countdown
// routine may start at once: it waits for stageStart, which the spawning of the last enemy raises.
void GameController::setupScene() {
    const GameMgr& manager = GameMgr::Instance();
    currStage = manager.currStage;
    noPlayerUnits = noPlayerUnitsInit = manager.noPlayerUnits;
    noStickFootSoldier = manager.noStickFootSoldier;
    noStickHandGun = manager.noStickHandGun;
    noStickMachineGun = manager.noStickMachineGun;
    noStickRailGun = manager.noStickRailGun;
    noStickBazooka = manager.noStickBazooka;
    noEnemyUnits = EnemyForces::campaignEnemyCount(currStage);

    setupPlayerUnits();
    setupEnemyUnits();
    runRealtime(_PrepareToStartStage());
}

// Unlike a campaign stage, the enemy counts come from the manager. They must be in the fields
// before setupEnemyUnits, which builds the sandbox force from them.
void GameController::setupSceneSandbox() {
    const GameMgr& manager = GameMgr::Instance();
    currStage = std::string(BattleNames::kSandboxStage);
    noPlayerUnits = noPlayerUnitsInit = manager.noPlayerUnits;
    noStickFootSoldier = manager.noStickFootSoldier;
    noStickHandGun = manager.noStickHandGun;
    noStickMachineGun = manager.noStickMachineGun;
    noStickRailGun = manager.noStickRailGun;
    noStickBazooka = manager.noStickBazooka;
    noEnemyUnits = manager.noEnemyUnits;
    noZombieFootSoldier = manager.noZombieFootSoldier;
    noZombieTankSoldier = manager.noZombieTankSoldier;
    noZombieHoodieSoldier = manager.noZombieHoodieSoldier;
    noZombieFootSoldierWeapon = manager.noZombieFootSoldierWeapon;
    noZombieBossSnapper = manager.noZombieBossSnapper;

    setupPlayerUnits();
    setupEnemyUnits();
    runRealtime(_PrepareToStartStage());
}

// Rail gunners and bazookas follow the machine gunners with the same row rule, so that every
// soldier counted in noPlayerUnits stands on the field and a lost battle can end.
void GameController::setupPlayerUnits() {
    // The order of the table is the order of placing, so foot soldiers choose their slots before
    // the other kinds do.
    const std::pair<int, const engine::Template*> kinds[] = {
        {noStickFootSoldier, &templatePlayer_1_StickFootSoldier}, {noStickHandGun, &templatePlayer_2_StickHandGun},
        {noStickMachineGun, &templatePlayer_3_StickMachineGun},   {noStickRailGun, &templatePlayer_4_StickRailGun},
        {noStickBazooka, &templatePlayer_5_StickBazooka},
    };
    for (const auto& [count, recipe] : kinds) {
        for (int i = 0; i < count; ++i) placePlayerUnit(*recipe);
    }
}

void GameController::placePlayerUnit(const engine::Template& recipe) {
    const auto slot = Formation::takeRandomSlot(playerRows(), false, engine().random());
    if (!slot) return;
    engine().instantiate(recipe, *slot, PLAYER_INIT_DIR);
}

const engine::Template& GameController::enemyTemplate(EnemyForces::EnemyKind kind) const {
    using EnemyForces::EnemyKind;
    switch (kind) {
        case EnemyKind::Foot: return templateEnemy_1_ZombieFootSoldier;
        case EnemyKind::Tank: return templateEnemy_2_ZombieTankSoldier;
        case EnemyKind::Hoodie: return templateEnemy_3_ZombieHoodieSoldier;
        case EnemyKind::Weapon: return templateEnemy_4_ZombieFootSoldierWithWeapon;
        case EnemyKind::Snapper: return templateEnemyBoss_1_ZombieSnapper;
        // Leaves the switch for the return below, which also catches a value outside the
        // enumeration, so the function returns a valid template in each case.
        case EnemyKind::Tonberry: break;
    }
    return templateEnemy_99_ZombieTonberry;
}

// A Tonberry stage replaces the usual army with one enemy. It overwrites the count set by
// setupScene or setupSceneSandbox and returns before either the campaign or the sandbox force is
// placed.
void GameController::setupEnemyUnits() {
    if (GameMgr::Instance().tonberryStage) {
        noEnemyUnits = 1;
        const auto& place = EnemyForces::kTonberryPlacement;
        const auto& row = enemyRow(place.row);
        if (static_cast<std::size_t>(place.slot) < row.size()) {
            SpawnEnemyUnit(templateEnemy_99_ZombieTonberry, row[static_cast<std::size_t>(place.slot)], true);
        }
        return;
    }
    const auto force = EnemyForces::campaignForce(currStage);
    for (std::size_t i = 0; i < force.size(); ++i) {
        const auto& place = force[i];
        const auto& row = enemyRow(place.row);
        if (static_cast<std::size_t>(place.slot) >= row.size()) continue;  // a scene without guide markers
        // Only the final entry passes true: in a force of 8 that is i = 7. The meshes are thus
        // merged once, after the earlier units have been collected, instead of after each spawn.
        SpawnEnemyUnit(enemyTemplate(place.kind), row[static_cast<std::size_t>(place.slot)], i + 1 == force.size());
    }
    if (currStage == BattleNames::kSandboxStage) setupEnemyUnitsSandbox();
}

void GameController::setupEnemyUnitsSandbox() {
    const EnemyForces::SandboxForce force{noZombieFootSoldier, noZombieTankSoldier, noZombieHoodieSoldier,
                                          noZombieFootSoldierWeapon, noZombieBossSnapper};
    for (const auto& unit : EnemyForces::sandboxPlacingOrder(force)) {
        const auto slot = Formation::takeRandomSlot(enemyRows(), unit.backRowFirst, engine().random());
        if (!slot) continue;
        // False keeps each spawn from starting the stage; the merge and the start signal follow
        // after the loop, so a unit without a free slot can be skipped without holding up either.
        SpawnEnemyUnit(enemyTemplate(unit.kind), *slot, false);
    }
    StartStageCombineMesh();
    runRealtime(_SandboxStartStage());
}

// Shifts the unit by a random amount in x and z so that rows look less regular; the height stays
// that of the slot. With inStartStage true this call also merges the meshes and releases the
// countdown, so it must be the last spawn.
void GameController::SpawnEnemyUnit(const engine::Template& inObj, const engine::Vec3& inVal, bool inStartStage) {
    engine::Random& random = engine().random();
    const float dx = random.range(Constants::DIFF_SPAWN_ENEMY_POS_X_MIN, Constants::DIFF_SPAWN_ENEMY_POS_X_MAX);
    const float dz = random.range(Constants::DIFF_SPAWN_ENEMY_POS_Z_MIN, Constants::DIFF_SPAWN_ENEMY_POS_Z_MAX);
    engine::GameObject* unit = engine().instantiate(inObj, {inVal.x + dx, inVal.y, inVal.z + dz}, ENEMY_INIT_DIR);
    // Has to come before the merge below, or the unit just created would be absent from the
    // combined mesh.
    collectSkinnedMeshObjects(*unit, enemyMeshObjsToCombine);
    if (inStartStage) {
        stageStart = true;
        StartStageCombineMesh();
    }
}

void GameController::StartStageCombineMesh() {
    engine::MeshCombiner* combiner = enemyMeshCombiner.get();
    if (enemyMeshObjsToCombine.empty() || !combiner) return;
    // The first list is what joins the merged mesh and the second what leaves it; _MyLateUpdate
    // makes the opposite call for fallen units.
    combiner->combine(enemyMeshObjsToCombine, std::vector<ObjectRef>(), true);
    combiner->apply();
    // The renderer is asked for only after apply, and its settings then cover the whole merged
    // army: no shadows, probes or motion vectors for it.
    if (engine::SkinnedMeshRenderer* renderer = combiner->resultRenderer()) {
        renderer->shadowCasting = false;
        renderer->receiveShadows = false;
        renderer->lightProbes = false;
        renderer->reflectionProbes = false;
        renderer->skinnedMotionVectors = false;
    }
}

// From stageStart to the first moment of battle takes about 4.7 seconds: 1.5 before the start
// view, 3.0 with it shown and 0.2 after it is hidden.
engine::Routine GameController::_PrepareToStartStage() {
    co_await engine::waitUntilTrue([this] { return stageStart; });
    co_await engine::waitForSeconds(1.5f);
    if (auto* view = viewGameStart.get()) view->show();
    playOnSceneSource(soundReady);
    co_await engine::waitForSeconds(3.0f);
    if (auto* view = viewGameStart.get()) view->hide();
    playOnSceneSource(soundStart);
    co_await engine::waitForSeconds(0.2f);
    // Despite its name, gameStart is true while the battle has not begun; clearing it lets
    // _MyUpdate and _MyLateUpdate work.
    gameStart = false;
    engine().time().setTimeScale(1.0f);
    // Sent last, so units that react to the message already find the flag cleared and the time
    // scale at 1.
    broadcastToUnits(std::string(BattleNames::kPreStartEndMessage));
}

// Stands in for the start signal that a campaign's last spawn gives. The countdown is started
// after this routine, but the order is harmless since it waits on the flag's value.
engine::Routine GameController::_SandboxStartStage() {
    co_await engine::waitForSeconds(2.0f);
    stageStart = true;
    co_await engine::waitForOneFrame();
}

// Battle time grows only between the countdown's end and gameCompleted, so neither the wait before
// nor the result views after it count.
void GameController::_MyUpdate() {
    if (gameStart || gameCompleted) return;
    gameTime += engine().time().deltaTime();
}

// Removals queued during a frame are handled in one rebuild of the mesh rather than one per unit.
// Those queued before the battle begins wait in the list until gameStart is cleared.
void GameController::_MyLateUpdate() {
    if (gameStart || gameCompleted) return;
    if (enemyMeshObjsToRemove.empty()) return;
    if (engine::MeshCombiner* combiner = enemyMeshCombiner.get()) {
        combiner->combine(std::vector<ObjectRef>(), enemyMeshObjsToRemove, false);
        combiner->apply();
    }
    // Cleared even without a combiner, so the list can't keep growing through the battle.
    enemyMeshObjsToRemove.clear();
}

}  // namespace com::FarrowTK
