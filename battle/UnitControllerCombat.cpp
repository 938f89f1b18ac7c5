// UnitController: the melee and range fight routines, the animation events of combat, the contact
// rule, damage, the get-hit reaction and death.

#include "battle/GameController.h"
#include "battle/TK_HB_Unit_Health.h"
#include "battle/TK_ProjectileMain.h"
#include "battle/UnitController.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/pool/Pools.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/sensor/RangeSensor.h"
#include "state/Constants.h"
#include "state/GameMgr.h"

namespace com::FarrowTK {

namespace {

// Carries a unit through its fights, from the first blow to its removal from the battle. A
// decision to fight sets the attack flags and starts a routine that halts the agent, waits a
// random moment and plays the attack clip. Events in that clip trigger effects and shots, and its
// end event asks the opponent checks for the next move. While isMeleeing, isFiring or isReloading
// is set, the periodic check leaves the unit alone, so whatever ends a clip has to clear its flag.
// Damage is booked in the health component and in hp side by side.
const std::string kMeleeHitFXPool(Constants::POOL_MELEE_HIT_FX);
const std::string kMoveParameter = "move";
constexpr int kBaseLayer = 0;
constexpr float kStandSpeed = 1.0f;

// Walks the children depth first and appends to the list without clearing it, so several dead
// units can share one list. The starting object itself is not tested, only what hangs below it.
void collectSkinnedMeshObjects(engine::Transform& parent, std::vector<engine::Ref<engine::GameObject>>& out) {
    for (engine::Transform* child : parent.children()) {
        engine::GameObject& object = child->gameObject();
        if (object.getComponent<engine::SkinnedMeshRenderer>()) out.emplace_back(&object);
        collectSkinnedMeshObjects(*child, out);
    }
}

}  // namespace

int UnitController::layerNamed(const char* name, int fallback) const {
    const int layer = engine().system<engine::Physics>().nameToLayer(name);
    // A negative index means the name is unknown, and the caller's fallback number is used
    // instead.
    return layer >= 0 ? layer : fallback;
}

// --- fight routines ------------------------------------------------------------------------

void UnitController::fightTargetMelee() {
    if (isDead) return;
    // Setting this before the routine starts makes OnTriggerEnter ignore further touches, so one
    // contact does not start a second strike.
    isAttacking = true;
    isAttackingRange = false;
    // Melee and range routines share this one handle, and unitDied kills whichever was stored
    // last.
    CHandle_fightTargetMelee = engine().scheduler().run(_fightTargetMelee(), engine::Segment::Update, &gameObject());
}

engine::Routine UnitController::_fightTargetMelee() {
    engine::Engine& eng = engine();
    if (agent) {
        agent->resetPath();
        // The unit's own position becomes the destination and position updates go off, so the
        // agent no longer carries the unit along during the strike. headFor turns the updates on
        // again.
        agent->setDestination(transform().position());
        agent->updatePosition = false;
        agent->speed = kStandSpeed;
    }
    if (anim) anim->setBool(kMoveParameter, false);
    // Raised before the wait, so that a periodic check falling into the delay does not start
    // another strike.
    isMeleeing = true;
    co_await engine::waitForSeconds(
        eng.random().range(Constants::TIME_PREFIGHT_MELEE_DELAY_MIN, Constants::TIME_PREFIGHT_MELEE_DELAY_MAX));
    // The target may have moved during the delay, so the unit turns to it only now.
    faceTarget();
    // A gunner touched while it fires or reloads strikes at once: without this, the flag of the
    // clip cut short would keep the periodic check off the unit for good once the melee is over.
    fightClipCutShort(animationMeleeAttack);
    playClip(animationMeleeAttack, kBaseLayer);
    // A unit touched while it screams strikes at once: the scream clip never reaches its end
    // event, so without this the periodic check would hold the unit in the scream for good.
    if (spotAndScreaming && anim && animationMeleeAttack) screamCutShort();
}

void UnitController::fightTargetRange() {
    if (isDead) return;
    isAttacking = false;
    isAttackingRange = true;
    CHandle_fightTargetMelee = engine().scheduler().run(_fightTargetRange(), engine::Segment::Update, &gameObject());
}

engine::Routine UnitController::_fightTargetRange() {
    engine::Engine& eng = engine();
    if (agent) {
        // No new destination is given here; the gunner stays where it is until headFor is called
        // for a chase or a walk.
        agent->resetPath();
        agent->updatePosition = false;
        agent->speed = kStandSpeed;
    }
    if (anim) anim->setBool(kMoveParameter, false);
    // A range attack started during a strike or a reload (a new detection after the target
    // died), or one begun before a touch whose wait ends during the strike, cuts that clip short.
    fightClipCutShort(animationStop);
    playClip(animationStop);
    // Has to come after fightClipCutShort: if a range clip was still playing, that call clears
    // isFiring, and in the reverse order the periodic check would be let in during the delay.
    isFiring = true;
    co_await engine::waitForSeconds(
        eng.random().range(Constants::TIME_PREFIGHT_RANGE_DELAY_MIN, Constants::TIME_PREFIGHT_RANGE_DELAY_MAX));
    // Checked a second time because a touch during the delay may have started the melee clip,
    // whose flag and weapon must be reset before the shot replaces it.
    fightClipCutShort(animationRangeAttack);
    playClip(animationRangeAttack, kBaseLayer);
    // One unit of ammunition goes per range clip, however many fire events the clip holds.
    // Starting from 2, the first clip leaves 1 and the unit decides again; the second leaves 0 and
    // TKAttackRangeEndedEvent turns to the reload.
    --noBulletsRange;
}

// Has to run before playClip, since it judges by the clip that is playing at that moment. Clips
// are told apart by pointer, so it relies on the animator handing out the same clip objects that
// the unit's fields hold.
void UnitController::fightClipCutShort(const AnimClip& next) {
    if (!anim || !next || !anim->hasState(next->name())) return;  // nothing replaces the clip
    const engine::AnimationClip* playing = anim->currentClip();
    if (!playing || playing == next.get()) return;  // a clip played again brings its own end event
    if (playing == animationMeleeAttack.get()) {
        isMeleeing = false;
        if (holderMeleeWeapon) holderMeleeWeapon->setActive(false);
    } else if (playing == animationRangeAttack.get()) {
        isFiring = false;
    } else if (playing == animationRangeReload.get()) {
        isReloading = false;
    }
}

// --- animation events of combat ------------------------------------------------------------

void UnitController::TKAttackEvent() {
    if (isDead) return;
    if (holderMeleeWeapon) holderMeleeWeapon->setActive(true);
    GameController* gc = controller();
    if (!gc) return;
    // Without a locator the effect and the sound appear at the unit's own position.
    engine::Transform& at = meleeHitEffectLocator ? *meleeHitEffectLocator : transform();
    const engine::Vec3 position = at.position();
    const engine::Quat rotation = at.rotation();
    const engine::Template& effect =
        unitType == UnitType::Player ? gc->meleeHitFXPlayerTemplate : gc->meleeHitFXEnemyTemplate;
    if (effect) engine().system<engine::Pools>().spawn(kMeleeHitFXPool, effect, position, rotation);

    // Units of the Weapon type use one fixed sound and leave before the dice, so their counter
    // does not advance.
    if (enemyType == EnemyType::Weapon) {
        spawnSound(gc->getSoundEffectMeleeWeapon1(), position, rotation);
        return;
    }
    if (diceSoundEffectMelee == 1) {
        spawnSound(gc->getSoundEffectMelee2(), position, rotation);
    } else if (diceSoundEffectMelee == 2) {
        spawnSound(gc->getSoundEffectMelee3(), position, rotation);
    } else {
        spawnSound(gc->getSoundEffectMelee1(), position, rotation);
    }
    // Cycles 0, 1, 2, 3: the first sound comes twice per cycle.
    if (++diceSoundEffectMelee > Constants::MAX_NO_SOUND_EFFECT_MELEE) diceSoundEffectMelee = 0;
}

// Ends one strike and decides at once on the next, without waiting for the periodic check. If no
// target is set, isAttacking stays on and the next periodic check takes the same melee decision.
void UnitController::TKAttackEndedEvent() {
    if (isDead) return;
    isMeleeing = false;
    if (holderMeleeWeapon) holderMeleeWeapon->setActive(false);
    if (target) checkOpponentStatusBeforeAttack_Melee();
}

void UnitController::TKAttackRangeHandGunEvent() { shootFromGun(false); }
void UnitController::TKAttackRangeMachineGunEvent() { shootFromGun(true); }

void UnitController::shootFromGun(bool machineGun) {
    if (isDead) return;
    // The target can move between the start of the clip and the shot, so the unit turns again for
    // each fire event.
    faceTarget();
    if (currProjectileMainController) {
        if (machineGun) {
            currProjectileMainController->FireMachineGun(attackPointsRange);
        } else {
            currProjectileMainController->FireHandGun(attackPointsRange);
        }
    }
    if (GameController* gc = controller()) {
        spawnSound(gc->getSoundEffectFireBullet1(), transform().position(), transform().rotation());
    }
}

void UnitController::TKAttackRangeEndedEvent() {
    if (isDead) return;
    isFiring = false;
    if (noBulletsRange > 0) {
        checkOpponentStatusBeforeAttack_Range();
        return;
    }
    // Takes over from isFiring, so the periodic check stays off the unit until TKReloadEndEvent or
    // a clip that cuts the reload short.
    isReloading = true;
    playClip(animationRangeReload);
}

void UnitController::TKReloadEndEvent() {
    if (isDead) return;
    isReloading = false;
    // The magazine is refilled from the current ammunition stat, not from the amount the unit
    // started with.
    noBulletsRange = GameMgr::Instance().getUnitStatCurrentValue(unitSpecific, std::string(Constants::STAT_AMMO));
    checkOpponentStatusBeforeAttack_Range();
}

// --- contact -------------------------------------------------------------------------------

void UnitController::OnTriggerEnter(engine::GameObject& other) {
    // A unit already in melee ignores touches, whereas one that is firing, reloading or screaming
    // does not and goes over to melee.
    if (isDead || isAttacking) return;
    const int otherLayer = other.layer();
    if (otherLayer == gameObject().layer() || otherLayer == Constants::LAYER_BULLETPLAYERUNITS) return;
    if (otherLayer != Constants::LAYER_PLAYERUNITS && otherLayer != Constants::LAYER_ENEMYUNITS) return;
    fightTargetMelee();  // the target stays: a gunner touched by a zombie turns to melee
}

// --- damage --------------------------------------------------------------------------------

void UnitController::TakeDamage(int inDamageVal) {
    // Lowers hp without testing for zero, so the end of the unit is not decided here; the health
    // component is told first. It also never plays the get-hit clip, unlike TakeRangeDamage.
    if (isDead) return;
    if (!_hbUnitHealth) _hbUnitHealth = gameObject().getComponent<TK_HB_Unit_Health>();
    if (_hbUnitHealth) _hbUnitHealth->TakeDamage(inDamageVal);
    hp -= inDamageVal;
}

void UnitController::TakeRangeDamage(int inDamageVal) {
    if (isDead) return;
    if (!_hbUnitHealth) _hbUnitHealth = gameObject().getComponent<TK_HB_Unit_Health>();
    if (_hbUnitHealth) _hbUnitHealth->TakeDamage(inDamageVal);
    hp -= inDamageVal;
    if (hp <= 0) {
        // The health model has run the death sequence already; its count and hp agree.
        hp = 0;
        isDead = true;
        if (_sensor) _sensor->gameObject().setActive(false);
        gameObject().setLayer(layerNamed("Default", engine::PhysicsLayers::kDefault));
        return;
    }
    // The draw gives 0 to 99, so a chance of 30 succeeds for the values 0 to 29, and a chance of 0
    // never does.
    diceProbabilityAnimationGetHit = engine().random().range(0, 100);
    if (diceProbabilityAnimationGetHit < unitProbabilityAnimationGetHit) {
        isBeingHit = true;
        if (agent) {
            agent->updatePosition = false;
            agent->resetPath();
        }
        playClip(animationGetHit, kBaseLayer);
    }
}

void UnitController::TKBeingHitEndEvent() {
    isBeingHit = false;
    spotAndScreaming = false;  // a scream cut short by the hit is over
    if (validTarget()) {
        // The hit left the attack flags as they were, so they tell which kind of fight to take up
        // again from its beginning.
        if (isAttacking) {
            fightTargetMelee();
        } else if (isAttackingRange) {
            fightTargetRange();
        } else {
            headForTarget();
            // Runs for all kinds here, while chaseTarget keeps OneShotKill enemies at walking
            // speed.
            if (agent) agent->speed = speedRunning;
            faceTarget();
            if (anim) anim->setBool(kMoveParameter, true);
            playClip(animationRun ? animationRun : animationWalkRun);
        }
        return;
    }
    if (!sensorDetectsAnything()) {
        resumeWalkToGoal(speedRunning, true);
        return;
    }
    drawTargetFromSensor();
    faceTarget();
    isAttacking = false;
    isAttackingRange = false;
    if (distanceToTarget() < Constants::DISTANCE_BETWEEN_UNITS_BEFORE_FIGHT) {
        fightTargetMelee();
        return;
    }
    chaseTarget();
}

// --- death ---------------------------------------------------------------------------------

void UnitController::unitDied() {
    if (isDead) return;
    if (agent) {
        agent->resetPath();
        agent->updatePosition = false;
    }
    if (anim) anim->setBool(kMoveParameter, false);
    // The index is drawn in TKPreStartEndEvent and is 0 until then. The bounds check covers a unit
    // without death clips, which then dies without one.
    if (diceAnimationDeaths >= 0 && static_cast<std::size_t>(diceAnimationDeaths) < animationDeaths.size()) {
        playClip(animationDeaths[static_cast<std::size_t>(diceAnimationDeaths)]);
    }
    hp = 0;
    isDead = true;
    if (_sensor) _sensor->gameObject().setActive(false);
    gameObject().setLayer(layerNamed("DeadUnits", engine::PhysicsLayers::kDeadUnits));
    // With events off, an end event still due in a clip cannot start a new attack for a dead unit.
    if (anim) anim->fireEvents = false;
    if (holderMeleeWeapon) holderMeleeWeapon->setActive(false);
    engine::Scheduler& scheduler = engine().scheduler();
    scheduler.kill(CHandle_fightTargetMelee);
    CHandle_death = scheduler.run(_unitDied(), engine::Segment::RealtimeUpdate, &gameObject());
}

// The unit leaves the count only after the delay, so a body still on the field counts as a unit
// until then. Deactivation has to stay last because it ends this routine too.
engine::Routine UnitController::_unitDied() {
    co_await engine::waitForSeconds(Constants::TIME_DEATH_DECOMPOSE_DELAY);
    if (GameController* gc = controller()) {
        if (unitType == UnitType::Player) {
            gc->minusPlayerUnits(1);
        } else {
            gc->minusEnemyUnits(1);
        }
        collectSkinnedMeshObjects(transform(), gc->getEnemyMeshObjsToRemove());
    }
    gameObject().setActive(false);  // not destroyed; this also ends the unit's routines
}

}  // namespace com::FarrowTK
