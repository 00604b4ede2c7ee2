#include "vehicles/VehicleModels.h"

#include <cmath>
#include <vector>

#include "platform/render/MeshLibrary.h"
#include "platform/render/ModelBuilder.h"
#include "platform/render/TextureLibrary.h"

namespace {

// Palette: olive drab paint, gunmetal, rubber, canvas, glass, navy grey.
const Rgba kOlive{0.34f, 0.38f, 0.22f, 1};
const Rgba kOliveDark{0.25f, 0.28f, 0.16f, 1};
const Rgba kTankGreen{0.30f, 0.34f, 0.22f, 1};
const Rgba kTankDark{0.22f, 0.25f, 0.16f, 1};
const Rgba kMetal{0.22f, 0.23f, 0.24f, 1};
const Rgba kDarkMetal{0.12f, 0.12f, 0.13f, 1};
const Rgba kRubber{0.07f, 0.07f, 0.07f, 1};
const Rgba kCanvas{0.42f, 0.39f, 0.28f, 1};
const Rgba kSeat{0.20f, 0.16f, 0.11f, 1};
const Rgba kGlass{0.16f, 0.24f, 0.28f, 1};
const Rgba kLamp{0.85f, 0.82f, 0.62f, 1};
const Rgba kNavy{0.47f, 0.50f, 0.53f, 1};
const Rgba kNavyDark{0.33f, 0.36f, 0.39f, 1};
const Rgba kHullRed{0.45f, 0.16f, 0.12f, 1};
const Rgba kDeck{0.36f, 0.33f, 0.28f, 1};
const Rgba kWhite{0.85f, 0.85f, 0.82f, 1};
const Rgba kWood{0.45f, 0.30f, 0.16f, 1};
const Rgba kBrass{0.62f, 0.5f, 0.22f, 1};

using Model = ModelBuilder;

// ---- the jeep ------------------------------------------------------------------

// Body on its wheels: an open tub, a bonnet over the engine, flat fenders, a
// folding windscreen, seats, a spare wheel, lamps and the machine-gun post.
void JeepBody() {
    Model m;
    m.Box({0, 0.52f, 0.1f}, {1.2f, 0.18f, 3.5f}, kDarkMetal)         // frame rails
        .Box({0, 0.80f, -0.55f}, {1.56f, 0.56f, 2.2f}, kOlive)       // tub
        .Box({0, 1.08f, -0.55f}, {1.60f, 0.05f, 2.24f}, kOliveDark)  // tub rim
        .Box({0, 0.68f, 0.55f}, {1.56f, 0.32f, 0.2f}, kOlive)        // dash base
        .Box({0, 0.87f, 1.28f}, {1.24f, 0.48f, 1.34f}, kOlive)       // bonnet
        .Box({0, 1.115f, 1.28f}, {1.16f, 0.03f, 1.2f}, kOliveDark)   // bonnet top
        .Box({0, 0.83f, 1.96f}, {1.18f, 0.52f, 0.05f}, kOliveDark)   // grille
        .Box({0, 0.48f, 2.02f}, {1.7f, 0.12f, 0.1f}, kDarkMetal)     // front bumper
        .Box({0, 0.5f, -1.7f}, {1.5f, 0.1f, 0.08f}, kDarkMetal);     // rear bumper
    for (int i = 0; i < 7; ++i)                                      // grille slots
        m.Box({-0.42f + 0.14f * i, 0.86f, 1.99f}, {0.05f, 0.36f, 0.02f}, kDarkMetal);
    for (float x : {-0.78f, 0.78f}) {
        m.Box({x, 0.98f, 1.28f}, {0.32f, 0.05f, 1.1f}, kOlive)  // front fender
            .Box({x, 0.83f, 1.84f}, {0.3f, 0.3f, 0.05f}, kOliveDark, {25, 0, 0})
            .Cylinder({x * 0.62f, 0.95f, 1.98f}, 0.06f, 0.16f, kLamp, {90, 0, 0}, 10)  // headlamp
            .Box({x, 0.62f, -1.25f}, {0.06f, 0.2f, 0.9f}, kOliveDark)                  // rear wheel arch lip
            .Box({x * 1.02f, 0.36f, 0.1f}, {0.1f, 0.05f, 1.3f}, kDarkMetal);           // step
    }
    // Windscreen: frame and glass, upright at the dash.
    m.Box({0, 1.33f, 0.62f}, {1.5f, 0.05f, 0.05f}, kOliveDark)
        .Box({0, 1.58f, 0.62f}, {1.5f, 0.05f, 0.05f}, kOliveDark)
        .Box({0, 1.45f, 0.62f}, {1.44f, 0.22f, 0.02f}, kGlass);
    for (float x : {-0.75f, 0.0f, 0.75f}) m.Box({x, 1.45f, 0.62f}, {0.05f, 0.3f, 0.05f}, kOliveDark);
    // Seats: two in front, the gunner's raised bench behind the gun post.
    for (float x : {-0.38f, 0.38f}) {
        m.Box({x, 0.98f, 0.05f}, {0.46f, 0.1f, 0.46f}, kSeat)
            .Box({x, 1.25f, -0.2f}, {0.46f, 0.46f, 0.08f}, kSeat, {-8, 0, 0});
    }
    m.Box({0, 1.06f, -1.05f}, {0.6f, 0.1f, 0.5f}, kSeat)
        .Box({0, 0.9f, -1.05f}, {0.4f, 0.25f, 0.36f}, kDarkMetal);  // bench stand
    // The gun ring round the gunner's bench, on two posts from the tub rim.
    for (int i = 0; i < 20; ++i) {
        const float a = 18.0f * static_cast<float>(i);
        const Quat q = math::Euler(0, a, 0);
        m.Data().Append(
            MeshLibrary::Box(Vec3(1.0f)),
            math::Compose(Vec3(0, 1.5f, -1.05f) + q * Vec3(0, 0, 0.74f), q, Vec3(0.24f, 0.05f, 0.05f)),
            kDarkMetal);
    }
    for (float x : {-0.72f, 0.72f}) m.Box({x, 1.3f, -1.05f}, {0.05f, 0.42f, 0.05f}, kDarkMetal);
    // Spare wheel, jerrycan, shovel on the back.
    m.Axle({0, 0.95f, -1.78f}, 0.24f, 0.7f, kRubber, 14)
        .Cylinder({0, 0.95f, -1.78f}, 0.25f, 0.34f, kOliveDark, {90, 0, 0}, 10)
        .Box({0.6f, 0.85f, -1.72f}, {0.16f, 0.36f, 0.26f}, kOliveDark)
        .Box({-0.81f, 0.9f, -0.5f}, {0.03f, 0.08f, 1.1f}, kWood);
    m.Register("vehicle_jeep_body");
}

// A tyre with tread blocks (so its turning shows) on an olive rim; axle along x.
void JeepWheel() {
    Model m;
    m.Axle({0, 0, 0}, 0.26f, 0.72f, kRubber, 18).Axle({0, 0, 0}, 0.28f, 0.38f, kOliveDark, 10);
    for (int i = 0; i < 14; ++i) {
        const float a = 360.0f / 14.0f * static_cast<float>(i);
        const Quat q = math::Euler(a, 0, 0);
        m.Data().Append(MeshLibrary::Box(Vec3(1.0f)),
                        math::Compose(q * Vec3(0, 0.365f, 0), q, Vec3(0.27f, 0.04f, 0.07f)), kRubber);
    }
    for (int i = 0; i < 5; ++i) {  // wheel nuts
        const float a = 72.0f * static_cast<float>(i) * math::DEG2RAD;
        m.Axle({0.15f, 0.09f * std::cos(a), 0.09f * std::sin(a)}, 0.03f, 0.05f, kDarkMetal, 6);
    }
    m.Register("vehicle_jeep_wheel");
}

// A steering wheel in its local x–y plane, facing its local z.
void SteeringWheel() {
    Model m;
    for (int i = 0; i < 12; ++i) {
        const float a = 30.0f * static_cast<float>(i);
        const Quat q = math::Euler(0, 0, a);
        m.Data().Append(MeshLibrary::Box(Vec3(1.0f)),
                        math::Compose(q * Vec3(0, 0.18f, 0), q, Vec3(0.1f, 0.03f, 0.03f)), kRubber);
    }
    m.Box({0, 0, 0}, {0.34f, 0.025f, 0.02f}, kDarkMetal)
        .Box({0, -0.08f, 0}, {0.025f, 0.17f, 0.02f}, kDarkMetal);
    m.Cylinder({0, 0, 0.2f}, 0.4f, 0.04f, kDarkMetal, {90, 0, 0}, 6);  // column, into the dash
    m.Register("vehicle_steering_wheel");
}

// A belt-fed machine gun on a cradle, muzzle along +z, pivot at the origin.
void MachineGun() {
    Model m;
    m.Box({0, 0.05f, -0.05f}, {0.12f, 0.14f, 0.55f}, kMetal)             // receiver
        .Tube({0, 0.06f, 0.55f}, 0.75f, 0.05f, kDarkMetal)               // barrel
        .Tube({0, 0.06f, 0.45f}, 0.45f, 0.09f, kDarkMetal, 8)            // cooling jacket
        .Tube({0, 0.06f, 0.95f}, 0.08f, 0.08f, kDarkMetal, 8)            // flash hider
        .Box({0.11f, 0.0f, -0.02f}, {0.12f, 0.16f, 0.24f}, kOliveDark)   // ammunition box
        .Box({0, -0.06f, 0.0f}, {0.08f, 0.1f, 0.16f}, kDarkMetal)        // cradle
        .Box({-0.1f, 0.06f, -0.38f}, {0.04f, 0.12f, 0.04f}, kDarkMetal)  // spade grips
        .Box({0.1f, 0.06f, -0.38f}, {0.04f, 0.12f, 0.04f}, kDarkMetal)
        .Box({0, 0.06f, -0.36f}, {0.24f, 0.03f, 0.03f}, kDarkMetal)
        .Box({0, 0.17f, 0.12f}, {0.02f, 0.07f, 0.02f}, kDarkMetal);  // sight
    m.Register("vehicle_mg");
}

// ---- the tank --------------------------------------------------------------------

void TankHull() {
    Model m;
    // One lofted hull: the lower hull between the tracks, the sponsons over
    // them, a sloped glacis and nose in front, a short slope at the rear.
    auto ring = [](float bottom, float top) {
        constexpr float SPONSON = 1.05f;
        return std::vector<Vec2>{{-1.05f, bottom},      {-1.05f, SPONSON}, {-1.65f, SPONSON},
                                 {-1.65f, top - 0.08f}, {-1.45f, top},     {1.45f, top},
                                 {1.65f, top - 0.08f},  {1.65f, SPONSON},  {1.05f, SPONSON},
                                 {1.05f, bottom}};
    };
    m.Loft({{-3.25f, ring(0.62f, 1.6f)},
            {-3.05f, ring(0.45f, 1.7f)},
            {2.3f, ring(0.45f, 1.7f)},
            {3.3f, ring(0.85f, 1.15f)}},
           kTankGreen);
    m.Box({0, 1.72f, -2.2f}, {2.4f, 0.06f, 1.8f}, kTankDark);  // engine deck
    for (int i = 0; i < 5; ++i)                                // engine grilles
        m.Box({0, 1.76f, -1.55f - 0.32f * i}, {2.0f, 0.03f, 0.12f}, kDarkMetal);
    for (float x : {-1.65f, 1.65f}) {
        m.Box({x, 1.06f, -0.1f}, {0.12f, 0.05f, 6.5f}, kTankDark)                   // fender
            .Box({x * 0.9f, 1.8f, 1.1f}, {0.45f, 0.18f, 0.9f}, kTankDark)           // stowage box
            .Cylinder({x * 0.8f, 1.3f, 3.02f}, 0.08f, 0.2f, kLamp, {62, 0, 0}, 8);  // headlamp
    }
    m.Box({-0.7f, 1.72f, 1.9f}, {0.5f, 0.06f, 0.6f}, kTankDark)    // driver's hatch
        .Box({-0.7f, 1.66f, 2.3f}, {0.4f, 0.1f, 0.08f}, kGlass)    // vision block
        .Axle({0, 1.05f, -3.2f}, 0.3f, 0.3f, kDarkMetal, 8)        // tow hook
        .Box({0.9f, 1.2f, -3.22f}, {0.6f, 0.3f, 0.1f}, kTankDark)  // rear boxes
        .Box({-0.9f, 1.2f, -3.22f}, {0.6f, 0.3f, 0.1f}, kTankDark);
    m.Register("vehicle_tank_hull");
}

// The turret: a wide faceted cast shape with hatches; origin on the turret ring.
void TankTower() {
    Model m;
    std::vector<ModelBuilder::Section> sections;
    auto ring = [](float w, float h) {
        return std::vector<Vec2>{{-w, 0.0f},    {-w * 0.95f, h * 0.7f}, {-w * 0.7f, h},
                                 {w * 0.7f, h}, {w * 0.95f, h * 0.7f},  {w, 0.0f}};
    };
    sections.push_back({-1.55f, ring(0.95f, 0.62f)});
    sections.push_back({-0.6f, ring(1.2f, 0.72f)});
    sections.push_back({0.5f, ring(1.2f, 0.74f)});
    sections.push_back({1.2f, ring(0.9f, 0.62f)});
    sections.push_back({1.45f, ring(0.55f, 0.45f)});
    m.Loft(sections, kTankGreen);
    m.Box({0, 0.34f, 1.5f}, {0.8f, 0.5f, 0.25f}, kTankDark)                       // gun mantlet
        .Cylinder({0.45f, 0.8f, -0.35f}, 0.16f, 0.62f, kTankDark, {0, 0, 0}, 10)  // commander's cupola
        .Cylinder({0.45f, 0.9f, -0.35f}, 0.05f, 0.5f, kTankGreen, {0, 0, 0}, 10)
        .Box({-0.5f, 0.76f, -0.2f}, {0.5f, 0.05f, 0.5f}, kTankDark)   // loader's hatch
        .Box({-0.75f, 0.85f, 0.55f}, {0.18f, 0.2f, 0.3f}, kTankDark)  // sight housing
        .Box({0, 0.4f, -1.75f}, {1.5f, 0.45f, 0.45f}, kTankDark);     // bustle rack
    for (int i = 0; i < 3; ++i)                                       // smoke dischargers
        for (float x : {-1.05f, 1.05f})
            m.Cylinder({x, 0.55f, 0.75f + 0.12f * i}, 0.22f, 0.07f, kDarkMetal, {-40, 0, 0}, 6);
    m.Register("vehicle_tank_tower");
}

// The gun barrel from its trunnion (origin) forward along +z.
void TankBarrel() {
    Model m;
    m.Tube({0, 0, 0.2f}, 0.5f, 0.32f, kTankDark, 10)
        .Tube({0, 0, 2.0f}, 3.8f, 0.16f, kTankGreen, 12)
        .Tube({0, 0, 2.1f}, 0.5f, 0.24f, kTankDark, 12)    // fume extractor
        .Tube({0, 0, 3.95f}, 0.3f, 0.22f, kTankDark, 10);  // muzzle brake
    m.Register("vehicle_tank_barrel");
}

// The belt of one track in its natural frame (length along z, up y): a loop
// round the sprocket and idler, its bottom run on the ground 0.7 m below the
// origin.
struct TrackLoop {
    static constexpr float LENGTH = 6.3f, RADIUS = 0.56f, WIDTH = 0.62f, THICK = 0.09f;
    static constexpr float CENTER_Y = -0.7f + RADIUS;  // of the end wheels
    static constexpr int STEPS = 96;                   // quads round the loop
    const float straight = LENGTH - 2.0f * RADIUS;
    const float half = straight * 0.5f;
    const float perimeter = 2.0f * straight + 2.0f * math::PI * RADIUS;

    // The point `r` out from the wheels' line at arc length s, and the outward
    // normal there: bottom run rear to front, up round the front, top run back,
    // down round the rear.
    Vec3 At(float s, float r, Vec3& normal) const {
        if (s < straight) {
            normal = {0, -1, 0};
            return {0, CENTER_Y - r, -half + s};
        }
        s -= straight;
        if (s < math::PI * RADIUS) return Round(-math::PI * 0.5f + s / RADIUS, r, half, normal);
        s -= math::PI * RADIUS;
        if (s < straight) {
            normal = {0, 1, 0};
            return {0, CENTER_Y + r, half - s};
        }
        return Round(math::PI * 0.5f + (s - straight) / RADIUS, r, -half, normal);
    }
    static Vec3 Round(float a, float r, float z, Vec3& normal) {
        normal = {0, std::sin(a), std::cos(a)};
        return {0, CENTER_Y + r * std::sin(a), z + r * std::cos(a)};
    }

    // One strip round the loop: a face across the belt at radius `r` (its
    // normal outward × `sign`), or a side face at `x` (normal along x × `sign`).
    // u counts tread links along the belt.
    void Strip(MeshData& m, float r, float sign, float x, bool side) const {
        const uint32_t base = static_cast<uint32_t>(m.positions.size());
        for (int i = 0; i <= STEPS; ++i) {
            const float s = perimeter * static_cast<float>(i) / STEPS;
            Vec3 n;
            Vec3 p0 = At(s, side ? RADIUS - THICK * 0.5f : r, n);
            Vec3 p1 = side ? At(s, RADIUS + THICK * 0.5f, n) : p0;
            if (side) {
                p0.x = p1.x = x;
                n = {sign, 0, 0};
            } else {
                p0.x = -x;
                p1.x = x;
                n *= sign;
            }
            for (const Vec3& p : {p0, p1}) {
                m.positions.push_back(p);
                m.normals.push_back(n);
                m.uvs.push_back({s / VehicleModels::TRACK_LINK_LENGTH, p.x < x ? 0.0f : 1.0f});
            }
        }
        for (int i = 0; i < STEPS; ++i) {
            const uint32_t a = base + 2 * i, b = a + 1, c = a + 2, d = a + 3;
            // Wound to front along the normal.
            const bool along =
                math::Dot(math::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]),
                          m.normals[a]) > 0;
            if (along)
                m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
            else
                m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    }
};

// Stored turned by +90° about x (see the header).
void RegisterTurned(const char* name, const MeshData& natural) {
    MeshData stored;
    stored.Append(natural, math::Compose(Vec3(0.0f), math::Euler(90, 0, 0), Vec3(1.0f)));
    stored.RecalculateBounds();
    MeshLibrary::Register(name, std::move(stored));
}

void TankTrack() {
    const TrackLoop loop;
    MeshData belt;
    const float x = TrackLoop::WIDTH * 0.5f, t = TrackLoop::THICK * 0.5f;
    loop.Strip(belt, TrackLoop::RADIUS + t, 1.0f, x, false);   // tread
    loop.Strip(belt, TrackLoop::RADIUS - t, -1.0f, x, false);  // inner face
    loop.Strip(belt, 0, 1.0f, x, true);
    loop.Strip(belt, 0, -1.0f, -x, true);
    belt.colors.assign(belt.positions.size(), Rgba{0.55f, 0.55f, 0.55f, 1});
    RegisterTurned("vehicle_tank_track", belt);

    // The wheels inside the belt: drive sprocket behind, idler in front, five
    // road wheels on the bottom run, return rollers under the top one.
    Model w;
    const float roadY = TrackLoop::CENTER_Y - TrackLoop::RADIUS + 0.38f;
    for (int i = 0; i < 5; ++i) {
        const float z = -2.1f + 1.05f * static_cast<float>(i);
        w.Axle({0, roadY, z}, 0.5f, 0.76f, kTankDark, 16).Axle({0, roadY, z}, 0.56f, 0.3f, kDarkMetal, 8);
    }
    for (float z : {-loop.half, loop.half})
        w.Axle({0, TrackLoop::CENTER_Y, z}, 0.46f, 0.9f, kTankDark, 16)
            .Axle({0, TrackLoop::CENTER_Y, z}, 0.52f, 0.34f, kDarkMetal, 8);
    for (float z : {-1.1f, 0.9f})
        w.Axle({0, TrackLoop::CENTER_Y + TrackLoop::RADIUS - 0.17f, z}, 0.3f, 0.22f, kDarkMetal, 8);
    RegisterTurned("vehicle_tank_roadwheels", w.Data());
}

// Tread links: a raised cleat across the belt, dark gaps between.
void TrackTexture() {
    constexpr int W = 32, H = 16;
    std::vector<uint8_t> rgba(W * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool cleat = x >= 3 && x < 19;
            const bool guide = y >= 7 && y <= 8;
            const bool edge = y == 0 || y == H - 1;
            int v = cleat ? 120 : 38;
            if (cleat && (x == 3 || x == 18)) v = 80;
            if (guide) v = cleat ? 150 : 60;
            if (edge) v = 30;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * W + x) * 4];
            p[0] = static_cast<uint8_t>(v);
            p[1] = static_cast<uint8_t>(v);
            p[2] = static_cast<uint8_t>(v * 0.95f);
            p[3] = 255;
        }
    TextureLibrary::Register("vehicle_track", W, H, std::move(rgba), true, true);
}

// A small plate on the turret that shows the driver's team.
void OwnerMarker() {
    Model m;
    m.Box({0, 0, 0}, {0.5f, 0.36f, 0.04f}, kWhite).Box({0, -0.3f, 0}, {0.03f, 0.3f, 0.03f}, kDarkMetal);
    m.Register("vehicle_owner_marker");
}

// A tank shell in flight: a brass case-less round with a dark tip.
void TankShell() {
    Model m;
    m.Tube({0, 0, 0}, 0.5f, 0.12f, kBrass, 8).Tube({0, 0, 0.3f}, 0.12f, 0.08f, kDarkMetal, 8);
    m.Register("vehicle_tank_shell");
}

// ---- the patrol boat ----------------------------------------------------------------

void BoatHull() {
    Model m;
    // V-bottomed hull, sharp bow, square transom; the deck at 0.6 m above the
    // waterline (y 0), the keel 0.65 m below it.
    auto section = [](float beam, float deck, float chine, float keel) {
        return std::vector<Vec2>{
            {-beam, deck}, {-beam * 0.92f, chine}, {0.0f, keel}, {beam * 0.92f, chine}, {beam, deck}};
    };
    std::vector<ModelBuilder::Section> hull{
        {-3.8f, section(1.18f, 0.6f, -0.25f, -0.5f)}, {-2.0f, section(1.3f, 0.6f, -0.3f, -0.62f)},
        {0.5f, section(1.3f, 0.62f, -0.3f, -0.65f)},  {2.3f, section(1.1f, 0.7f, -0.2f, -0.55f)},
        {3.5f, section(0.6f, 0.8f, 0.05f, -0.3f)},    {4.3f, section(0.0f, 0.9f, 0.5f, 0.35f)}};
    // Bottom paint below the waterline, grey topsides above: two lofts.
    std::vector<ModelBuilder::Section> bottom, top;
    for (auto& [z, ring] : hull) {
        std::vector<Vec2> low = ring, high = ring;
        // Split each side at the waterline (y 0.05).
        for (Vec2& p : low) p.y = std::min(p.y, 0.05f);
        for (Vec2& p : high) p.y = std::max(p.y, 0.05f);
        bottom.push_back({z, low});
        top.push_back({z, high});
    }
    m.Loft(bottom, kHullRed).Loft(top, kNavy);
    m.Box({0, 0.64f, 0.2f}, {2.3f, 0.06f, 7.2f}, kDeck)  // deck
        .Box({0, 0.72f, -3.82f}, {2.3f, 0.2f, 0.05f}, kNavyDark);
    for (float x : {-1.2f, 1.2f}) {  // rails
        m.Box({x, 1.05f, -0.6f}, {0.04f, 0.04f, 5.8f}, kMetal);
        for (int i = 0; i < 7; ++i) m.Box({x, 0.85f, -3.5f + 0.95f * i}, {0.04f, 0.4f, 0.04f}, kMetal);
    }
    m.Box({0, 0.7f, 4.0f}, {0.1f, 0.1f, 0.5f}, kMetal);  // bow fitting
    m.Register("vehicle_boat_hull");
}

// The wheelhouse with its windows, roof, mast and searchlight.
void BoatCabin() {
    Model m;
    m.Box({0, 1.2f, -0.35f}, {1.7f, 1.1f, 2.0f}, kNavy)
        .Box({0, 1.78f, -0.45f}, {1.9f, 0.08f, 2.4f}, kNavyDark)  // roof
        .Box({0, 1.42f, 0.66f}, {1.5f, 0.4f, 0.02f}, kGlass)      // front windows
        .Box({-0.86f, 1.42f, -0.3f}, {0.02f, 0.36f, 1.5f}, kGlass)
        .Box({0.86f, 1.42f, -0.3f}, {0.02f, 0.36f, 1.5f}, kGlass)
        .Cylinder({0, 2.5f, -0.8f}, 1.4f, 0.08f, kMetal, {0, 0, 0}, 6)           // mast
        .Box({0, 2.9f, -0.8f}, {0.8f, 0.04f, 0.04f}, kMetal)                     // yard
        .Cylinder({0.5f, 1.92f, 0.2f}, 0.2f, 0.22f, kDarkMetal, {90, 0, 0}, 10)  // searchlight
        .Box({0, 0.9f, -2.6f}, {1.2f, 0.5f, 0.9f}, kNavyDark)                    // engine hatch
        .Box({0.9f, 0.8f, 2.0f}, {0.5f, 0.3f, 0.5f}, kOliveDark)                 // ammunition locker
        .Cylinder({0, 1.0f, 2.45f}, 0.8f, 0.16f, kDarkMetal, {0, 0, 0}, 8)       // gun pedestal
        .Box({0, 1.12f, 2.1f}, {0.7f, 0.5f, 0.04f}, kNavyDark, {-10, 0, 0});     // gun shield
    for (float x : {-0.55f, 0.55f})                                              // stern benches
        m.Box({x, 0.85f, -3.2f}, {0.5f, 0.1f, 0.5f}, kSeat);
    m.Register("vehicle_boat_cabin");
}

// ---- the helicopter -------------------------------------------------------------

// A utility helicopter: a rounded cabin with a glazed nose, open side doors for
// the door gunners, the engine deck and rotor mast on top, a tapering tail boom
// with its fin and stabiliser, and two landing skids. The skids' underside is
// at y −0.08 (a little below the origin), the rotor hub at (0, 3.45, 0).
void HelicopterBody() {
    Model m;
    // Cross-sections of the cabin, a ring of eight points round its middle.
    auto ring = [](float w, float bottom, float top) {
        const float h = top - bottom;
        // Wound as the boat's hull: down the left side, across the bottom, up the right.
        return std::vector<Vec2>{{-w * 0.6f, top},        {-w, bottom + h * 0.72f}, {-w, bottom + h * 0.3f},
                                 {-w * 0.65f, bottom},    {w * 0.65f, bottom},      {w, bottom + h * 0.3f},
                                 {w, bottom + h * 0.72f}, {w * 0.6f, top}};
    };
    m.Loft({{-2.7f, ring(0.62f, 1.35f, 2.45f)},
            {-1.8f, ring(1.0f, 0.92f, 2.6f)},
            {1.0f, ring(1.02f, 0.9f, 2.5f)},
            {2.1f, ring(0.85f, 0.98f, 2.15f)},
            {2.75f, ring(0.5f, 1.15f, 1.8f)},
            {3.0f, ring(0.2f, 1.3f, 1.55f)}},
           kOlive);
    // Tail boom, tapering to the fin.
    m.Loft({{-2.75f, ring(0.42f, 1.75f, 2.4f)}, {-8.4f, ring(0.16f, 2.05f, 2.35f)}}, kOliveDark);
    // Glazing (its own see-through mesh, "vehicle_heli_glass": the pilots look
    // out through it): windscreen panes, chin windows, cockpit door windows. The
    // body carries the frames round the windscreen.
    Model glass;
    for (float x : {-0.42f, 0.42f}) {
        const Vec3 tilt{-38, x < 0 ? 12.0f : -12.0f, 0};
        glass.Box({x, 1.9f, 2.35f}, {0.74f, 0.62f, 0.04f}, kWhite, tilt)
            .Box({x * 1.3f, 1.2f, 2.45f}, {0.45f, 0.3f, 0.04f}, kWhite, {35, 0, 0});
        m.Box({x * 1.9f, 1.9f, 2.33f}, {0.05f, 0.66f, 0.06f}, kDarkMetal, tilt);  // corner post
    }
    m.Box({0, 1.9f, 2.35f}, {0.05f, 0.66f, 0.06f}, kDarkMetal, {-38, 0, 0})  // centre post
        .Box({0, 2.16f, 2.15f}, {1.6f, 0.06f, 0.08f}, kDarkMetal);           // header
    for (float x : {-1.0f, 1.0f}) {
        glass.Box({x * 1.02f, 1.85f, 1.55f}, {0.03f, 0.6f, 0.9f}, kWhite);     // cockpit door window
        m.Box({x * 1.03f, 1.62f, -0.45f}, {0.03f, 1.25f, 1.9f}, kDarkMetal)    // open cabin door
            .Box({x * 1.04f, 2.3f, -0.45f}, {0.04f, 0.06f, 2.2f}, kMetal)      // door rail
            .Box({x * 1.05f, 1.7f, -1.75f}, {0.04f, 0.8f, 0.5f}, kOliveDark)   // slid-back door
            .Box({x * 1.04f, 1.25f, 0.9f}, {0.03f, 0.04f, 3.2f}, kOliveDark);  // step plate
        // Skids: tube, turned-up toe, two cross tubes down from the floor.
        m.Tube({x * 1.15f, -0.02f, 0.0f}, 4.4f, 0.12f, kDarkMetal)
            .Cylinder({x * 1.15f, 0.13f, 2.35f}, 0.45f, 0.12f, kDarkMetal, {-50, 0, 0}, 10);
        for (float z : {-1.2f, 1.1f})
            m.Cylinder({x * 0.96f, 0.45f, z}, 1.0f, 0.1f, kDarkMetal, {0, 0, x < 0 ? -22.0f : 22.0f}, 8);
        m.Box({x * 0.45f, 2.05f, -8.05f}, {0.9f, 0.05f, 0.45f}, kOlive);  // stabiliser half
    }
    // Engine deck, exhausts, mast.
    m.Box({0, 2.75f, -0.7f}, {1.15f, 0.42f, 2.5f}, kOliveDark)
        .Box({0, 2.98f, -0.7f}, {0.9f, 0.06f, 2.2f}, kOlive)
        .Box({0, 2.7f, 0.75f}, {0.8f, 0.3f, 0.5f}, kOliveDark, {20, 0, 0});
    for (float x : {-0.35f, 0.35f}) m.Tube({x, 2.8f, -2.15f}, 0.5f, 0.22f, kDarkMetal);
    m.Cylinder({0, 3.2f, 0}, 0.5f, 0.22f, kDarkMetal, {0, 0, 0}, 10)
        .Cylinder({0, 3.02f, 0}, 0.12f, 0.5f, kMetal, {0, 0, 0}, 12);
    // Fin with the tail rotor's gearbox; a tail skid.
    m.Box({0, 2.75f, -8.25f}, {0.08f, 1.3f, 0.75f}, kOlive, {-18, 0, 0})
        .Cylinder({0.1f, 2.95f, -8.35f}, 0.3f, 0.16f, kDarkMetal, {0, 0, 90}, 8)
        .Box({0, 1.85f, -7.9f}, {0.05f, 0.4f, 0.05f}, kDarkMetal, {30, 0, 0});
    // Cabin floor and benches seen through the doors, the pilots' seats.
    m.Box({0, 0.98f, -0.4f}, {1.9f, 0.06f, 3.0f}, kDarkMetal)
        .Box({0, 1.25f, -1.55f}, {1.6f, 0.12f, 0.5f}, kCanvas)
        .Box({0, 1.55f, -1.82f}, {1.6f, 0.55f, 0.08f}, kCanvas);
    for (float x : {-0.45f, 0.45f})
        m.Box({x, 1.22f, 1.25f}, {0.5f, 0.1f, 0.5f}, kSeat)
            .Box({x, 1.5f, 0.98f}, {0.5f, 0.55f, 0.08f}, kSeat);
    // The instrument panel under the windscreen, its dials facing the pilots:
    // pale faces in dark rims, two rows a side.
    m.Box({0, 1.42f, 2.2f}, {1.5f, 0.25f, 0.3f}, kDarkMetal);
    for (float x : {-0.62f, -0.47f, -0.32f, 0.32f, 0.47f, 0.62f})
        for (float y : {1.38f, 1.47f})
            m.Cylinder({x, y, 2.046f}, 0.012f, 0.075f, kMetal, {90, 0, 0}, 10)
                .Cylinder({x, y, 2.039f}, 0.006f, 0.058f, kLamp, {90, 0, 0}, 10);
    m.Box({0, 2.2f, -4.6f}, {0.02f, 0.3f, 0.6f}, kWhite)  // tail number plates
        .Box({-0.32f, 2.12f, -4.6f}, {0.02f, 0.28f, 0.55f}, kWhite)
        .Box({0.32f, 2.12f, -4.6f}, {0.02f, 0.28f, 0.55f}, kWhite);
    m.Register("vehicle_heli_body");
    glass.Register("vehicle_heli_glass");
}

// The main rotor in its local x–y plane (hub axis along local z): four blades
// of 6.6 m, a hub and pitch links. The blurred rotor is a faint disc.
void HelicopterRotor() {
    Model m;
    m.Cylinder({0, 0, 0.05f}, 0.3f, 0.5f, kMetal, {90, 0, 0}, 12);
    for (int i = 0; i < 4; ++i) {
        const float a = 90.0f * static_cast<float>(i) + 45.0f;
        const Quat q = math::Euler(0, 0, a);
        m.Data().Append(MeshLibrary::Box(Vec3(1.0f)),
                        math::Compose(q * Vec3(0, 3.5f, 0.08f), q, Vec3(0.32f, 6.6f, 0.05f)), kDarkMetal);
        m.Data().Append(MeshLibrary::Box(Vec3(1.0f)),
                        math::Compose(q * Vec3(0, 6.55f, 0.08f), q, Vec3(0.33f, 0.5f, 0.06f)), kLamp);
    }
    m.Register("vehicle_heli_rotor");
    m.Cylinder({0, 0, 0.08f}, 0.04f, 13.6f, kDarkMetal, {90, 0, 0}, 32)
        .Cylinder({0, 0, 0.05f}, 0.3f, 0.5f, kMetal, {90, 0, 0}, 12);
    m.Register("vehicle_heli_rotor_blur");
}

// The tail rotor: two blades in the local y–z plane, turning about local x.
void HelicopterTailRotor() {
    Model m;
    m.Axle({0, 0, 0}, 0.12f, 0.2f, kMetal, 8)
        .Box({0.05f, 0, 0}, {0.04f, 2.2f, 0.18f}, kDarkMetal)
        .Box({0.05f, 1.0f, 0}, {0.05f, 0.2f, 0.19f}, kLamp)
        .Box({0.05f, -1.0f, 0}, {0.05f, 0.2f, 0.19f}, kLamp);
    m.Register("vehicle_heli_tail_rotor");
}

}  // namespace

void VehicleModels::RegisterAll() {
    static bool done = false;
    if (done) return;
    done = true;
    JeepBody();
    JeepWheel();
    SteeringWheel();
    MachineGun();
    TankHull();
    TankTower();
    TankBarrel();
    TankTrack();
    TrackTexture();
    OwnerMarker();
    TankShell();
    BoatHull();
    BoatCabin();
    HelicopterBody();
    HelicopterRotor();
    HelicopterTailRotor();
}
