#pragma once
// One autonomous fighter of the battlefield, stick soldier or zombie. It walks to the far end of
// the field with its navigation agent, takes the first opponent its range sensor reports as its
// target, closes in and fights in melee or with its gun; combat is driven by the named events of
// its animation clips. What differs between kinds comes from the template's values and clips.
//
// The operations are split over UnitControllerMovement.cpp (creation, first frame, periodic check,
// targeting, walking, scream and leap, victory dance) and UnitControllerCombat.cpp (fight
// routines, animation events of combat, contact, damage, death).

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/routines/Routine.h"
#include "state/GameTypes.h"

namespace engine {
class Animator;
class GameObject;
class NavMeshAgent;
class RangeSensor;
class Rigidbody;
class Transform;
}  // namespace engine

namespace com::FarrowTK {

class GameController;
class TK_HB_Unit_Health;
class TK_ProjectileMain;

using AnimClip = std::shared_ptr<const engine::AnimationClip>;
using AnimController = std::shared_ptr<const engine::AnimatorController>;

class UnitController : public engine::Component {
public:
    UnitController();

    // --- fields, in declared order ---
    engine::Ref<GameController> currGameController;
    TK_ProjectileMain* currProjectileMainController = nullptr;
    engine::Rigidbody* myRigidBody = nullptr;
    UnitType unitType = UnitType::Player;
    UnitList unitSpecific = UnitList::StickFootSoldier;
    EnemyType enemyType = EnemyType::Melee;
    int hp = 0;
    int attackPointsMelee = 0;
    int attackPointsRange = 0;
    int noBulletsRange = 0;
    int defencePoints = 0;
    bool isAttacking = false;
    bool isAttackingRange = false;
    bool isMeleeing = false;
    bool isFiring = false;
    bool isReloading = false;
    bool isBeingHit = false;
    bool isDead = false;
    TK_HB_Unit_Health* _hbUnitHealth = nullptr;
    engine::GameObject* holderMeleeWeapon = nullptr;  // a child of the unit, or none
    engine::RangeSensor* _sensor = nullptr;           // on a child of the unit
    engine::Animator* anim = nullptr;
    int diceSensorNextOpponent = 0;
    engine::Ref<engine::GameObject> target;
    engine::NavMeshAgent* agent = nullptr;
    std::string layerName;
    std::string goalTag;
    std::vector<engine::Ref<engine::GameObject>> goal;
    int randomGoalTarget = 0;
    AnimController unitMainAnimController;
    AnimClip animationInitial;
    AnimClip animationWalkRun;
    AnimClip animationStop;
    AnimClip animationMeleeAttack;
    AnimClip animationRangeAttack;
    AnimClip animationRangeReload;
    std::vector<AnimClip> animationIdles;
    int diceAnimationIdles = 0;
    AnimClip animationGetHit;
    int diceProbabilityAnimationGetHit = 0;
    int unitProbabilityAnimationGetHit = 0;
    std::vector<AnimClip> animationDeaths;
    AnimClip animationDeathBlownAway;
    int diceAnimationDeaths = 0;
    AnimClip animationHappy;
    AnimClip animationSpotAndScream;
    AnimClip animationRun;
    AnimClip animationJumpAtEnemy;
    bool spotAndScreaming = false;
    bool spotAndScreamingAlready = false;
    bool jumpingAtEnemy = false;
    float speedRunning = 5.0f;
    float speedJumping = 20.0f;
    float accelerationJumping = 20.0f;
    engine::Transform* meleeHitEffectLocator = nullptr;  // a child of the unit
    engine::RoutineHandle CHandle_SlowUpdate;
    engine::RoutineHandle CHandle_fightTargetMelee;
    engine::RoutineHandle CHandle_death;
    int diceSoundEffectMelee = 0;
    int diceSoundEffectZombieGrowl = 0;

    // --- life cycle: creation (Awake) and first frame (Start) ---
    void Awake() override;
    void Start() override;

    // --- movement and targeting ---
    void setTonberryInitialHp();
    engine::Routine _MySlowUpdate();
    void attackTarget(engine::GameObject* inGO, engine::RangeSensor* inSensor);
    void checkOpponentStatusBeforeAttack_Melee();
    void checkOpponentStatusBeforeAttack_Range();
    void setReverseDestination();
    void TKPreStartEndEvent();
    void TKSpotAndScreamEndEvent();
    void TKJumpAtEnemyEndEvent();
    void VictoryDance();
    static engine::Vec3 LerpByDistance(const engine::Vec3& A, const engine::Vec3& B, float x);
    bool getIsDead() const { return isDead; }
    const std::string& getGoalTag() const { return goalTag; }
    engine::GameObject* getCurrentTarget() const { return target.get(); }

    // --- combat ---
    void fightTargetMelee();
    void fightTargetRange();
    engine::Routine _fightTargetMelee();
    engine::Routine _fightTargetRange();
    engine::Routine _unitDied();
    void TakeDamage(int inDamageVal);
    void TakeRangeDamage(int inDamageVal);
    void unitDied();
    void OnTriggerEnter(engine::GameObject& other) override;
    void TKAttackEvent();
    void TKAttackEndedEvent();
    void TKAttackRangeHandGunEvent();
    void TKAttackRangeMachineGunEvent();
    void TKAttackRangeEndedEvent();
    void TKReloadEndEvent();
    void TKBeingHitEndEvent();

    // The unit of a valid target (set, alive, its object active), or nullptr.
    UnitController* validTarget() const;

private:
    // Small steps shared by the rules.
    void playClip(const AnimClip& clip, int layer = -1);
    void faceTarget();
    void facePosition(const engine::Vec3& position);
    void headFor(const engine::Vec3& position);
    void headForTarget();
    void headForGoal();
    void standStill();
    // Chase: head for the target with the chase clip and speed, "move" on.
    void chaseTarget();
    // A chase of the current target that has come no closer over the last second or more: the
    // target is out of reach (other units stand in the way).
    bool chaseStalled(float distance) const;
    // Draws the next opponent at random from those the sensor detects within striking distance
    // into diceSensorNextOpponent and target; false (and nothing drawn) when none is that close.
    bool drawTargetWithinReach();
    // Notes where a chase of the current target starts (or, after a second or more, stands).
    void noteChase(float distance);
    // The melee clip has cut the scream short: it is over, as if its end event had come.
    void screamCutShort();
    // A fight routine is about to play `next` on layer 0. A melee, range or reload clip that it
    // replaces never reaches its end event, so that attack or reload is over here: its flag is
    // cleared (and the melee weapon put away) as the end event would, and the routine's own
    // clip is the next decision. A reload cut short refills nothing.
    void fightClipCutShort(const AnimClip& next);
    // Back to walking: no target, head for the chosen sphere with the walk clip, pulse the sensor.
    void resumeWalkToGoal(float speed, bool faceGoal);
    // Draws the next opponent from the sensor's list into diceSensorNextOpponent and target.
    void drawTargetFromSensor();
    bool sensorDetectsAnything() const;
    float distanceToTarget() const;
    void chooseGoalSphere();
    void spawnSound(const engine::Template& sound, const engine::Vec3& position, const engine::Quat& rotation);
    GameController* controller() const;
    bool gameCompleted() const;
    bool stageStarted() const;
    void shootFromGun(bool machineGun);
    int layerNamed(const char* name, int fallback) const;

    // The chase the melee check last noted: whom, how far away and when (game time).
    engine::Ref<engine::GameObject> chased_;
    float chasedDistance_ = 0.0f;
    double chasedSince_ = 0.0;
};

// The commoner boss: the same behaviour under its own name.
class UnitController_ZombieBossCommoner : public UnitController {};

}  // namespace com::FarrowTK
