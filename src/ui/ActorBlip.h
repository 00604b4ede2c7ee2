#pragma once
// One soldier's marker on the minimap: at the soldier's projected position,
// turned with its facing (or with its vehicle, in the vehicle's picture and
// half again as big), shown while the soldier lives and is on the player's
// team or has been noticed (highlighted). The player's blip is the palest and
// carries a sight cone turned with the view.
#include <string>

#include "platform/core/Component.h"

class Actor;
class Image;

class ActorBlip : public Component {
    FRONTLINE_COMPONENT(ActorBlip, Component)
public:
    static constexpr float VEHICLE_BLIP_SIZE = 1.5f;
    static constexpr float AI_WHITENING = 0.2f;      // share of the way to white, for bots
    static constexpr float PLAYER_WHITENING = 0.7f;  // for the player

    Ref<Actor> actor;
    Ref<Image> image;
    Ref<Image> sightCone;
    std::string infantryBlip;  // the blip's own picture
    bool useSightCone = false;

    void SetActor(Actor* shown, bool withSightCone);
    // `c` moved `factor` of the way towards white.
    static Rgba Whiten(Rgba c, float factor);

    static void DeclareFields(FieldTable<ActorBlip>&) {}

protected:
    void Awake() override;
    void LateUpdate() override;
};
