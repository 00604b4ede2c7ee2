/*
 * Makes the weapon module known to the engine at one point: first the procedural meshes, then the
 * component types, each handed to the type registry. The includes bring in the full class
 * definitions that the registration templates are given, so a new weapon component needs both its
 * header and a line in the function.
 */
#include "match/GameTypes.h"
#include "weapons/Ammobox.h"
#include "weapons/BinocsAlert.h"
#include "weapons/Binoculars.h"
#include "weapons/BloodParticle.h"
#include "weapons/DecalManager.h"
#include "weapons/ExplodingProjectile.h"
#include "weapons/GrenadeProjectile.h"
#include "weapons/Javelin.h"
#include "weapons/JavelinMissile.h"
#include "weapons/Medipack.h"
#include "weapons/MeleeWeapon.h"
#include "weapons/NightVision.h"
#include "weapons/Projectile.h"
#include "weapons/Rocket.h"
#include "weapons/ScopeView.h"
#include "weapons/ScopedWeapon.h"
#include "weapons/ShellLoadedWeapon.h"
#include "weapons/SoundBank.h"
#include "weapons/SuperWrench.h"
#include "weapons/ThrowableWeapon.h"
#include "weapons/ToggleableItem.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponManager.h"
#include "weapons/WeaponModels.h"
#include "weapons/WeaponPhotoShoot.h"
#include "weapons/Wrench.h"

void RegisterWeaponTypes() {
    // Calling this again is harmless for the meshes, since RegisterAll works once; the type
    // registrations below have no such guard here and run on each call.
    WeaponModels::RegisterAll();
    TypeRegistry::Register<DecalManager>();
    TypeRegistry::Register<BloodParticle>();
    TypeRegistry::Register<WeaponManager>();
    TypeRegistry::Register<Weapon>();
    TypeRegistry::Register<Projectile>();
    TypeRegistry::Register<ExplodingProjectile>();
    TypeRegistry::Register<Rocket>();
    TypeRegistry::Register<GrenadeProjectile>();
    TypeRegistry::Register<SoundBank>();
    TypeRegistry::Register<ScopedWeapon>();
    TypeRegistry::Register<ShellLoadedWeapon>();
    TypeRegistry::Register<ThrowableWeapon>();
    TypeRegistry::Register<MeleeWeapon>();
    TypeRegistry::Register<Wrench>();
    TypeRegistry::Register<SuperWrench>();
    TypeRegistry::Register<ToggleableItem>();
    TypeRegistry::Register<Medipack>();
    TypeRegistry::Register<Ammobox>();
    TypeRegistry::Register<ScopeView>();
    TypeRegistry::Register<Javelin>();
    TypeRegistry::Register<JavelinMissile>();
    TypeRegistry::Register<Binoculars>();
    TypeRegistry::Register<BinocsAlert>();
    TypeRegistry::Register<NightVision>();
    // WeaponIcons has no line here because it is a plain class of static functions, not a
    // component; the photo component it adds to its rig is this one.
    TypeRegistry::Register<WeaponPhotoShoot>();
}
