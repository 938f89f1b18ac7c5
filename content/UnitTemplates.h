#pragma once
// The unit templates of the battle: one per unit kind, built from one table of tuning values
// (hit points, attacks, ammunition, speeds, sensor radius) and the kind's clips.
//
// A unit template builds: UnitController (UnitController_ZombieBossCommoner for the commoner
// boss), TK_ProjectileMain, TK_HB_Unit_Health, TK_HB_Healthbar, NavMeshAgent, Animator,
// a kinematic Rigidbody and a SphereCollider trigger, on layer 12 "PlayerUnits" (soldiers) or 11
// "EnemyUnits" (zombies), tagged "AI", with children "Sensor" (RangeSensor), "MeleeWeapon"
// (inactive; BoxCollider trigger + MeleeWeaponController), "MeleeHitFXLocator", "HealthbarAnchor"
// and "Body" (SkinnedMeshRenderer), and for gunners the gun locators.

#include <string_view>

#include "engine/core/Template.h"
#include "state/GameTypes.h"

namespace content {

// The template of that unit kind (all 17 kinds).
engine::Template unitTemplate(com::FarrowTK::UnitList kind);

// The hoodie zombie: a ZombieFootSoldier kind with a template of its own.
engine::Template hoodieZombieTemplate();

}  // namespace content
