// Actor: creation, spawn, team, damage and death.
#include "actors/Actor.h"

#include <cmath>

#include "actors/ColorScheme.h"
#include "actors/Hitbox.h"
#include "ai/AiActorController.h"
#include "match/ActorManager.h"
#include "match/ScoreUi.h"
#include "platform/animation/Animator.h"
#include "platform/animation/HumanBone.h"
#include "platform/core/EventLog.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/services/PublisherServices.h"
#include "platform/ui/Button.h"
#include "ui/IngameUi.h"
#include "vehicles/Seat.h"
#include "vehicles/Vehicle.h"
#include "weapons/DecalManager.h"
#include "weapons/Weapon.h"

// Runs a soldier's body from creation to death and back. Creation gathers the animator, ragdoll,
// meshes, IK and colliders and leaves the body dead and hidden; SpawnAt then resets health,
// balance, pose and input and reports it alive. Damage takes a blow, lowers health and balance,
// and passes control to Die, KnockOver or Hurt, the harshest outcome first. Die hands the body to
// the ragdoll, logs the cause that DamageBy or a vehicle left in place, and scores for the other
// team. Position, CenterPosition and Velocity read from the seat, the ragdoll or the standing
// body, whichever currently carries the soldier.
void Actor::DeclareFields(FieldTable<Actor>& f) {
    f.Add("controller", &Actor::controller)
        .Add("ragdoll", &Actor::ragdoll)
        .Add("animator", &Actor::animator)
        .Add("autoMoveActor", &Actor::autoMoveActor)
        .Add("hipRigidbody", &Actor::hipRigidbody)
        .Add("headRigidbody", &Actor::headRigidbody)
        .Add("aimSideOffset", &Actor::aimSideOffset)
        .Add("ik", &Actor::ik)
        .Add("health", &Actor::health)
        .Add("balance", &Actor::balance)
        .Add("lqUpdatePhase", &Actor::lqUpdatePhase);
}

// ---- creation --------------------------------------------------------------

void Actor::Awake() {
    // 1. The animator waits for the first spawn.
    Animator* anim = animator.Get();
    if (anim) {
        anim->SetEnabled(false);
        ResolveAnimatorParameters();
    }
    // 2. The living mesh under the animator, the ragdoll mesh under the ragdoll
    // (found while the ragdoll object stays inactive: the search looks inside it).
    if (anim && !skinnedRenderer)
        skinnedRenderer = Ref<SkinnedMeshRenderer>(anim->GetComponentInChildren<SkinnedMeshRenderer>(true));
    if (ActiveRaggy* r = ragdoll.Get())
        if (Object* physical = r->ragdollObject.Get(); physical && !skinnedRendererRagdoll)
            skinnedRendererRagdoll =
                Ref<SkinnedMeshRenderer>(physical->GetComponentInChildren<SkinnedMeshRenderer>(true));
    // 3. Aiming IK beside the animator.
    if (anim && !ik) ik = Ref<ActorIk>(anim->GetComponent<ActorIk>());
    // Falls back to a search of the whole body, inactive children included, when there is no
    // animator or the IK does not sit beside it.
    if (!ik) ik = Ref<ActorIk>(object().GetComponentInChildren<ActorIk>(true));
    // 4. Where the body sits under its parent.
    parentOffset = transform().LocalPosition();
    // SpawnAt puts the body back under this parent after a seat, so it has to be noted before
    // anything moves the body elsewhere.
    if (Transform* parent = transform().Parent()) originalParent = Ref<Object>(parent->object());
    // 5. - 6.
    aiControlled = dynamic_cast<AiActorController*>(controller.Get()) != nullptr;
    // Damage, ResupplyHealth and Emote refuse a dead body, so nothing can hurt, heal or animate it
    // through them before SpawnAt clears the flag.
    dead = true;
    // 7. Own rigid body and hit colliders.
    rigidbody = Ref<Rigidbody>(GetComponent<Rigidbody>());
    hitboxColliders.clear();
    if (ActiveRaggy* r = ragdoll.Get())
        if (Object* animated = r->animatedObject.Get())
            for (Collider* c : animated->GetComponentsInChildren<Collider>(true))
                hitboxColliders.emplace_back(c);
    // Not in the battle yet: nothing to see or to hit until the first spawn
    // (and a registry's worth of waiting bodies stays out of the physics).
    ShowBody(false);
    // 8. The player's body binds the HUD's ammunition button.
    if (object().name == PLAYER_BODY_NAME)
        if (Scene* scene = GetScene())
            if (Object* o = scene->Find("AddAmmoButton"))
                if (Button* b = o->GetComponent<Button>()) {
                    addAmmoButton = Ref<Button>(b);
                    Ref<Actor> self(this);
                    // The handler holds a Ref and tests it at each click instead of capturing a
                    // bare pointer to the body.
                    b->onClick().Subscribe([self] {
                        if (Actor* a = self.Get()) a->Reweard_AddAmmo();
                    });
                }
    // 9. The rewarded refill. The offline service hands a reward to every
    // handler; only the player's body, who asked for it, takes it.
    Ref<Actor> self(this);
    // The returned number is kept so that OnDestroy can cancel this handler; 0 stands for no
    // subscription.
    rewardSubscription_ = PublisherServices::RewardDelivered().Subscribe([self](const std::string& name) {
        Actor* a = self.Get();
        if (a && name == key_Reward && a->IsPlayer()) a->ResupplyAmmo_Reward();
    });
}

void Actor::OnDestroy() {
    if (rewardSubscription_) PublisherServices::RewardDelivered().Unsubscribe(rewardSubscription_);
    rewardSubscription_ = 0;
}

void Actor::Start() {
    ActorManager::Register(this);
    // Starts the clock at the current game time, so time spent before this body existed does not
    // count as elapsed since its last update.
    lastUpdate = Time::time;
}

void Actor::ResolveAnimatorParameters() {
    Animator* a = animator.Get();
    // If the animator is missing or cannot bind, the ids keep their default of -1 and the setters
    // below turn into no-ops.
    if (!a || !a->Bind()) return;
    // A controller lacking a parameter yields -1 for that one alone; the others still work.
    auto id = [a](const char* name) { return a->HasParameter(name) ? a->ParameterId(name) : -1; };
    ids_.moving = id("moving");
    ids_.sprinting = id("sprinting");
    ids_.crouched = id("crouched");
    ids_.seated = id("seated");
    ids_.seatedType = id("seated type");
    ids_.movementX = id("movement x");
    ids_.movementY = id("movement y");
    ids_.lean = id("lean");
    ids_.hurtX = id("hurt x");
    ids_.dead = id("dead");
    ids_.ragdolled = id("ragdolled");
    ids_.falling = id("falling");
    ids_.onBack = id("onBack");
    ids_.swim = id("swim");
    ids_.reset = id("reset");
    ids_.hurt = id("hurt");
}

// The id test lets callers set parameters without asking whether this animator has them.
void Actor::SetAnimatorBool(int parameter, bool value) {
    if (Animator* a = animator.Get(); a && parameter >= 0) a->SetBool(parameter, value);
}
void Actor::SetAnimatorFloat(int parameter, float value) {
    if (Animator* a = animator.Get(); a && parameter >= 0) a->SetFloat(parameter, value);
}
void Actor::SetAnimatorTrigger(int parameter) {
    if (Animator* a = animator.Get(); a && parameter >= 0) a->SetTrigger(parameter);
}
void Actor::SetLayerWeight(int layer, float weight) {
    // Simple animators may have fewer layers than the aim, crouch and ragdoll layers used here; a
    // weight for an absent layer is dropped.
    if (Animator* a = animator.Get(); a && layer < a->LayerCount()) a->SetLayerWeight(layer, weight);
}

// Switches the living mesh and the hit colliders together, so a body that cannot be seen cannot be
// hit through them either. The ragdoll mesh is not touched.
void Actor::ShowBody(bool shown) {
    for (const Ref<Collider>& c : hitboxColliders)
        if (Collider* collider = c.Get()) collider->SetEnabled(shown);
    if (SkinnedMeshRenderer* r = skinnedRenderer.Get()) r->SetEnabled(shown);
}

Vec3 Actor::RootPosition() const {
    return transform().Position();
}

// A body with a rigid body is moved through it, so that physics and transform do not disagree
// about where it stands; without one the transform is set directly.
void Actor::MoveRoot(const Vec3& position) {
    if (Rigidbody* rb = rigidbody.Get())
        rb->SetPosition(position);
    else
        transform().SetPosition(position);
}

// ---- spawn and team --------------------------------------------------------

void Actor::SpawnAt(const Vec3& position) {
    if (autoMoveActor) MoveRoot(position);
    SpawnLoadoutWeapons();
    // A body that died in a seat comes back out of it: off the seat, back
    // under its own parent, its hit colliders on the standing layer.
    if (Seat* s = seat.Get()) {
        // The seat is told first, while the reference to it still exists; only then is the body
        // moved back under its own parent.
        s->OccupantLeft();
        seat.Reset();
        Object* parent = originalParent.Get();
        transform().SetParent(parent ? &parent->transform() : nullptr, true);
        if (parent) transform().SetLocalRotation(math::IDENTITY);
        // Gives the aim layer its full weight again for a body that is now on foot.
        SetLayerWeight(AIM_ANIMATION_LAYER, 1.0f);
    }
    seat.Reset();
    // Also for one who got out (or died getting out) less than half a second ago.
    SetHitboxLayer(Hitbox::LAYER);
    if (ActorIk* k = ik.Get()) {
        k->turnBody = true;
        k->weight = 1.0f;
    }
    fallenOver = false;
    // Die switched the animator off, so it has to run again before the reset trigger below can
    // play.
    if (Animator* a = animator.Get()) a->SetEnabled(true);
    SetLayerWeight(RAGDOLL_ANIMATION_LAYER, 0.0f);
    SetAnimatorTrigger(ids_.reset);
    SetAnimatorBool(ids_.ragdolled, false);
    // Die left the joints at the weak drive of a corpse (50 and 1); this restores the living
    // values (700 and 3).
    if (ActiveRaggy* r = ragdoll.Get()) r->SetDrive(RAGDOLL_DRIVE_SPRING, RAGDOLL_DRIVE_DAMPING);
    health = MAX_HEALTH;
    balance = MAX_BALANCE;
    dead = false;
    ShowBody(true);
    if (ActiveRaggy* r = ragdoll.Get()) r->StopRagdoll();
    if (ActorController* c = controller.Get()) {
        // Undoes the DisableInput of Die before the brain is told where it spawned.
        c->EnableInput();
        c->SpawnAt(position);
    }
    needsResupply = false;
    SetAnimatorBool(ids_.dead, false);
    SetAnimatorBool(ids_.seated, false);
    RefreshPoseSoon();
    if (IsPlayer() && IngameUi::instance) {
        IngameUi::instance->Show();
        IngameUi::instance->SetHealth(std::max(health, 0.0f));
    }
    // Comes last, so the manager lists the body as alive only once health, pose and brain are
    // ready.
    ActorManager::SetAlive(this);
}

void Actor::SetTeam(int newTeam) {
    team = newTeam;
    Rgba c = ColorScheme::TeamColor(team);
    // Both meshes get the colour, so the body keeps its team's look when the ragdoll takes over.
    if (SkinnedMeshRenderer* r = skinnedRenderer.Get()) r->SetColor(c);
    if (SkinnedMeshRenderer* r = skinnedRendererRagdoll.Get()) r->SetColor(c);
}

Actor::TargetType Actor::GetTargetType() {
    if (Seat* s = seat.Get()) {
        Vehicle* v = s->GetVehicle();
        // A soldier aboard counts as whatever the vehicle is; a seat that belongs to no vehicle
        // counts as unarmored.
        return v ? v->targetType : TargetType::Unarmored;
    }
    return controller && controller->IsGroupedUp() ? TargetType::InfantryGroup : TargetType::Infantry;
}

// ---- damage ----------------------------------------------------------------

bool Actor::Damage(float healthDamage, float balanceDamage, bool piercing, const Vec3& point,
                   const Vec3& direction, const Vec3& impactForce) {
    Seat* s = seat.Get();
    const bool enclosed = s && s->enclosed;
    // An enclosed seat stops anything that does not pierce. False tells the caller that the blow
    // had no effect, and neither the brain nor the HUD hears of it.
    if (dead || (enclosed && !piercing)) return false;
    if (ActorController* c = controller.Get())
        c->ReceivedDamage(healthDamage, balanceDamage, point, direction, impactForce);
    health -= healthDamage;
    // An enclosed occupant loses health but no balance. Otherwise balance stops at -100, so one
    // huge blow cannot push it down without limit.
    if (!enclosed) balance = std::max(balance - balanceDamage, MIN_BALANCE);

    // One drop per started ten points: 25 damage gives 3 drops, and zero or negative damage gives
    // none.
    int drops = static_cast<int>(std::ceil(healthDamage / 10.0f));
    if (drops > 0 && DecalManager::instance) {
        // Drops fly at a tenth of the impact, capped at length 5: an impact of 30 gives 3, one of
        // 80 gives 5 instead of 8.
        Vec3 v = math::ClampLength(impactForce * 0.1f, 5.0f);
        for (int i = 0; i < drops; ++i) DecalManager::instance->CreateBloodDrop(point, v, team);
    }

    // The order matters: a lethal blow kills even a fallen body, and one already limp is only
    // pushed. With health 100 and balance 30, a blow of 20 and 40 leaves 80 and -10, which knocks
    // the body over; a balance of exactly 0 still stands and flinches.
    if (health <= 0) {
        Die(impactForce);
    } else if (ragdoll && ragdoll->IsRagdoll()) {
        ApplyRigidbodyForce(impactForce);
    } else if (balance < 0) {
        KnockOver(impactForce + Vec3(0, 100, 0));
    } else {
        Hurt(Random::Range(-2.0f, 2.0f));
    }

    if (IsPlayer() && IngameUi::instance) {
        IngameUi::instance->SetHealth(std::max(health, 0.0f));
        // The vignette deepens as health falls: 0.5 at 80 health, and full strength from 30 health
        // down.
        IngameUi::instance->ShowVignette(math::Clamp01(1.3f - health / MAX_HEALTH), 6.0f);
    }
    return true;
}

bool Actor::DamageBy(const Blow& cause, float healthDamage, float balanceDamage, bool piercing,
                     const Vec3& point, const Vec3& direction, const Vec3& impactForce) {
    // The cause must be in place before Damage, because Die reads it within that call. It is
    // cleared afterwards even if the blow was refused, so a later death is not blamed on it.
    blow = cause;
    const bool taken = Damage(healthDamage, balanceDamage, piercing, point, direction, impactForce);
    blow.reset();
    return taken;
}

// Has no check of its own for a body already dead; Damage makes that check, which keeps a corpse
// from being logged and scored twice.
void Actor::Die(const Vec3& impactForce) {
    // The dead leave their seat: a corpse neither drives nor holds the place.
    if (IsSeated()) LeaveSeat();
    SetAnimatorBool(ids_.dead, true);
    for (int slot = 0; slot < WEAPON_SLOTS; ++slot)
        if (Weapon* w = weapons[static_cast<size_t>(slot)].Get()) DropWeapon(w);
    deathTimestamp = Time::time;
    fallAction.Stop();
    getupAction.Stop();
    if (ActorController* c = controller.Get()) {
        c->Die();
        c->DisableInput();
    }
    // The animator must stop posing the skeleton, since the ragdoll moves the body from here on.
    if (Animator* a = animator.Get()) a->SetEnabled(false);
    Vec3 velocity = controller ? controller->Velocity() : Vec3(0.0f);
    if (ActiveRaggy* r = ragdoll.Get()) {
        r->SetDrive(RAGDOLL_DEAD_DRIVE_SPRING, RAGDOLL_DEAD_DRIVE_DAMPING);
        // The ragdoll starts with the brain's velocity, so a running soldier falls onward instead
        // of stopping dead.
        r->Ragdoll(velocity);
        r->freezeWhenSettled = true;
    }
    // Only a tenth of the impact reaches a corpse, so 300 becomes 30, while a knocked-over
    // survivor takes the full force.
    ApplyRigidbodyForce(impactForce * 0.1f);
    dead = true;
    if (IsPlayer() && IngameUi::instance) IngameUi::instance->Hide();
    ActorManager::SetDead(this);
    std::vector<EventLog::Field> death{{"actor", id},
                                       {"team", team},
                                       {"killerTeam", team == 0 ? 1 : (team == 1 ? 0 : -1)},
                                       {"pos", Position()}};
    // A vehicle's blow takes precedence over an ordinary one when both are set; with neither, the
    // killer is logged as -1.
    if (vehicleBlow) {
        const Vehicle* v = vehicleBlow->vehicle.Get();
        death.insert(death.end(),
                     {{"killer", vehicleBlow->killer}, {"weapon", "vehicle"}, {"vehicle", v ? v->id : 0}});
    } else if (blow) {
        death.insert(death.end(), {{"killer", blow->killer}, {"weapon", blow->weapon}});
    } else {
        death.insert(death.end(), {{"killer", -1}, {"weapon", "unknown"}});
    }
    EventLog::Write("death", death);
    // The point goes to the side opposite the dead soldier, even for a death without a killer; a
    // team other than 0 or 1 scores nothing.
    ScoreUi::AddScore(team == 1 ? 1 : 0, team == 0 ? 1 : 0);
}

void Actor::Hurt(float x) {
    // A flinch needs a standing, living body; a fallen one is posed by its ragdoll states.
    if (fallenOver || dead) return;
    SetAnimatorFloat(ids_.hurtX, x);
    SetAnimatorTrigger(ids_.hurt);
    hurtAction.Start();
}

void Actor::KnockOver(const Vec3& force) {
    if (ragdoll && ragdoll->IsRagdoll()) return;
    FallOver();
    // The push comes after FallOver, so that it acts on a body that has already gone limp.
    ApplyRigidbodyForce(force);
}

void Actor::ApplyRigidbodyForce(const Vec3& force) {
    if (ActiveRaggy* r = ragdoll.Get())
        if (Rigidbody* main = r->MainRigidbody()) main->AddForce(force, ForceMode::Impulse);
}

bool Actor::ResupplyHealth(int giver) {
    if (dead) return false;
    float before = health;
    // Healing stops at full health: 85 becomes 100 and logs 15, while a body already at 100 logs
    // nothing and returns false, telling the giver that no help was taken.
    health = std::min(health + 30.0f, MAX_HEALTH);
    bool changed = health != before;
    if (changed) EventLog::Write("heal", {{"giver", giver}, {"receiver", id}, {"amount", health - before}});
    if (IsPlayer() && changed) {
        UpdateHealthUi();
        if (IngameUi::instance) IngameUi::instance->Heal();
    }
    return changed;
}

void Actor::UpdateHealthUi() {
    if (IngameUi::instance) IngameUi::instance->SetHealth(health);
}

// ---- where and how fast ----------------------------------------------------

Vec3 Actor::Position() {
    // While limp, the body lies where the ragdoll has carried it, which may be away from the root
    // transform.
    if (ActiveRaggy* r = ragdoll.Get(); r && r->IsRagdoll()) return r->Position();
    return transform().Position();
}

Vec3 Actor::CenterPosition() {
    ActiveRaggy* r = ragdoll.Get();
    Transform* spine = nullptr;
    if (r && r->IsRagdoll())
        spine = r->HumanBoneTransform(HumanBone::Spine);
    else if (Animator* a = animator.Get())
        spine = a->GetBoneTransform(HumanBone::Spine);
    if (spine) return spine->Position();
    // Without a spine bone, the centre is taken as one metre above the position.
    return Position() + Vec3(0, 1.0f, 0);
}

Vec3 Actor::Velocity() {
    // The seat comes first, because an occupant moves with the vehicle whatever its own brain
    // reports; a vehicle without a rigid body counts as still.
    if (Seat* s = seat.Get()) {
        Vehicle* v = s->GetVehicle();
        Rigidbody* rb = v ? v->GetComponent<Rigidbody>() : nullptr;
        return rb ? rb->velocity() : Vec3(0.0f);
    }
    if (ActiveRaggy* r = ragdoll.Get(); r && r->IsRagdoll()) return r->Velocity();
    return controller ? controller->Velocity() : Vec3(0.0f);
}

void Actor::ApplyRecoil(const Vec3& impulse) {
    if (ActorController* c = controller.Get()) c->ApplyRecoil(impulse);
}

// ---- emotes ----------------------------------------------------------------

void Actor::Emote(const char* trigger) {
    Animator* a = animator.Get();
    if (dead || (ragdoll && ragdoll->IsRagdoll()) || !a || !a->Enabled()) return;
    a->SetTrigger(trigger);
    // Recorded only once the trigger has really been fired, so a refused emote leaves the previous
    // name in place.
    lastEmote_ = trigger;
}
