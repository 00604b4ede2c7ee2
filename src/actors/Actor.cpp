#include "actors/Actor.h"

#include <cmath>

#include "actors/ColorScheme.h"
#include "ai/AiActorController.h"
#include "match/ActorManager.h"
#include "match/ScoreUi.h"
#include "platform/core/EventLog.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "ui/IngameUi.h"
#include "vehicles/Seat.h"
#include "weapons/DecalManager.h"
#include "weapons/Weapon.h"

void Actor::DeclareFields(FieldTable<Actor>& f) {
    f.Add("controller", &Actor::controller)
        .Add("ragdoll", &Actor::ragdoll)
        .Add("autoMoveActor", &Actor::autoMoveActor)
        .Add("ik", &Actor::ik)
        .Add("health", &Actor::health)
        .Add("balance", &Actor::balance);
}

// ---- creation --------------------------------------------------------------

void Actor::Awake() {
    if (!ik) ik = Ref<ActorIk>(object().GetComponentInChildren<ActorIk>(true));
    parentOffset = transform().LocalPosition();
    if (Transform* parent = transform().Parent()) originalParent = Ref<Object>(parent->object());
    aiControlled = dynamic_cast<AiActorController*>(controller.Get()) != nullptr;
    dead = true;
}

void Actor::Start() {
    ActorManager::Register(this);
    lastUpdate = Time::time;
}

// ---- spawn -----------------------------------------------------------------

void Actor::SpawnAt(const Vec3& position) {
    if (autoMoveActor) transform().SetPosition(position);
    SpawnLoadoutWeapons();
    seat.Reset();
    if (ActorIk* k = ik.Get()) {
        k->turnBody = true;
        k->weight = 1.0f;
    }
    fallenOver = false;
    if (ActiveRaggy* r = ragdoll.Get()) r->SetDrive(RAGDOLL_DRIVE_SPRING, RAGDOLL_DRIVE_DAMPING);
    health = 100;
    balance = 100;
    dead = false;
    if (ActiveRaggy* r = ragdoll.Get()) r->StopRagdoll();
    if (ActorController* c = controller.Get()) {
        c->EnableInput();
        c->SpawnAt(position);
    }
    needsResupply = false;
    if (IsPlayer() && IngameUi::instance) {
        IngameUi::instance->Show();
        IngameUi::instance->SetHealth(std::max(health, 0.0f));
    }
    ActorManager::SetAlive(this);
}

void Actor::SetTeam(int newTeam) {
    team = newTeam;
    (void)ColorScheme::TeamColor(team);
}

// ---- damage ----------------------------------------------------------------

bool Actor::IsSeated() const {
    return static_cast<bool>(seat);
}

bool Actor::Damage(float healthDamage, float balanceDamage, bool piercing, const Vec3& point,
                   const Vec3& direction, const Vec3& impactForce) {
    const bool enclosed = false;  // seated occupants of enclosed seats refuse non-piercing damage
    if (dead || (enclosed && !piercing)) return false;
    if (ActorController* c = controller.Get())
        c->ReceivedDamage(healthDamage, balanceDamage, point, direction, impactForce);
    health -= healthDamage;
    if (!enclosed) balance = std::max(balance - balanceDamage, -100.0f);

    int drops = static_cast<int>(std::ceil(healthDamage / 10.0f));
    if (drops > 0 && DecalManager::instance) {
        Vec3 v = math::ClampLength(impactForce * 0.1f, 5.0f);
        for (int i = 0; i < drops; ++i) DecalManager::instance->CreateBloodDrop(point, v, team);
    }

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
        IngameUi::instance->ShowVignette(math::Clamp01(1.3f - health / 100.0f), 6.0f);
    }
    return true;
}

void Actor::Die(const Vec3& impactForce) {
    for (int slot = 0; slot < WEAPON_SLOTS; ++slot)
        if (Weapon* w = weapons[static_cast<size_t>(slot)].Get()) DropWeapon(w);
    deathTimestamp = Time::time;
    fallAction.Stop();
    getupAction.Stop();
    if (ActorController* c = controller.Get()) {
        c->Die();
        c->DisableInput();
    }
    Vec3 velocity = controller ? controller->Velocity() : Vec3(0.0f);
    if (ActiveRaggy* r = ragdoll.Get()) {
        r->SetDrive(RAGDOLL_DEAD_DRIVE_SPRING, RAGDOLL_DEAD_DRIVE_DAMPING);
        r->Ragdoll(velocity);
    }
    ApplyRigidbodyForce(impactForce * 0.1f);
    dead = true;
    if (IsPlayer() && IngameUi::instance) IngameUi::instance->Hide();
    ActorManager::SetDead(this);
    EventLog::Write("death", {{"actor", id},
                              {"team", team},
                              {"killerTeam", team == 0 ? 1 : (team == 1 ? 0 : -1)},
                              {"pos", Position()}});
    ScoreUi::AddScore(team == 1 ? 1 : 0, team == 0 ? 1 : 0);
}

void Actor::Hurt(float x) {
    if (fallenOver || dead) return;
    hurtAction.Start();
    (void)x;
}

void Actor::KnockOver(const Vec3& force) {
    if (ragdoll && ragdoll->IsRagdoll()) return;
    FallOver();
    ApplyRigidbodyForce(force);
}

void Actor::ApplyRigidbodyForce(const Vec3&) {}

bool Actor::ResupplyHealth() {
    if (dead) return false;
    float before = health;
    health = std::min(health + 30.0f, 100.0f);
    bool changed = health != before;
    if (IsPlayer() && changed) {
        UpdateHealthUi();
        if (IngameUi::instance) IngameUi::instance->Heal();
    }
    return changed;
}

void Actor::UpdateHealthUi() {
    if (IngameUi::instance) IngameUi::instance->SetHealth(health);
}

Actor::TargetType Actor::GetTargetType() {
    return controller && controller->IsGroupedUp() ? TargetType::InfantryGroup : TargetType::Infantry;
}

// ---- falling ---------------------------------------------------------------

void Actor::FallOver() {
    fallenOver = true;
    Vec3 velocity = controller ? controller->Velocity() : Vec3(0.0f);
    if (ActiveRaggy* r = ragdoll.Get()) r->Ragdoll(velocity);
    if (ActorController* c = controller.Get()) {
        c->DisableInput();
        c->StartRagdoll();
    }
    if (ActorIk* k = ik.Get()) k->weight = 0.0f;
    fallAction.Start();
    getupAction.Stop();
}

// ---- where and how fast ----------------------------------------------------

Vec3 Actor::Position() {
    if (ActiveRaggy* r = ragdoll.Get(); r && r->IsRagdoll()) return r->Position();
    return transform().Position();
}

Vec3 Actor::CenterPosition() {
    return Position() + Vec3(0, 1.0f, 0);
}

Vec3 Actor::Velocity() {
    if (ActiveRaggy* r = ragdoll.Get(); r && r->IsRagdoll()) return r->Velocity();
    return controller ? controller->Velocity() : Vec3(0.0f);
}

void Actor::ApplyRecoil(const Vec3& impulse) {
    if (ActorController* c = controller.Get()) c->ApplyRecoil(impulse);
}

// ---- frame -----------------------------------------------------------------

void Actor::Update() {
    if (dead) return;
    if (!hurtAction.TrueDone() && !fallenOver && ik) {
        float r = hurtAction.Ratio();
        ik->weight = r < 0.2f ? 1.0f - 2.5f * r : 0.5f + 0.625f * (r - 0.2f);
    }
    if (activeWeapon) UpdateWeapon();
    balance = std::min(balance + BALANCE_GAIN_PER_SECOND * Time::deltaTime, 100.0f);
}

void Actor::Emote(const char* trigger) {
    if (dead || (ragdoll && ragdoll->IsRagdoll())) return;
    lastEmote_ = trigger;
}
