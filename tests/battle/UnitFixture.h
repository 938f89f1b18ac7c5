#pragma once
// A small battlefield for unit tests: the 40 x 24 navigation field, a battle controller that has
// placed its armies (stageStart on, its own scene start switched off), one goal sphere at each
// end, the unit resources, and helpers to place units from their templates and drive frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/GameController.h"
#include "battle/SetPhysicsLayersMatrix.h"
#include "battle/TK_GoalSphereController.h"
#include "battle/TK_HB_Unit_Health.h"
#include "battle/UnitController.h"
#include "content/UnitTemplates.h"
#include "content/WeaponTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/pool/Pools.h"
#include "engine/sensor/RangeSensor.h"
#include "state/GameMgr.h"

namespace battle_test {

using com::FarrowTK::GameController;
using com::FarrowTK::UnitController;
using com::FarrowTK::UnitList;
using engine::GameObject;
using engine::Vec3;

constexpr int kFramesPerSecond = 60;

class UnitFixture : public testing::Test {
public:
    explicit UnitFixture(std::uint32_t seed = 7) : eng(seed) {
        engine::NavMeshSource field;
        EXPECT_TRUE(eng.system<engine::Navigation>().buildNavMesh(field));
        eng.createObject("PhysicsMatrix")->addComponent<SetPhysicsLayersMatrix>();
        content::registerUnitResources(eng);
        com::FarrowTK::GameMgr::Instance();

        GameObject* holder = eng.createObject("GameController");
        holder->setTag("GameController");
        gc = holder->addComponent<GameController>();
        gc->setEnabled(false);  // its scene start is not wanted here: the armies are "placed"
        gc->stageStart = true;
        gc->gameStart = false;
        gc->noPlayerUnits = 100;
        gc->noEnemyUnits = 100;
        gc->meleeHitFXPlayerTemplate = content::meleeHitFXPlayerTemplate();
        gc->meleeHitFXEnemyTemplate = content::meleeHitFXEnemyTemplate();

        // Player units walk to the -x end, enemies to the +x end.
        goalSphere("GoalSphere-Player", Vec3(-18.0f, 0.0f, 0.0f));
        goalSphere("GoalSphere-Enemy", Vec3(18.0f, 0.0f, 0.0f));
    }

    GameObject* goalSphere(const std::string& tag, const Vec3& at) {
        GameObject* sphere = eng.createObject(tag);
        sphere->setTag(tag);
        sphere->setLayer(2);
        sphere->transform().setPosition(at);
        sphere->addComponent<engine::SphereCollider>(1.0f, true);
        sphere->addComponent<com::FarrowTK::TK_GoalSphereController>();
        return sphere;
    }

    // A unit of that kind, soldiers facing -x and zombies +x. Not yet started: run a frame.
    UnitController* spawn(UnitList kind, const Vec3& at) {
        const bool soldier = static_cast<int>(kind) <= static_cast<int>(UnitList::StickBazooka);
        GameObject* unit =
            eng.instantiate(content::unitTemplate(kind), at, engine::yawDegrees(soldier ? -90.0f : 90.0f));
        return unit->getComponent<UnitController>();
    }

    // Ends the pre-start clip of the given units (the battle controller does it for all at once).
    static void startBattle(std::initializer_list<UnitController*> units) {
        for (UnitController* unit : units) unit->gameObject().sendMessage("TKPreStartEndEvent");
    }

    void runSeconds(float seconds) { eng.runFrames(static_cast<int>(seconds * kFramesPerSecond + 0.5f)); }

    // Keeps a unit where it is: no walking, no sensing, no striking back (a training dummy).
    // Call before its first frame, so that its health model starts from `hp`.
    static void makeDummy(UnitController* unit, int hp) {
        unit->hp = hp;
        if (unit->agent) unit->agent->setEnabled(false);
        if (unit->_sensor) unit->_sensor->gameObject().setActive(false);
        if (unit->anim) unit->anim->fireEvents = false;
    }

    static std::string state(const UnitController* unit) { return unit->anim ? unit->anim->currentStateName() : ""; }
    static bool endsWith(const std::string& text, const std::string& tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }
    static int healthOf(const UnitController* unit) {
        return unit->gameObject().getComponent<com::FarrowTK::TK_HB_Unit_Health>()->currentHealth;
    }

    engine::Engine eng;
    GameController* gc = nullptr;
};

}  // namespace battle_test
