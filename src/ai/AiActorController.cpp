#include "ai/AiActorController.h"

#include "actors/Actor.h"
#include "ai/AiParameters.h"
#include "ai/Squad.h"
#include "match/ActorManager.h"
#include "match/SpawnPoint.h"
#include "platform/core/Random.h"

void AiActorController::DeclareFields(FieldTable<AiActorController>& f) {
    f.Add("squadLeader", &AiActorController::squadLeader)
        .Add("weaponParent", &AiActorController::weaponParent)
        .Add("eye", &AiActorController::eye);
    f.Operation("EmoteHailLeader", &AiActorController::EmoteHailLeader);
}

void AiActorController::SetupParameters() {
    AiParameters::SetupParameters();
}

Vec3 AiActorController::FacingDirection() {
    return actor ? actor->transform().Forward() : math::FORWARD;
}

Vec3 AiActorController::Velocity() {
    return Vec3(0.0f);
}

SpawnPoint* AiActorController::SelectedSpawnPoint() {
    if (!actor) return nullptr;
    if (Random::Value() < SELECT_NON_FRONTLINE_SPAWN_CHANCE)
        return ActorManager::RandomSpawnPointForTeam(actor->team);
    return ActorManager::RandomFrontlineSpawnPointForTeam(actor->team);
}

WeaponManager::LoadoutSet AiActorController::GetLoadout() {
    auto draw = [](const auto& pool) {
        return WeaponManager::EntryNamed(pool[static_cast<size_t>(Random::Range(0, static_cast<int>(pool.size())))]);
    };
    WeaponManager::LoadoutSet set;
    set.primary = draw(primaryWeaponNames);
    set.secondary = draw(secondaryWeaponNames);
    set.gear1 = draw(gearNames);
    return set;
}

Transform* AiActorController::WeaponParent() {
    if (Object* o = weaponParent.Get()) return &o->transform();
    return &transform();
}

bool AiActorController::IsGroupedUp() {
    return squad && squad->groupedUp;
}

void AiActorController::AssignedToSquad(std::shared_ptr<Squad> newSquad) {
    squad = std::move(newSquad);
    if (IsSquadLeader()) {
        if (actor) actor->EmoteRegroup();
    } else {
        Invoke("EmoteHailLeader", Random::Range(0.6f, 1.5f));
    }
}

void AiActorController::EmoteHailLeader() {
    if (!squad || !squad->leader || !actor) return;
    Vec3 toLeader = squad->leader->transform().Position() - actor->transform().Position();
    toLeader.y = 0;
    if (math::SqrLength(toLeader) > 1e-6f) actor->transform().SetRotation(math::LookRotation(toLeader));
    actor->EmoteHail();
}

bool AiActorController::IsSquadLeader() const {
    return squad && squad->leader == this;
}

void AiActorController::Die() {
    if (squad) {
        squad->DropMember(this);
        squad.reset();
    }
    StopAllRoutines();
}

void AiActorController::MarkTakingFireFrom(const Vec3& direction) {
    takingFireDirection = direction;
    takingFireAction.Start();
}
