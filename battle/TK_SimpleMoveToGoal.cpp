/*
 * Sends a walker to a randomly picked goal sphere carrying its current goal tag. Start derives
 * that tag from the object's layer name, so the layer must be set by then; a reversal swaps the
 * tag and picks again through the same routine.
 */
#include "battle/TK_SimpleMoveToGoal.h"

#include "battle/BattleNames.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"

namespace com::FarrowTK {

void TK_SimpleMoveToGoal::Start() {
    anim = gameObject().getComponent<engine::Animator>();
    if (anim) {
        anim->setBool("move", true);
        anim->play(walkrunAnimation);
    }
    layerName = engine().system<engine::Physics>().layerToName(gameObject().layer());
    goalTag = std::string(BattleNames::goalTagForLayer(layerName));
    chooseGoalAndGo();
}

void TK_SimpleMoveToGoal::setReverseDestination() {
    goalTag = std::string(BattleNames::reversedGoalTag(goalTag));
    chooseGoalAndGo();
}

void TK_SimpleMoveToGoal::chooseGoalAndGo() {
    // Rebuilt on each choice, since after a reversal the old entries belong to the other tag.
    goal.clear();
    for (engine::GameObject* sphere : engine().findGameObjectsWithTag(goalTag)) goal.emplace_back(sphere);
    randomGoalTarget = engine().random().range(0, static_cast<int>(goal.size()));
    // With no sphere found the index is not used, and the agent is given no new destination.
    engine::GameObject* sphere = goal.empty() ? nullptr : goal[static_cast<std::size_t>(randomGoalTarget)].get();
    auto* agent = gameObject().getComponent<engine::NavMeshAgent>();
    if (sphere && agent) agent->setDestination(sphere->transform().position());
}

}  // namespace com::FarrowTK
