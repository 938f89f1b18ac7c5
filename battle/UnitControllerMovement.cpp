// UnitController: creation, first frame, the periodic check, targeting, walking between the ends,
// spot-and-scream, the leap and the victory dance.

#include "battle/BattleNames.h"
#include "battle/GameController.h"
#include "battle/TK_HB_Unit_Health.h"
#include "battle/TK_ProjectileMain.h"
#include "battle/UnitController.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/Pools.h"
#include "engine/sensor/RangeSensor.h"
#include "state/Constants.h"
#include "state/GameMgr.h"

namespace com::FarrowTK {

namespace {

// Decides where a unit goes and whom it fights. Awake and Start gather components, stats and a
// goal, then start a slow periodic check; the opening clip's end event sets the unit walking. A
// sensor report hands over a target through attackTarget, and from then on the opponent checks
// choose between striking, shooting, chasing and walking on to the goal. They are called both by
// the periodic check and by the end events of combat clips, and the state flags keep the two from
// acting at once. Agent movement goes through a few small helpers near the end that switch
// position updates on and off in step with the route.
const std::string kSoundEffectsPool(Constants::POOL_SOUND_EFFECTS);
const std::string kIdleTypeParameter = "idle type";
const std::string kMoveParameter = "move";
constexpr float kSlowUpdatePeriod = 2.0f;
constexpr float kWalkSpeed = 1.0f;
constexpr float kFieldWideSensorRange = 999.0f;
// A chase that has come no closer than this over this much game time is stalled (see
// checkOpponentStatusBeforeAttack_Melee). A free chase closes about 1 a second even at walking
// speed; a unit pressed against the opponents standing between it and its target moves by
// hundredths.
constexpr double kChaseProgressTime = 1.0;
constexpr float kChaseProgress = 0.1f;

// Chance in percent of playing the get-hit clip on a ranged hit; soldiers never play it.
int getHitChance(UnitList kind) {
    // Kinds without a case of their own get 0, which makes the get-hit draw in TakeRangeDamage
    // fail each time.
    switch (kind) {
        case UnitList::ZombieFootSoldier: return Constants::PROBABILITY_GET_HIT_ZOMBIE_FOOTSOLDIER;
        case UnitList::ZombieFootSoldierWeapon: return Constants::PROBABILITY_GET_HIT_ZOMBIE_FOOTSOLDIERWEAPON;
        case UnitList::ZombieJumperSoldier: return Constants::PROBABILITY_GET_HIT_ZOMBIE_JUMPERSOLDIER;
        case UnitList::ZombieTankSoldier: return Constants::PROBABILITY_GET_HIT_ZOMBIE_TANKSOLDIER;
        case UnitList::ZombieBossSnapper: return Constants::PROBABILITY_GET_HIT_BOSS_ZOMBIE_SNAPPER;
        case UnitList::ZombieDog: return Constants::PROBABILITY_GET_HIT_ZOMBIE_DOG;
        case UnitList::ZombieDogGold: return Constants::PROBABILITY_GET_HIT_ZOMBIE_DOG_GOLD;
        case UnitList::ZombieHound: return Constants::PROBABILITY_GET_HIT_ZOMBIE_HOUND;
        case UnitList::ZombieHoundBlack: return Constants::PROBABILITY_GET_HIT_ZOMBIE_HOUND_BLACK;
        case UnitList::ZombieBossWolf: return Constants::PROBABILITY_GET_HIT_BOSS_ZOMBIE_WOLF;
        case UnitList::ZombieBossCommoner: return Constants::PROBABILITY_GET_HIT_BOSS_ZOMBIE_COMMONER;
        default: return 0;
    }
}

// Hit points of the Tonberry by the world of the stage id ("3_5" is world 3).
int tonberryHp(const std::string& stage) {
    // Takes one character, an underscore and a digit from 1 to 9. "3_5" gives the world 3 value,
    // while "3_10" (four characters), "3_0", "6_1" and an empty string all end at the stage 1
    // value.
    if (stage.size() == 3 && stage[1] == '_' && stage[2] >= '1' && stage[2] <= '9') {
        switch (stage[0]) {
            case '1': return Constants::HP_TONBERRY_STAGE_1;
            case '2': return Constants::HP_TONBERRY_STAGE_2;
            case '3': return Constants::HP_TONBERRY_STAGE_3;
            case '4': return Constants::HP_TONBERRY_STAGE_4;
            case '5': return Constants::HP_TONBERRY_STAGE_5;
            default: break;
        }
    }
    return Constants::HP_TONBERRY_STAGE_1;
}

// The upper bound is exclusive, so a count of 4 gives 0 to 3. For an empty list the result is no
// usable index, and callers that index a list test for that themselves.
int randomIndex(engine::Engine& eng, std::size_t count) { return eng.random().range(0, static_cast<int>(count)); }

}  // namespace

// Binds event names to methods. The strings have to match the names sent by the animation clips
// and other senders exactly; after a rename on one side only, the method would no longer be
// reached and a flag such as isMeleeing could stay set.
UnitController::UnitController() {
    onMessage("TKPreStartEndEvent", [this] { TKPreStartEndEvent(); });
    onMessage("VictoryDance", [this] { VictoryDance(); });
    onMessage("TKSpotAndScreamEndEvent", [this] { TKSpotAndScreamEndEvent(); });
    onMessage("TKJumpAtEnemyEndEvent", [this] { TKJumpAtEnemyEndEvent(); });
    onMessage("TKAttackEvent", [this] { TKAttackEvent(); });
    onMessage("TKAttackEndedEvent", [this] { TKAttackEndedEvent(); });
    onMessage("TKAttackRangeHandGunEvent", [this] { TKAttackRangeHandGunEvent(); });
    onMessage("TKAttackRangeMachineGunEvent", [this] { TKAttackRangeMachineGunEvent(); });
    onMessage("TKAttackRangeEndedEvent", [this] { TKAttackRangeEndedEvent(); });
    onMessage("TKReloadEndEvent", [this] { TKReloadEndEvent(); });
    onMessage("TKBeingHitEndEvent", [this] { TKBeingHitEndEvent(); });
}

// --- creation and first frame --------------------------------------------------------------

void UnitController::Awake() {
    engine::Engine& eng = engine();
    // The layer is read while the unit is alive, since death moves the object to another layer.
    // The goal tag and the test for the scream both rest on this stored name.
    layerName = eng.system<engine::Physics>().layerToName(gameObject().layer());
    goalTag = std::string(BattleNames::goalTagForLayer(layerName));
    if (engine::GameObject* holder = eng.findWithTag(std::string(BattleNames::kGameControllerTag))) {
        currGameController = holder->getComponent<GameController>();
    }
    currProjectileMainController = gameObject().getComponent<TK_ProjectileMain>();
    anim = gameObject().getComponent<engine::Animator>();
    myRigidBody = gameObject().getComponent<engine::Rigidbody>();
    // Fetched here already (the rules need them from the first frame) so that a sensor report or a
    // touch that comes before the first frame finds them.
    agent = gameObject().getComponent<engine::NavMeshAgent>();
    // A sensor that is already assigned is kept; the search through the children only fills a gap.
    if (!_sensor) _sensor = gameObject().getComponentInChildren<engine::RangeSensor>();
    playClip(animationInitial);
    // Both dice start at 0, 1 or 2. TKAttackEvent moves the melee one on with each strike, while
    // the growl one keeps its value and so gives the unit one fixed voice.
    diceSoundEffectMelee = eng.random().range(0, 3);
    diceSoundEffectZombieGrowl = eng.random().range(0, 3);
}

// Player units take their numbers from the game state, overwriting the template. Other units keep
// their template values, apart from the get-hit chance and the Tonberry's hit points.
void UnitController::Start() {
    engine::Engine& eng = engine();
    _hbUnitHealth = gameObject().getComponent<TK_HB_Unit_Health>();

    if (unitType == UnitType::Player) {
        GameMgr& mgr = GameMgr::Instance();
        hp = mgr.getUnitStatCurrentValue(unitSpecific, std::string(Constants::STAT_HP));
        // Attack strength comes from one stat but lands in a different field by fighting style,
        // and only units that shoot also receive ammunition.
        if (enemyType == EnemyType::Melee || enemyType == EnemyType::Weapon) {
            attackPointsMelee = mgr.getUnitStatCurrentValue(unitSpecific, std::string(Constants::STAT_ATTACK));
        } else {
            attackPointsRange = mgr.getUnitStatCurrentValue(unitSpecific, std::string(Constants::STAT_ATTACK));
            noBulletsRange = mgr.getUnitStatCurrentValue(unitSpecific, std::string(Constants::STAT_AMMO));
        }
    }

    // Tested ahead of the unit type, so the Tonberry gets a chance of 0 and stage-dependent hit
    // points whichever side it is on.
    if (unitSpecific == UnitList::ZombieTonberry) {
        unitProbabilityAnimationGetHit = 0;
        setTonberryInitialHp();
    } else if (unitType != UnitType::Player) {
        unitProbabilityAnimationGetHit = getHitChance(unitSpecific);
    }

    diceAnimationIdles = randomIndex(eng, animationIdles.size());
    if (anim) anim->setInteger(kIdleTypeParameter, diceAnimationIdles);

    chooseGoalSphere();
    if (agent) {
        if (engine::GameObject* sphere =
                goal.empty() ? nullptr : goal[static_cast<std::size_t>(randomGoalTarget)].get()) {
            // Sets the destination directly instead of through headFor, which would also turn
            // position updates on. That is left to TKPreStartEndEvent.
            agent->setDestination(sphere->transform().position());
        }
    }

    // The period belongs to the scheduler and not to this unit; every unit sets the same 2
    // seconds, so repeating the call does no harm.
    eng.scheduler().setSlowUpdatePeriod(kSlowUpdatePeriod);
    CHandle_SlowUpdate = eng.scheduler().run(_MySlowUpdate(), engine::Segment::SlowUpdate, &gameObject());
}

void UnitController::setTonberryInitialHp() {
    GameMgr* mgr = GameMgr::instanceOrNull();
    // Without a game state the stage is an empty string, which tonberryHp maps to the stage 1
    // value.
    hp = tonberryHp(mgr ? mgr->getCurrStage() : std::string());
    if (!_hbUnitHealth) _hbUnitHealth = gameObject().getComponent<TK_HB_Unit_Health>();
    // Keeps the health component's maximum equal to hp, since both are lowered by the same damage
    // later.
    if (_hbUnitHealth) _hbUnitHealth->setMaxHealth(hp);
}

// Moves the unit from its opening clip to normal walking. The controller is swapped first, so that
// the idle type, the move flag and the walk clip are applied to the new controller and not to the
// one being replaced.
void UnitController::TKPreStartEndEvent() {
    if (isDead) return;
    engine::Engine& eng = engine();
    if (anim) {
        if (unitMainAnimController) anim->setRuntimeAnimatorController(unitMainAnimController);
        anim->setUpdateMode(engine::AnimatorUpdateMode::Normal);
    }
    diceAnimationIdles = randomIndex(eng, animationIdles.size());
    if (anim) anim->setInteger(kIdleTypeParameter, diceAnimationIdles);
    // The death clip is chosen ahead of time, so unitDied needs no draw of its own.
    diceAnimationDeaths = randomIndex(eng, animationDeaths.size());
    if (agent) agent->updatePosition = true;
    if (anim) anim->setBool(kMoveParameter, true);
    playClip(animationWalkRun);
}

// --- periodic check ------------------------------------------------------------------------

engine::Routine UnitController::_MySlowUpdate() {
    // Waits before it looks, so the first check comes at a slow tick after Start and not in the
    // same frame.
    for (;;) {
        co_await engine::waitForOneFrame();  // on the slow-update segment: the next tick
        // During a strike, a shot or a reload the clip's own end event takes the next decision; a
        // check in between would restart the fight.
        if (gameCompleted() || isDead || isMeleeing || isFiring || isReloading) continue;
        if (isAttacking) {
            checkOpponentStatusBeforeAttack_Melee();
        } else if (isAttackingRange) {
            // Reached when a gunner has isAttackingRange set but no shot or reload under way, for
            // instance after a cut clip cleared its flag.
            checkOpponentStatusBeforeAttack_Range();
        } else if (unitType == UnitType::Player) {
            // Player units skip the get-hit, scream and leap states below, which hold back only
            // the other side.
            checkOpponentStatusBeforeAttack_Melee();
        } else if (isBeingHit) {
            // left alone until the get-hit clip ends
        } else if (spotAndScreaming) {
            if (agent) {
                // Repeated at each tick of the scream, so a route given to the agent in the
                // meantime does not pull the unit away, and the unit keeps turning to a moving
                // target.
                agent->resetPath();
                agent->speed = kWalkSpeed;
            }
            faceTarget();
        } else if (!jumpingAtEnemy) {
            checkOpponentStatusBeforeAttack_Melee();
        }
    }
}

// --- targeting -----------------------------------------------------------------------------

void UnitController::attackTarget(engine::GameObject* inGO, engine::RangeSensor* inSensor) {
    (void)inSensor;
    // The first valid target is kept: later reports are ignored until it is dead, inactive or
    // cleared.
    if (isDead || gameCompleted() || validTarget() || !inGO) return;
    target = inGO;
    if (agent) agent->resetPath();
    if (unitType == UnitType::Player && enemyType == EnemyType::Range) {
        if (agent) agent->updatePosition = false;
        fightTargetRange();  // gunners fire from where they stand
    } else {
        headForTarget();
    }
    faceTarget();

    // A unit screams once in its life, at its first accepted target. Later targets are simply
    // headed for.
    if (!spotAndScreamingAlready && layerName == "EnemyUnits") {
        playClip(animationSpotAndScream);
        // Undoes the headForTarget above, so the unit stands while it screams;
        // TKSpotAndScreamEndEvent sends it off again.
        standStill();
        spotAndScreaming = true;
        // Both flags are set before the controller is looked up, so a missing controller costs
        // only the sound and not the scream state.
        spotAndScreamingAlready = true;
        GameController* gc = controller();
        if (!gc) return;
        const engine::Template* growl = nullptr;
        // Two kinds have a growl of their own; the rest choose among three by the dice, where 0
        // means the first.
        if (unitSpecific == UnitList::ZombieJumperSoldier) {
            growl = &gc->getSoundEffectZombieFemale1();
        } else if (unitSpecific == UnitList::ZombieBossSnapper) {
            growl = &gc->getSoundEffectZombieBossSnapperGrowl();
        } else if (diceSoundEffectZombieGrowl == 1) {
            growl = &gc->getSoundEffectZombieNormal2();
        } else if (diceSoundEffectZombieGrowl == 2) {
            growl = &gc->getSoundEffectZombieNormal3();
        } else {
            growl = &gc->getSoundEffectZombieNormal1();
        }
        spawnSound(*growl, transform().position(), transform().rotation());
    }
}

void UnitController::checkOpponentStatusBeforeAttack_Melee() {
    // Before the stage starts nothing is decided and the unit carries on with what it was doing.
    if (!stageStarted()) return;
    // Takes three cases in order: a living target is struck or chased, with no target and an empty
    // sensor the unit walks to its goal, and otherwise a new opponent is drawn and judged by its
    // distance.
    if (validTarget()) {
        const float distance = distanceToTarget();
        if (distance <= Constants::DISTANCE_BETWEEN_UNITS_BEFORE_FIGHT) {
            fightTargetMelee();
            return;
        }
        isAttacking = false;
        isAttackingRange = false;
        // A unit ringed by opponents that strike it, its target behind them, would walk on the
        // spot for good and never strike back (a Tonberry's 99999 hit points then outlast the
        // hour). Once its chase has stalled it turns on an opponent within reach, drawn at random
        // from those its sensor detects; with none within reach it chases on.
        if (chaseStalled(distance) && drawTargetWithinReach()) {
            faceTarget();
            fightTargetMelee();
            return;
        }
        chaseTarget();
        noteChase(distance);
        return;
    }
    if (!sensorDetectsAnything()) {
        resumeWalkToGoal(kWalkSpeed, false);
        return;
    }
    // A freshly drawn target may be anywhere in sensor range, so its distance decides between
    // striking now and chasing first.
    drawTargetFromSensor();
    faceTarget();
    isAttacking = false;
    isAttackingRange = false;
    const float distance = distanceToTarget();
    if (distance < Constants::DISTANCE_BETWEEN_UNITS_BEFORE_FIGHT) {
        fightTargetMelee();
        return;
    }
    chaseTarget();
    noteChase(distance);
}

bool UnitController::chaseStalled(float distance) const {
    // Needs the same target as noted, at least a second gone by, and less than 0.1 gained. Noted
    // at 5.0, a distance of 4.95 two seconds later is above 4.9 and counts as stalled; 3.0 does
    // not.
    return chased_.get() == target.get() && engine().time().time() - chasedSince_ >= kChaseProgressTime &&
           distance > chasedDistance_ - kChaseProgress;
}

void UnitController::noteChase(float distance) {
    const double now = engine().time().time();
    // Within the first second the old note stands. Clip events can call the check in quick
    // succession, and renewing the note each time would keep the second from ever running full.
    if (chased_.get() == target.get() && now - chasedSince_ < kChaseProgressTime) return;
    chased_ = target;
    chasedDistance_ = distance;
    chasedSince_ = now;
}

void UnitController::checkOpponentStatusBeforeAttack_Range() {
    if (!stageStarted()) return;
    if (validTarget()) {
        // A living target is shot at again whatever its distance; closing in is left to melee.
        fightTargetRange();
        return;
    }
    if (!sensorDetectsAnything()) {
        resumeWalkToGoal(kWalkSpeed, false);
        return;
    }
    drawTargetFromSensor();
    faceTarget();
    isAttacking = false;
    isAttackingRange = true;
    // A new opponent this close is met with melee even by a gunner; fightTargetMelee then clears
    // the range flag set just above.
    if (distanceToTarget() < Constants::DISTANCE_BETWEEN_UNITS_BEFORE_FIGHT) {
        fightTargetMelee();
        return;
    }
    standStill();
    if (agent) agent->speed = kWalkSpeed;
    fightTargetRange();
}

UnitController* UnitController::validTarget() const {
    engine::GameObject* t = target.get();
    // Covers a target that was never set and one whose object was switched off after decomposing.
    // A body still lying on the field is active, which is why isDead is tested as well.
    if (!t || !t->activeInHierarchy()) return nullptr;
    UnitController* unit = t->getComponent<UnitController>();
    return unit && !unit->isDead ? unit : nullptr;
}

// --- walking between the ends --------------------------------------------------------------

void UnitController::chooseGoalSphere() {
    // List and index are renewed together, because an index drawn for the old list could lie
    // outside the new one.
    goal.clear();
    for (engine::GameObject* sphere : engine().findGameObjectsWithTag(goalTag)) goal.emplace_back(sphere);
    randomGoalTarget = randomIndex(engine(), goal.size());
}

void UnitController::setReverseDestination() {
    // The tag has to change first, since chooseGoalSphere searches by it and headForGoal uses what
    // that search found.
    goalTag = std::string(BattleNames::reversedGoalTag(goalTag));
    chooseGoalSphere();
    headForGoal();
}

// --- scream, leap, dance -------------------------------------------------------------------

void UnitController::TKSpotAndScreamEndEvent() {
    spotAndScreaming = false;
    // Gives the unit a route again and turns position updates back on, both of which the scream
    // had taken away.
    headForTarget();
    if (unitType == UnitType::Enemy && enemyType == EnemyType::OneShotKill) {
        // OneShotKill enemies gain range in place of speed and go on at the pace they had.
        if (_sensor) _sensor->sensorRange = kFieldWideSensorRange;  // senses every opponent on the field
    } else if (agent) {
        agent->speed = speedRunning;
    }
    if (unitType == UnitType::Enemy && enemyType == EnemyType::Jumper) {
        playClip(animationJumpAtEnemy);
        jumpingAtEnemy = true;
        if (agent) {
            // Comes after the running speed was set above, so the leap speed wins. Both values
            // last until TKJumpAtEnemyEndEvent.
            agent->speed = speedJumping;
            agent->acceleration = accelerationJumping;
        }
    }
}

// Does the lasting part of the scream's end, the wider range, but neither heads for the target nor
// leaps, because the unit is already striking.
void UnitController::screamCutShort() {
    spotAndScreaming = false;
    if (unitType == UnitType::Enemy && enemyType == EnemyType::OneShotKill && _sensor) {
        _sensor->sensorRange = kFieldWideSensorRange;
    }
}

// Clearing the flag lets the periodic check in again. Acceleration goes back to the shared
// constant, not to a value saved before the leap.
void UnitController::TKJumpAtEnemyEndEvent() {
    jumpingAtEnemy = false;
    headForTarget();
    if (agent) {
        agent->speed = speedRunning;
        agent->acceleration = Constants::AGENT_ORIGINAL_ACCELERATION;
    }
}

void UnitController::VictoryDance() {
    if (isDead || unitType != UnitType::Player) return;
    // Stopped first, so that no later check sends the dancer after an opponent or back to its
    // goal.
    engine().scheduler().kill(CHandle_SlowUpdate);
    standStill();
    // Unscaled time keeps the dance moving even if the game's time is slowed or stopped.
    if (anim) anim->setUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    playClip(animationHappy);
}

// Here x is a length and not a fraction: from (0,0,0) towards (10,0,0) with x = 3 the result is
// (3,0,0). It is not limited to the segment, so x = 12 lands beyond B.
engine::Vec3 UnitController::LerpByDistance(const engine::Vec3& A, const engine::Vec3& B, float x) {
    const engine::Vec3 d = B - A;
    const float length = glm::length(d);
    // Equal points have no direction, and dividing by their distance of zero would give unusable
    // coordinates.
    if (length <= 0.0f) return A;
    return A + x * (d / length);
}

// --- small steps ---------------------------------------------------------------------------

void UnitController::playClip(const AnimClip& clip, int layer) {
    // A missing animator or clip is skipped quietly, so a kind without a certain clip keeps
    // showing the one it has.
    if (anim && clip) anim->play(clip->name(), layer);
}

void UnitController::facePosition(const engine::Vec3& position) { transform().lookAtFlat(position); }

void UnitController::faceTarget() {
    if (engine::GameObject* t = target.get()) facePosition(t->transform().position());
}

// Counterpart of standStill: it drops the old route, sets the new one and lets the agent move the
// unit again. The agent gets a point and not an object, so a moving target is followed only by
// calling this anew.
void UnitController::headFor(const engine::Vec3& position) {
    if (!agent) return;
    agent->resetPath();
    agent->setDestination(position);
    agent->updatePosition = true;
}

void UnitController::headForTarget() {
    if (engine::GameObject* t = target.get()) headFor(t->transform().position());
}

void UnitController::headForGoal() {
    if (goal.empty()) return;
    if (engine::GameObject* sphere = goal[static_cast<std::size_t>(randomGoalTarget)].get()) {
        headFor(sphere->transform().position());
    }
}

void UnitController::standStill() {
    if (!agent) return;
    // Dropping the route alone would leave updatePosition on, so both are switched off together.
    agent->resetPath();
    agent->updatePosition = false;
}

void UnitController::chaseTarget() {
    headForTarget();
    const AnimClip* clip = &animationWalkRun;
    float speed = kWalkSpeed;
    // An enemy of the OneShotKill type walks even if it has a run clip, and so does a unit that
    // has none. Clip and speed are chosen as a pair so that the legs match the pace.
    if (!(unitType == UnitType::Enemy && enemyType == EnemyType::OneShotKill) && animationRun) {
        clip = &animationRun;
        speed = speedRunning;
    }
    if (agent) agent->speed = speed;
    if (anim) anim->setBool(kMoveParameter, true);
    playClip(*clip);
}

void UnitController::resumeWalkToGoal(float speed, bool faceGoal) {
    // The target is cleared and the flags reset before the pulse at the end, so that an opponent
    // reported by it is accepted by attackTarget instead of being refused for an old target.
    target.reset();
    isAttacking = false;
    isAttackingRange = false;
    headForGoal();
    if (agent) agent->speed = speed;
    if (faceGoal && !goal.empty()) {
        if (engine::GameObject* sphere = goal[static_cast<std::size_t>(randomGoalTarget)].get()) {
            facePosition(sphere->transform().position());
        }
    }
    if (anim) anim->setBool(kMoveParameter, true);
    playClip(animationWalkRun);
    if (_sensor) _sensor->pulse();
}

bool UnitController::sensorDetectsAnything() const { return _sensor && !_sensor->getDetected().empty(); }

void UnitController::drawTargetFromSensor() {
    const std::vector<engine::GameObject*> detected =
        _sensor ? _sensor->getDetected() : std::vector<engine::GameObject*>{};
    diceSensorNextOpponent = randomIndex(engine(), detected.size());
    // With nothing detected the target becomes empty, which is why the checks ask
    // sensorDetectsAnything first.
    target = detected.empty() ? nullptr : detected[static_cast<std::size_t>(diceSensorNextOpponent)];
}

bool UnitController::drawTargetWithinReach() {
    const std::vector<engine::GameObject*> detected =
        _sensor ? _sensor->getDetected() : std::vector<engine::GameObject*>{};
    // Holds positions in the detected list and not the opponents themselves. If entries 1 and 4
    // are close enough, a draw of 1 picks the value 4, and detected[4] becomes the target.
    std::vector<int> withinReach;
    for (std::size_t i = 0; i < detected.size(); ++i) {
        if (engine::distance(transform().position(), detected[i]->transform().position()) <=
            Constants::DISTANCE_BETWEEN_UNITS_BEFORE_FIGHT) {
            withinReach.push_back(static_cast<int>(i));
        }
    }
    // Leaves the present target untouched, so the caller can go on chasing it.
    if (withinReach.empty()) return false;
    diceSensorNextOpponent = withinReach[static_cast<std::size_t>(randomIndex(engine(), withinReach.size()))];
    target = detected[static_cast<std::size_t>(diceSensorNextOpponent)];
    return true;
}

float UnitController::distanceToTarget() const {
    engine::GameObject* t = target.get();
    // Without a target the result is 0, which would read as within striking distance; the checks
    // therefore call this only after finding or drawing one.
    return t ? engine::distance(transform().position(), t->transform().position()) : 0.0f;
}

void UnitController::spawnSound(const engine::Template& sound, const engine::Vec3& position,
                                const engine::Quat& rotation) {
    // An empty template is skipped, so a sound that was not set up is simply not heard.
    if (sound) engine().system<engine::Pools>().spawn(kSoundEffectsPool, sound, position, rotation);
}

GameController* UnitController::controller() const { return currGameController.get(); }

// With no controller this is false and stageStarted is false too, so the periodic check keeps
// running but the opponent checks return at once.
bool UnitController::gameCompleted() const {
    GameController* gc = controller();
    return gc && gc->getGameCompleted();
}

bool UnitController::stageStarted() const {
    GameController* gc = controller();
    return gc && gc->getStageStart();
}

}  // namespace com::FarrowTK
