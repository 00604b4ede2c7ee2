#include "ai/CoverManager.h"

#include "ai/CoverPlacer.h"
#include "ai/CoverPoint.h"
#include "platform/core/Scene.h"

void CoverManager::StartGame() {
    coverPoints.clear();
    // The registry lives with the managers; the level it serves is the active scene.
    Scene* scene = Scene::Active();
    if (!scene) scene = GetScene();
    if (!scene) return;
    // A level's placer makes (or loads) its points before they are collected.
    for (CoverPlacer* placer : scene->FindObjectsOfType<CoverPlacer>()) placer->EnsureCoverPoints();
    for (CoverPoint* p : scene->FindObjectsOfType<CoverPoint>()) coverPoints.emplace_back(p);
}

CoverPoint* CoverManager::ClosestVacantCoveringDirection(const Vec3& point, const Vec3& direction) const {
    const Vec3 flat = math::Normalized(Vec3(direction.x, 0.0f, direction.z));
    CoverPoint* best = nullptr;
    float bestDistance = MAX_COVER_DISTANCE;
    for (const Ref<CoverPoint>& ref : coverPoints) {
        CoverPoint* p = ref.Get();
        if (!p || p->taken || !p->CoversDirection(flat)) continue;
        float d = math::Distance(p->transform().Position(), point);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}
