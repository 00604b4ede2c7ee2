// AiActorController: the debug view (ActorManager.debug): squad, state and
// movement flags in a label above each bot near the main camera.
#include <string>

#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "ai/Squad.h"
#include "platform/render/Camera.h"
#include "platform/ui/Overlay.h"

void AiActorController::DrawDebug() {
    Camera* camera = Camera::main();
    if (!camera || !actor) return;
    Vec3 head = actor->Position() + Vec3(0, 2.2f, 0);
    Vec3 screen = camera->WorldToScreenPoint(head);
    // The z value is the depth in front of the camera, so this drops bots behind it, closer than 1
    // m or beyond 100 m.
    if (screen.z < 1.0f || screen.z > 100.0f) return;
    // A bot without a squad shows just this bare prefix.
    std::string line = "Squad #";
    if (squad) {
        line += std::to_string(squad->number) + ": " + Squad::StateName(squad->state);
        if (squad->groupedUp) line += " grouped";
    }
    const Vec2 at(screen.x - 100.0f, screen.y + 50.0f);
    Overlay::Text(at, line, {1, 1, 1, 1}, 14);
    float y = at.y - 16.0f;
    if (!stayInCoverAction.TrueDone()) {
        Overlay::Text({at.x, y}, "Staying in cover", {0.6f, 1, 0.6f, 1}, 14);
        // Moves on only after a line was drawn, so the blocker warning takes this place when the
        // cover line is absent.
        y -= 16.0f;
    }
    if (blockerAhead) Overlay::Text({at.x, y}, "Blocker ahead!", {1, 0.5f, 0.4f, 1}, 14);
}
