// AiActorController: claiming, reaching and leaving cover.
#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "ai/CoverManager.h"
#include "ai/CoverPoint.h"
#include "platform/core/EventLog.h"
#include "platform/navigation/NavMesh.h"

// Claims a cover point, sends the bot there and gives the point up again. A claim is the point's
// taken flag plus the cover reference, and the two change together. FindCoverTowards releases the
// old claim before searching, so a failed search leaves the bot with no cover at all. Goto only
// starts the walk; inCover stays false until PathDone sets it, which is how IsMovingToCover tells
// a walking bot from a settled one.
bool AiActorController::FindCoverTowards(const Vec3& direction) {
    LeaveCover();
    inCover = false;
    CoverManager* registry = CoverManager::instance;
    CoverPoint* point =
        registry ? registry->ClosestVacantCoveringDirection(transform().Position(), direction) : nullptr;
    if (!point) return false;
    point->taken = true;
    cover = Ref<CoverPoint>(point);
    EventLog::Write("cover",
                    {{"actor", actor ? actor->id : 0},
                     {"pos", point->transform().Position()},
                     {"type", EnumNames<CoverPoint::CoverType>::names[static_cast<size_t>(point->type)]}});
    Goto(point->transform().Position());
    StartSprint();
    return true;
}

// Walks to walkable ground within 1 m of the point but claims nothing, so HasCover stays false.
bool AiActorController::FindCoverAtPoint(const Vec3& point) {
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(point, hit, 1.0f, NavMesh::WALKABLE_AREAS)) return false;
    Goto(hit.position);
    return true;
}

bool AiActorController::FindCover() {
    return FindCoverAtPoint(actor ? actor->Position() : transform().Position());
}

void AiActorController::LeaveCover() {
    inCover = false;
    if (CoverPoint* c = cover.Get()) c->taken = false;
    cover.Reset();
}

bool AiActorController::HasCover() const {
    return static_cast<bool>(cover);
}

bool AiActorController::IsMovingToCover() const {
    return HasCover() && !inCover;
}
