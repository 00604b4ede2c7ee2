#pragma once
// Collision layers and the layer masks the game uses. A collider's layer is its
// object's Layer(); a mask has bit n set for layer n (Layers::Mask(n)). The
// physics world gives each collider the filter group 1 << layer.
class Layers {
public:
    static constexpr int LEVEL = 0;           // level geometry and sight blockers
    static constexpr int IGNORE_RAYCAST = 2;  // left out of the default query mask
    static constexpr int HITBOX = 8;          // hit colliders of standing soldiers
    static constexpr int FIRST_PERSON = 9;    // the player's held weapon (its own camera)
    static constexpr int RAGDOLL = 10;        // ragdoll colliders
    static constexpr int SEAT = 11;           // seat colliders (the use ray looks for them)
    static constexpr int VEHICLE = 12;        // vehicle colliders
    static constexpr int SEATED_HITBOX = 16;  // hit colliders of seated soldiers
    static constexpr int ICON_STAGE = 31;  // weapon models posed for their icons, seen by that camera alone
    static constexpr int COUNT = 32;

    static constexpr int Mask(int layer) { return static_cast<int>(1u << layer); }

    static constexpr int MASK_LEVEL = 1;                         // ground, sight, projectile-path prediction
    static constexpr int MASK_HITBOX = 256;                      // vehicle ramming
    static constexpr int MASK_SEAT = 2048;                       // the player's use ray
    static constexpr int MASK_LEVEL_AND_VEHICLES = 4097;         // grenades, head room, third-person camera
    static constexpr int MASK_ACTORS_AND_VEHICLES = 5376;        // bot line of fire, vehicle spawn blocking
    static constexpr int MASK_ALL_BUT_SEATS = -2049;             // projectiles
    static constexpr int MASK_DEFAULT = ~(1 << IGNORE_RAYCAST);  // "the default layers"
    static constexpr int MASK_ALL = -1;
};

// The masks name exactly the layers their comments list.
static_assert(Layers::MASK_LEVEL == Layers::Mask(Layers::LEVEL));
static_assert(Layers::MASK_HITBOX == Layers::Mask(Layers::HITBOX));
static_assert(Layers::MASK_SEAT == Layers::Mask(Layers::SEAT));
static_assert(Layers::MASK_LEVEL_AND_VEHICLES ==
              (Layers::Mask(Layers::LEVEL) | Layers::Mask(Layers::VEHICLE)));
static_assert(Layers::MASK_ACTORS_AND_VEHICLES ==
              (Layers::Mask(Layers::HITBOX) | Layers::Mask(Layers::RAGDOLL) | Layers::Mask(Layers::VEHICLE)));
static_assert(Layers::MASK_ALL_BUT_SEATS == ~Layers::Mask(Layers::SEAT));
