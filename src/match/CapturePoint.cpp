/*
 * Runs the contest for a capture point and shows its state on the flag, HUD, score and minimap.
 * Awake prepares the spawn markers and picks a flag model, Start settles the first owner, and from
 * then on a repeating UpdateOwner moves `control` and passes changes of hands to SetOwner. That
 * update also leaves behind `isContested` and the per-marker safe flags, which GetSpawnPosition
 * reads later, so a spawn choice is as old as the last update. Update runs separately and only
 * eases the flag toward the height `control` sets.
 */
#include "match/CapturePoint.h"

#include <cstdlib>

#include "actors/Actor.h"
#include "match/ActorManager.h"
#include "match/GameManager.h"
#include "match/ScoreUi.h"
#include "platform/core/EventLog.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "ui/IngameUi.h"
#include "ui/MinimapUi.h"

namespace {
// Horizontal unit direction, zero when too short to have one.
Vec3 FlatDirection(Vec3 v) {
    v.y = 0;
    float len = math::Length(v);
    return len > 0.00001f ? v / len : Vec3(0.0f);
}
}  // namespace

void CapturePoint::DeclareFields(FieldTable<CapturePoint>& f) {
    f.Add("captureRange", &CapturePoint::captureRange)
        .Add("canBeCaptured", &CapturePoint::canBeCaptured)
        .Add("control", &CapturePoint::control)
        .Add("contestedSpawnpointContainer", &CapturePoint::contestedSpawnpointContainer)
        .Add("flagParent", &CapturePoint::flagParent)
        .Add("hqFlag", &CapturePoint::hqFlag)
        .Add("lqFlag", &CapturePoint::lqFlag);
    // Start schedules this operation by the same string, so the two names must change together.
    f.Operation("UpdateOwner", &CapturePoint::UpdateOwner);
}

void CapturePoint::Awake() {
    SpawnPoint::Awake();
    if (Object* container = contestedSpawnpointContainer.Get()) {
        size_t n = container->transform().ChildCount();
        contestedSpawnpointFlatDirection.assign(n, Vec3(0.0f));
        contestedSpawnpointIsSafe.assign(n, true);
        // Bearings are measured once, so a marker moved later keeps its old one. Both vectors
        // share the container's child index.
        for (size_t i = 0; i < n; ++i)
            contestedSpawnpointFlatDirection[i] =
                FlatDirection(container->transform().Child(i).Position() - transform().Position());
        HideMarkers(container);
    }
    bool detailed = QualitySettings::GetQualityLevel() > 4;
    Object* shown = detailed ? hqFlag.Get() : lqFlag.Get();
    Object* hidden = detailed ? lqFlag.Get() : hqFlag.Get();
    if (shown) shown->SetActive(true);
    // If both fields name the same object, the comparison keeps it from being switched off again.
    if (hidden && hidden != shown) hidden->SetActive(false);
    if (shown) flagRenderer = Ref<MeshRenderer>(shown->GetComponentInChildren<MeshRenderer>(true));
}

void CapturePoint::Start() {
    int t = owner;
    if (GameManager::instance && GameManager::instance->reverseMode) {
        if (t == 1)
            t = 0;
        else if (t == 0)
            t = 1;
        // Stored directly so that SetOwner sees no change: it then adds a flag for the new side
        // without taking one from a side that was never credited.
        owner = t;
    }
    SetOwner(t);
    if (owner == -1) {
        // Assault mode gives a neutral point to team 1 with `control` as configured. Otherwise
        // control starts at 0, so the first update with a leading team captures it.
        if (GameManager::instance && GameManager::instance->assaultMode)
            SetOwner(1);
        else
            control = 0;
    }
    InvokeRepeating("UpdateOwner", UPDATE_RATE, UPDATE_RATE);
}

void CapturePoint::SetOwner(int team) {
    int blue = team == 0 ? 1 : 0;
    int red = team == 1 ? 1 : 0;
    const int previous = owner;
    // A change also takes the flag from its old holder: team 1 capturing from team 0 sends blue
    // -1, red +1. With the same owner nothing is subtracted, which is how Start counts the initial
    // flag; repeating such a call would count it twice.
    if (previous != team) {
        if (previous == 1)
            red -= 1;
        else if (previous == 0)
            blue -= 1;
    }
    owner = pendingOwner = team;
    if (MeshRenderer* r = flagRenderer.Get()) {
        r->material.color = team == 0   ? Rgba(0, 0, 0.8f, 1)
                            : team == 1 ? Rgba(0.8f, 0, 0, 1)
                                        : Rgba(0.6f, 0.6f, 0.6f, 1);
    }
    if (previous != team)
        EventLog::Write("owner", {{"point", object().name}, {"owner", team}, {"control", control}});
    ScoreUi::AddFlag(blue, red);
    // A failing minimap refresh must never stop an ownership change.
    MinimapUi::UpdateSpawnPointButtons();
}

void CapturePoint::UpdateOwner() {
    if (!canBeCaptured) return;
    std::vector<Actor*> inside = ActorManager::AliveActorsInRange(transform().Position(), captureRange);
    isContested = false;
    if (contestedSpawnpointContainer) ClearContestedSpawnpointSafeFlags();
    int counts[2] = {0, 0};
    bool playerInside = false;
    for (Actor* a : inside) {
        if (a->team == 0 || a->team == 1) ++counts[a->team];
        // On a neutral point every soldier of team 0 or 1 counts as an intruder. The test uses the
        // owner before any capture below, so a point that has just changed hands stays contested
        // until the next update.
        if (a->team != owner) {
            isContested = true;
            if (contestedSpawnpointContainer) UpdateContestedSpawnpointSafeFlags(*a);
        }
        if (!a->aiControlled) playerInside = true;
    }
    // The team with more soldiers inside leads by its margin over the other;
    // a tie moves nothing (neither side may gain by its number alone).
    const int leader = counts[0] > counts[1] ? 0 : counts[1] > counts[0] ? 1 : -1;
    if (leader >= 0) {
        // Five soldiers against two give 3 * 0.05 = 0.15 per update, so full control held by the
        // other side runs out on the seventh update.
        float d = static_cast<float>(std::abs(counts[0] - counts[1])) * CAPTURE_RATE_PER_PERSON;
        if (leader == pendingOwner) {
            control = std::min(control + d, 1.0f);
            if (control >= 1.0f && owner != leader) SetOwner(leader);
        } else {
            control -= d;
            if (control <= 0.0f) {
                // The new owner is recorded with its starting grip in the event log.
                control = 0.01f;
                SetOwner(leader);
            }
        }
    }
    // Restarted on every contested update, so the unsafe time runs from the last one.
    if (isContested) unsafeAction.Start();
    if (IngameUi* hud = IngameUi::instance) {
        if (playerInside) {
            if (!playerWasInRadius) hud->ShowFlagIndicator();
            hud->SetFlagIndicator(control, owner);
        } else if (playerWasInRadius) {
            hud->HideFlagIndicator();
        }
    }
    if (MeshRenderer* r = flagRenderer.Get()) r->SetEnabled(control > 0.0f);
    // Stored last because the HUD branches above compare it with the new value to catch the player
    // entering or leaving.
    playerWasInRadius = playerInside;
}

void CapturePoint::ClearContestedSpawnpointSafeFlags() {
    std::fill(contestedSpawnpointIsSafe.begin(), contestedSpawnpointIsSafe.end(), true);
}

// Flags only go from true to false here, so a marker stays safe only if it clears every intruder
// since the last reset. The 0.8 limit is about 37 degrees: a dot of 0.6 stays safe, 0.96 does not.
// An intruder exactly at the centre has a zero direction and rules out nothing.
void CapturePoint::UpdateContestedSpawnpointSafeFlags(const Actor& attacker) {
    Vec3 a = FlatDirection(const_cast<Actor&>(attacker).Position() - transform().Position());
    for (size_t i = 0; i < contestedSpawnpointIsSafe.size(); ++i)
        if (contestedSpawnpointIsSafe[i])
            contestedSpawnpointIsSafe[i] =
                math::Dot(a, contestedSpawnpointFlatDirection[i]) < CONTESTED_SPAWNPOINT_SAFE_DOT;
}

bool CapturePoint::IsSafe() {
    return unsafeAction.TrueDone();
}

Vec3 CapturePoint::GetSpawnPosition() {
    if (isContested && contestedSpawnpointContainer) return GetSafeSpawnPosition();
    return SpawnPoint::GetSpawnPosition();
}

// Needs the container to be set, which GetSpawnPosition checks first.
Vec3 CapturePoint::GetSafeSpawnPosition() {
    Transform& container = contestedSpawnpointContainer->transform();
    int n = static_cast<int>(container.ChildCount());
    if (n == 0) return SpawnPoint::GetSpawnPosition();
    int start = Random::Range(0, n);
    // Stays the answer when no marker is safe, so a soldier always gets a position.
    int chosen = start;
    for (int i = 0; i < n; ++i) {
        // Wraps around the end: with 4 markers and start 3 the order is 3, 0, 1, 2.
        int k = (start + i) % n;
        if (static_cast<size_t>(k) < contestedSpawnpointIsSafe.size() &&
            contestedSpawnpointIsSafe[static_cast<size_t>(k)]) {
            chosen = k;
            break;
        }
    }
    return container.Child(static_cast<size_t>(chosen)).Position();
}

void CapturePoint::Update() {
    Object* flag = flagParent.Get();
    if (!flag) return;
    Vec3 local = flag->transform().LocalPosition();
    float target = FLAG_LOW + FLAG_TRAVEL * control;
    // Closes a share of the remaining gap each frame, 6% at 0.02 s; the clamp stops a long frame
    // from overshooting. Control 0.5 aims at 1.2 + 4.8 * 0.5 = 3.6 m.
    local.y += (target - local.y) * math::Clamp01(3.0f * Time::deltaTime);
    flag->transform().SetLocalPosition(local);
}
