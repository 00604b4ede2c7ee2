/*
 * Builds the meshes for weapons, gear and projectiles in code and puts them in the mesh library by
 * name. Each model is one chain that starts from a fresh builder, adds boxes, tubes or balls in
 * palette colours, and ends with Register, which gives it its name. RegisterAll is the way in: it
 * runs the four group functions once, and they share nothing but the palette. Parts are placed by
 * their centre and full size, so moving or resizing one means checking that it still meets its
 * neighbours.
 */
#include "weapons/WeaponModels.h"

#include "platform/render/ModelBuilder.h"

namespace {

// Palette: worn metal, polymer, wood, olive drab.
const Rgba kMetal{0.22f, 0.23f, 0.24f, 1};
const Rgba kDarkMetal{0.12f, 0.12f, 0.13f, 1};
const Rgba kPolymer{0.08f, 0.08f, 0.08f, 1};
const Rgba kWood{0.45f, 0.28f, 0.14f, 1};
// Shared by the sniper rifle, both launchers, the two grenades, the ammo bag and the flying
// rocket, so a change here recolours all of them.
const Rgba kOlive{0.32f, 0.36f, 0.22f, 1};
const Rgba kTan{0.62f, 0.53f, 0.38f, 1};
const Rgba kGlass{0.15f, 0.3f, 0.35f, 1};

using Model = ModelBuilder;

// Neighbouring parts overlap a little along z, so that no gap shows between them. In the first
// model the receiver is 0.42 long around z = 0.05 and ends at 0.26, while the barrel, 0.42 long
// around 0.45, starts at 0.24. The stock reaches forward to -0.13, past the receiver's back end at
// -0.16.
void Rifles() {
    // Assault rifle: black polymer, curved magazine, carry-handle sight.
    Model()
        .Box({0, 0.04f, 0.05f}, {0.05f, 0.08f, 0.42f}, kMetal)                   // receiver
        .Tube({0, 0.05f, 0.45f}, 0.42f, 0.022f, kDarkMetal)                      // barrel
        .Box({0, 0.045f, 0.33f}, {0.06f, 0.06f, 0.22f}, kPolymer)                // handguard
        .Box({0, 0.0f, -0.25f}, {0.045f, 0.09f, 0.24f}, kPolymer)                // stock
        .Box({0, -0.06f, 0.05f}, {0.035f, 0.14f, 0.07f}, kPolymer, {-12, 0, 0})  // magazine
        .Box({0, -0.05f, -0.06f}, {0.035f, 0.1f, 0.04f}, kPolymer, {15, 0, 0})   // grip
        .Box({0, 0.1f, 0.04f}, {0.02f, 0.03f, 0.2f}, kDarkMetal)                 // sight rail
        .Register("weapon_assault_rifle");
    // Battle rifle (76鹰): wooden furniture, long barrel, box magazine.
    Model()
        .Box({0, 0.04f, 0.05f}, {0.05f, 0.075f, 0.4f}, kMetal)
        .Tube({0, 0.05f, 0.55f}, 0.55f, 0.024f, kDarkMetal)
        .Box({0, 0.035f, 0.35f}, {0.065f, 0.06f, 0.32f}, kWood)
        .Box({0, -0.01f, -0.3f}, {0.05f, 0.11f, 0.34f}, kWood)
        .Box({0, -0.05f, 0.08f}, {0.035f, 0.1f, 0.08f}, kMetal)
        .Box({0, 0.09f, 0.12f}, {0.015f, 0.03f, 0.05f}, kDarkMetal)
        .Register("weapon_battle_rifle");
    // Sniper rifle: long heavy barrel, big scope, bolt, bipod.
    Model()
        .Box({0, 0.04f, 0.02f}, {0.05f, 0.07f, 0.4f}, kOlive)
        .Tube({0, 0.05f, 0.6f}, 0.75f, 0.026f, kDarkMetal)
        .Box({0, -0.0f, -0.32f}, {0.05f, 0.12f, 0.36f}, kOlive)
        .Tube({0, 0.12f, 0.05f}, 0.34f, 0.05f, kPolymer)  // scope
        .Tube({0, 0.12f, 0.23f}, 0.04f, 0.06f, kGlass)
        .Box({0.04f, 0.06f, -0.02f}, {0.05f, 0.015f, 0.015f}, kMetal)  // bolt handle
        .Box({0, -0.05f, 0.03f}, {0.03f, 0.07f, 0.06f}, kPolymer)
        .Register("weapon_sniper_rifle");
    // Submachine gun: short, folding stock, straight magazine.
    Model()
        .Box({0, 0.035f, 0.04f}, {0.045f, 0.07f, 0.3f}, kPolymer)
        .Tube({0, 0.04f, 0.27f}, 0.16f, 0.02f, kDarkMetal)
        .Box({0, -0.07f, 0.08f}, {0.028f, 0.16f, 0.045f}, kMetal)
        .Box({0, -0.05f, -0.05f}, {0.032f, 0.1f, 0.04f}, kPolymer, {15, 0, 0})
        .Box({0, 0.02f, -0.2f}, {0.02f, 0.02f, 0.2f}, kMetal)
        .Register("weapon_smg");
    // Scout carbine: tan furniture, short scope.
    Model()
        .Box({0, 0.04f, 0.05f}, {0.048f, 0.07f, 0.36f}, kMetal)
        .Tube({0, 0.05f, 0.42f}, 0.38f, 0.02f, kDarkMetal)
        .Box({0, 0.035f, 0.3f}, {0.058f, 0.055f, 0.18f}, kTan)
        .Box({0, 0.0f, -0.24f}, {0.045f, 0.09f, 0.22f}, kTan)
        .Tube({0, 0.11f, 0.06f}, 0.18f, 0.04f, kPolymer)
        .Box({0, -0.06f, 0.06f}, {0.032f, 0.1f, 0.06f}, kPolymer)
        .Register("weapon_scout_rifle");
    // Pump shotgun: wide barrel over a magazine tube, pump grip.
    Model()
        .Box({0, 0.035f, 0.02f}, {0.05f, 0.07f, 0.3f}, kMetal)
        .Tube({0, 0.06f, 0.42f}, 0.55f, 0.03f, kDarkMetal)
        .Tube({0, 0.025f, 0.35f}, 0.4f, 0.024f, kDarkMetal)
        .Box({0, 0.025f, 0.28f}, {0.055f, 0.05f, 0.14f}, kWood)
        .Box({0, -0.01f, -0.28f}, {0.05f, 0.11f, 0.3f}, kWood)
        .Register("weapon_shotgun");
    // Pistol.
    Model()
        .Box({0, 0.05f, 0.06f}, {0.03f, 0.035f, 0.19f}, kDarkMetal)
        .Box({0, -0.02f, 0.0f}, {0.028f, 0.11f, 0.045f}, kPolymer, {12, 0, 0})
        .Register("weapon_pistol");
}

// The add-ons sit at negative x, which is the left side when looking along +z. In the first
// launcher the dark ring covers z 0.615 to 0.665 and so caps the tube, which ends at 0.625.
void Launchers() {
    // 导弹一号: an olive tube with a grip and a flip-up sight.
    Model()
        .Tube({0, 0.06f, 0.1f}, 1.05f, 0.09f, kOlive, 14)
        .Tube({0, 0.06f, 0.64f}, 0.05f, 0.105f, kDarkMetal, 14)
        .Box({0, -0.04f, 0.05f}, {0.03f, 0.1f, 0.05f}, kPolymer, {12, 0, 0})
        .Box({-0.06f, 0.1f, 0.12f}, {0.04f, 0.06f, 0.03f}, kDarkMetal)
        .Register("weapon_rocket_launcher");
    // The guided launcher: a fat tube with its sighting unit.
    Model()
        .Tube({0, 0.08f, 0.1f}, 1.2f, 0.14f, kOlive, 16)
        .Box({-0.1f, 0.05f, -0.05f}, {0.1f, 0.12f, 0.2f}, kTan)
        .Tube({-0.1f, 0.08f, 0.07f}, 0.05f, 0.06f, kGlass)
        .Register("weapon_javelin");
}

void Gear() {
    Model()
        .Ball({0, 0, 0}, 0.07f, kOlive)
        .Box({0, 0.045f, 0}, {0.02f, 0.03f, 0.02f}, kMetal)
        .Register("weapon_frag_grenade");
    // Lies along z with the head forward: the wooden handle runs from -0.18 to 0.02 and goes into
    // the head, which starts at 0.005.
    Model()
        .Tube({0, 0.0f, 0.05f}, 0.09f, 0.06f, kOlive)
        .Tube({0, 0.0f, -0.08f}, 0.2f, 0.025f, kWood)
        .Register("weapon_hand_grenade");
    // The tan panel covers z 0.0495 to 0.0545 and the bag's face is at 0.05, so the panel is sunk
    // slightly and stands out in front instead of sharing a plane with the face.
    Model()
        .Box({0, 0, 0}, {0.22f, 0.14f, 0.1f}, kOlive)
        .Box({0, 0.09f, 0}, {0.14f, 0.02f, 0.02f}, kPolymer)
        .Box({0, 0.02f, 0.052f}, {0.12f, 0.05f, 0.005f}, kTan)
        .Register("weapon_ammo_bag");
    const Rgba white{0.92f, 0.92f, 0.9f, 1}, red{0.8f, 0.08f, 0.08f, 1};
    // The two red bars form a cross that starts exactly on the front face: the box is 0.08 deep,
    // so its face is at 0.04, and the bars cover 0.040 to 0.044. They overlap in the middle at the
    // same depth, which does not show because both have the same colour.
    Model()
        .Box({0, 0, 0}, {0.2f, 0.13f, 0.08f}, white)
        .Box({0, 0, 0.042f}, {0.1f, 0.03f, 0.004f}, red)
        .Box({0, 0, 0.042f}, {0.03f, 0.1f, 0.004f}, red)
        .Register("weapon_medipack");
    // The bridge spans x -0.03 to 0.03, just short of the tube axes at 0.035 on either side, so it
    // joins the two barrels.
    Model()
        .Tube({-0.035f, 0, 0.02f}, 0.12f, 0.045f, kPolymer)
        .Tube({0.035f, 0, 0.02f}, 0.12f, 0.045f, kPolymer)
        .Box({0, 0, 0.0f}, {0.06f, 0.03f, 0.04f}, kDarkMetal)
        .Register("weapon_binoculars");
    Model()
        .Box({0, 0, 0}, {0.12f, 0.06f, 0.05f}, kPolymer)
        .Tube({0, 0, 0.05f}, 0.06f, 0.04f, kGlass)
        .Register("weapon_night_vision");
    Model()
        .Box({0, 0, 0.0f}, {0.025f, 0.02f, 0.3f}, kMetal)
        .Box({0, 0, 0.17f}, {0.07f, 0.02f, 0.05f}, kMetal)
        .Box({0, 0, -0.08f}, {0.035f, 0.03f, 0.14f}, red)
        .Register("weapon_wrench");
    const Rgba gold{0.95f, 0.75f, 0.2f, 1};
    // The same three boxes as the wrench above, in other colours. A change to one shape has to be
    // repeated in the other if they are to stay alike.
    Model()
        .Box({0, 0, 0.0f}, {0.025f, 0.02f, 0.3f}, gold)
        .Box({0, 0, 0.17f}, {0.07f, 0.02f, 0.05f}, gold)
        .Box({0, 0, -0.08f}, {0.035f, 0.03f, 0.14f}, kPolymer)
        .Register("weapon_super_wrench");
}

void Projectiles() {
    // A tracer: a thin streak a few metres long, drawn bright and unlit.
    Model()
        .Box({0, 0, -0.6f}, {0.025f, 0.025f, 1.2f}, Rgba{1, 0.85f, 0.45f, 1})
        .Register("projectile_tracer");
    // The tube runs from z -0.25 to 0.25. The nose box starts where it ends, at 0.25, and the two
    // crossed fin plates end flush with its tail at -0.25.
    Model()
        .Tube({0, 0, 0}, 0.5f, 0.07f, kOlive, 10)
        .Box({0, 0, 0.3f}, {0.05f, 0.05f, 0.1f}, kDarkMetal)
        .Box({0, 0, -0.22f}, {0.16f, 0.01f, 0.06f}, kDarkMetal)
        .Box({0, 0, -0.22f}, {0.01f, 0.16f, 0.06f}, kDarkMetal)
        .Register("projectile_rocket");
}

}  // namespace

void WeaponModels::RegisterAll() {
    static bool done = false;
    if (done) return;
    // Set before the groups run, so the guard already holds while they build.
    done = true;
    // No group reads what another registered, and no name occurs twice across the four.
    Rifles();
    Launchers();
    Gear();
    Projectiles();
}
