/*
 * Keeps one soldier's map marker in step with him. SetActor chooses the soldier, the tint and
 * whether there is a sight cone; after that LateUpdate reads the soldier each frame and sets
 * visibility, place, turn, picture and size. Awake must have found the image first, since without
 * it no colour is set and LateUpdate does nothing.
 */
#include "ui/ActorBlip.h"

#include "actors/Actor.h"
#include "actors/ColorScheme.h"
#include "ai/ForcedAiTarget.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/FpsActorController.h"
#include "ui/MinimapCamera.h"
#include "ui/UiBuilder.h"
#include "vehicles/Seat.h"
#include "vehicles/Vehicle.h"

namespace {
// Degrees of a direction's heading about the world's up axis, clockwise from +z.
float Heading(const Vec3& direction) {
    // With x as the first argument, +z gives 0 and +x gives 90, a compass heading rather than the
    // usual angle from the x axis.
    return std::atan2(direction.x, direction.z) * math::RAD2DEG;
}
}  // namespace

Rgba ActorBlip::Whiten(Rgba c, float factor) {
    // Each channel crosses the given share of its gap to 1, so 0.2 at factor 0.7 becomes 0.2 + 0.8
    // × 0.7 = 0.76. Alpha is kept.
    return {c.r + (1 - c.r) * factor, c.g + (1 - c.g) * factor, c.b + (1 - c.b) * factor, c.a};
}

void ActorBlip::Awake() {
    image = GetComponent<Image>();
    // Kept because LateUpdate overwrites the sprite with a vehicle's picture and needs this one to
    // go back to.
    if (Image* i = image.Get()) infantryBlip = i->sprite;
    if (RectTransform* rt = GetComponent<RectTransform>()) rt->anchoredPosition = {0, 0};
    transform().SetSiblingIndex(0);  // later blips draw above earlier ones
}

void ActorBlip::SetActor(Actor* shown, bool withSightCone) {
    // 1. Practice targets are not soldiers on the map.
    if (!shown || dynamic_cast<ForcedAiTarget*>(shown)) {
        SetEnabled(false);
        if (Image* i = image.Get()) i->SetEnabled(false);
        return;
    }
    // 2.
    actor = shown;
    if (Image* i = image.Get())
        i->color =
            Whiten(ColorScheme::TeamColor(shown->team), shown->IsPlayer() ? PLAYER_WHITENING : AI_WHITENING);
    // 3. A wedge ahead of the player's blip.
    useSightCone = withSightCone;
    if (withSightCone) {
        UiBuilder b(*GetScene());
        Object& pivot = b.Node(object(), "SightCone", UiBox::At({0.5f, 0.5f}, {0, 0}, {0, 0}));
        Image& cone = b.MakeImage(pivot, "Cone", UiBox::At({0.5f, 0}, {0, 2}, {14, 30}), {1, 1, 1, 0.35f});
        cone.GetComponent<RectTransform>()->pivot = {0.5f, 0};
        // The pivot carries a fully transparent image of its own, which gives LateUpdate one
        // handle for turning and hiding the visible wedge beneath it.
        sightCone = pivot.AddComponent<Image>();
        sightCone->color = {0, 0, 0, 0};
        sightCone->raycastTarget = false;
    }
}

void ActorBlip::LateUpdate() {
    Image* i = image.Get();
    Actor* a = actor.Get();
    if (!i) return;
    // 1.
    const bool shown = a && !a->dead && (a->team == FpsActorController::playerTeam || a->IsHighlighted());
    // Only the image is switched off, not this component, so later updates can show the blip
    // again.
    i->SetEnabled(shown);
    if (Image* cone = sightCone.Get()) cone->object().SetActive(shown);
    if (!shown) return;
    // 2.
    const MinimapCamera* map = MinimapCamera::instance;
    const Vec2 at = map ? map->Project(a->Position()) : Vec2(0.5f, 0.5f);
    RectTransform* rt = GetComponent<RectTransform>();
    // Both anchors on one point pin the blip to that fraction of its parent; the zero offset set
    // in Awake puts it exactly there.
    rt->anchorMin = rt->anchorMax = at;
    // 3. Screen angles run counter-clockwise, headings clockwise.
    const Vehicle* vehicle = a->seat ? a->seat->vehicle.Get() : nullptr;
    if (vehicle) {
        // A vehicle facing +x has heading 90 and gets a turn of -90, a quarter turn clockwise on
        // the screen.
        transform().SetLocalEulerAngles({0, 0, -Heading(vehicle->transform().Forward())});
        i->sprite = vehicle->blip.empty() ? infantryBlip : vehicle->blip;
        transform().SetLocalScale(Vec3(VEHICLE_BLIP_SIZE));
    } else {
        transform().SetLocalEulerAngles({0, 0, -Heading(a->transform().Forward())});
        i->sprite = infantryBlip;
        transform().SetLocalScale(Vec3(1.0f));
    }
    // 4. The cone follows the view, not the body.
    if (Image* cone = sightCone.Get())
        if (const Camera* c = Camera::main())
            cone->transform().SetRotation(math::Euler(0, 0, -Heading(c->transform().Forward())));
}
