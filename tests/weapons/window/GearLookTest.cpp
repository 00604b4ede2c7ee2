// The gear as a player sees it on `town`: bullet holes, scorch marks and blood
// of both teams on a wall and the ground after a fight, and the views through
// the scopes. Every picture is checked against the same view without what it
// shows. FRONTLINE_GEAR_SHOTS=DIR keeps the pictures there for looking at.
#include "LookTest.h"
#include "environment/TimeOfDay.h"
#include "match/ActorManager.h"
#include "match/CapturePoint.h"
#include "match/GameManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Overlay.h"
#include "player/FpsActorController.h"
#include "player/OnlookerCamera.h"
#include "vehicles/Tank.h"
#include "weapons/Binoculars.h"
#include "weapons/DecalManager.h"
#include "weapons/JavelinMissile.h"
#include "weapons/NightVision.h"
#include "weapons/Projectile.h"
#include "weapons/ScopeView.h"

namespace {

class GearLookTest : public LookTest {
protected:
    GearLookTest() : LookTest("gear-look", "FRONTLINE_GEAR_SHOTS") {}
    // The level with a camera of our own instead of the scenery's.
    void Open(const std::string& level) {
        LoadScene(level);
        // Nobody plays: no loadout screen over the pictures.
        if (GameManager::instance) GameManager::instance->CancelInvoke("OpenPlayerLoadout");
        Frames(10);
        UseLookCamera();
    }

    // Ground height under (x, z).
    static float Ground(float x, float z) {
        RaycastHit hit;
        return Physics::Raycast({x, 500, z}, math::DOWN, hit, 1000, Layers::MASK_LEVEL) ? hit.point.y : 0.0f;
    }
    // `overlay` asks for this frame's overlay shapes before the interface is built.
    template <class Overlaid>
    std::vector<uint8_t> Draw(Overlaid overlay) {
        Overlay::Clear();
        overlay();
        window->BeginOverlayFrame();
        window->RenderScene();
        window->DrawOverlay();
        std::vector<uint8_t> pixels = window->ReadScreen();
        window->Present();
        return pixels;
    }
    // The gear's views draw over the world: here every picture has the interface on.
    std::vector<uint8_t> Draw() {
        return Draw([] {});
    }
    // One more frame, drawn with the overlay its components asked for.
    std::vector<uint8_t> DrawWithFrameOverlay() {
        return Draw([this] { Frames(1); });
    }
    // Pixels whose colour differs clearly between two pictures, as a fraction of the picture.
    static float Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        size_t changed = 0;
        for (size_t i = 0; i + 3 < a.size() && i < b.size(); i += 4) {
            const int d =
                std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
            if (d > 30) ++changed;
        }
        return static_cast<float>(changed) / static_cast<float>(a.size() / 4);
    }
    // Mean brightness (0..255) of the picture.
    static float Brightness(const std::vector<uint8_t>& p) {
        double sum = 0;
        for (size_t i = 0; i + 3 < p.size(); i += 4) sum += (p[i] + p[i + 1] + p[i + 2]) / 3.0;
        return static_cast<float>(sum / static_cast<double>(p.size() / 4));
    }
    void Look(const Vec3& eye, const Vec3& target) {
        camera->transform().SetPositionAndRotation(eye, math::LookRotation(target - eye));
    }
    // A bullet from `from` toward `to`.
    void Shoot(const Vec3& from, const Vec3& to) {
        Object& o = scene().CreateObject("Bullet");
        o.transform().SetPositionAndRotation(from, math::LookRotation(to - from));
        auto* p = o.AddComponent<Projectile>();
        p->configuration.speed = 300;
        p->configuration.impactDecalSize = 0.25f;
    }
};

TEST_F(GearLookTest, BulletHolesScorchAndBloodOnAWallAndTheGround) {
    Open("town");
    ASSERT_TRUE(DecalManager::instance);
    ASSERT_TRUE(GameManager::instance && GameManager::instance->ingame);
    // A plastered wall in the open, 3 m tall, where a fight went on.
    const float x = 30, z = -40, y = Ground(x, z);
    Object& wall = scene().CreateObject("Wall");
    wall.transform().SetPosition({x, y + 1.5f, z});
    wall.transform().SetLocalScale({8, 3, 0.4f});
    wall.AddComponent<BoxCollider>();
    wall.AddComponent<MeshRenderer>()->material.color = {0.78f, 0.74f, 0.66f, 1};
    Frames(2);
    Look({x + 1.5f, y + 1.7f, z - 6.5f}, {x, y + 0.9f, z});
    Frames(2);
    const std::vector<uint8_t> clean = Draw();

    Random::Seed(7);
    const Vec3 gun{x + 1, y + 1.5f, z - 9};
    for (int i = 0; i < 45; ++i)
        Shoot(gun, {x + Random::Range(-3.5f, 3.5f), y + Random::Range(0.3f, 2.7f), z});
    for (int i = 0; i < 12; ++i)
        Shoot(gun, {x + Random::Range(-3.0f, 3.0f), y, z - Random::Range(1.0f, 4.0f)});
    DecalManager::AddDecal({x - 2.5f, y, z - 3.0f}, math::UP, 1.6f, DecalManager::DecalType::Impact);
    // Wounds near the wall: a blue soldier's and a red soldier's, pushed toward it.
    for (int i = 0; i < 8; ++i) {
        DecalManager::CreateBloodDrop({x - 1.2f, y + 1.3f, z - 1.2f}, {0, 0, 4}, 0);
        DecalManager::CreateBloodDrop({x + 1.4f, y + 1.2f, z - 1.0f}, {0.5f, 0, 4}, 1);
    }
    Frames(120);
    // Every hole on the wall's face or the ground before it.
    const auto& holes = DecalManager::instance->Mesh(DecalManager::DecalType::Impact);
    const int placed = DecalManager::instance->VertexIndex(DecalManager::DecalType::Impact) / 4;
    EXPECT_GT(placed, 40);
    for (int i = 0; i < placed; ++i)
        EXPECT_LT(math::Distance(holes.verts[size_t(4 * i)], {x, y + 1.5f, z}), 6.0f) << "hole " << i;
    EXPECT_GT(DecalManager::instance->VertexIndex(DecalManager::DecalType::BloodBlue), 0);
    EXPECT_GT(DecalManager::instance->VertexIndex(DecalManager::DecalType::BloodRed), 0);
    const std::vector<uint8_t> marked = Draw();
    Keep("decals_town", marked);
    EXPECT_GT(Changed(marked, clean), 0.01f) << "the holes and the blood hardly show";
    EXPECT_LT(Changed(marked, clean), 0.3f);
}

TEST_F(GearLookTest, SniperScopeShowsTheLensAndReticleOverTheZoomedView) {
    Open("town");
    const float x = 0, z = 0, y = Ground(x, z);
    Look({x, y + 2.0f, z}, {x + 40, y + 1.0f, z + 120});
    camera->fieldOfView = 15;  // the rifle's aimed field of view
    Frames(2);
    const std::vector<uint8_t> zoomed = Draw();
    Object& o = scene().CreateObject("Scope");
    auto* view = o.AddComponent<ScopeView>();
    const std::vector<uint8_t> scoped = Draw([&] { view->Draw(); });
    Keep("scope_sniper", scoped);
    // The corners go black, the lens keeps the view.
    const int w = window->Width(), h = window->Height();
    auto pixel = [&](const std::vector<uint8_t>& p, int px, int py) {
        const size_t i = (static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)) * 4;
        return p[i] + p[i + 1] + p[i + 2];
    };
    EXPECT_LT(pixel(scoped, 5, 5), 10);
    EXPECT_LT(pixel(scoped, w - 5, h - 5), 10);
    EXPECT_EQ(pixel(scoped, w / 2 + 40, h / 2 + 60), pixel(zoomed, w / 2 + 40, h / 2 + 60));
    EXPECT_LT(Brightness(scoped), Brightness(zoomed) * 0.8f);
    view->reticle = ScopeView::Reticle::Binoculars;
    Keep("scope_binoculars", Draw([&] { view->Draw(); }));
}

TEST_F(GearLookTest, JavelinClimbsAndDivesOntoATank) {
    Open("valley");
    Frames(50);  // the spawners make their vehicles
    Tank* tank = nullptr;
    for (const Ref<Vehicle>& v : ActorManager::instance->vehicles)
        if (auto* t = dynamic_cast<Tank*>(v.Get()); t && !tank) tank = t;
    ASSERT_TRUE(tank);
    tank->maxHealth = tank->health = 100000;  // it stays to be seen
    const Vec3 at = tank->transform().Position();
    Vec3 away = math::Normalized(Vec3(at.x, 0, at.z)) * -1.0f;
    if (math::Length(away) < 0.5f) away = {0, 0, 1};
    const Vec3 launch = Vec3(at.x, 0, at.z) + away * 300.0f +
                        Vec3(0, Ground(at.x + away.x * 300, at.z + away.z * 300) + 1.6f, 0);
    const JavelinMissile* proto =
        engine.templates.Get("projectiles/JavelinMissile")->GetComponent<JavelinMissile>();
    ASSERT_TRUE(proto);
    Object* o = Instantiate(TemplateRef{"projectiles/JavelinMissile"}, launch,
                            math::LookRotation(math::Normalized(at - launch) + Vec3(0, 0.3f, 0)));
    ASSERT_TRUE(o);
    auto* m = o->GetComponent<JavelinMissile>();
    m->target = Ref<Object>(tank->object());
    // Frames both things from the side, far enough that both are in view.
    const Vec3 side = math::Normalized(math::Cross(away, math::UP));
    auto frame = [&](const Vec3& a, const Vec3& b) {
        const Vec3 mid = (a + b) * 0.5f;
        const float span = std::max(math::Distance(a, b), 20.0f);
        Look(mid + side * span * 1.1f + Vec3(0, 2, 0), mid);
    };
    // The climb: the smoke trail rising from the launch point.
    float t0 = Time::time;
    RunUntil(t0 + 2.2f);
    ASSERT_TRUE(m->thrustEnabled);
    ASSERT_FALSE(m->diving);
    {
        const Vec3 p = o->transform().Position();
        Look(p + side * 14.0f - away * 6.0f - Vec3(0, 4, 0), p - Vec3(0, 3, 0));
    }
    Frames(1);
    Keep("javelin_climb", Draw());
    // The dive: the missile coming down on the tank from above.
    while (!m->diving && Time::time < t0 + 12) Frames(1);
    ASSERT_TRUE(m->diving);
    while (!m->exploded && o->transform().Position().y > at.y + 22 && Time::time < t0 + 14) Frames(1);
    ASSERT_FALSE(m->exploded);
    frame(at, o->transform().Position());
    Frames(1);
    Keep("javelin_dive", Draw());
    while (!m->exploded && Time::time < t0 + 14) Frames(1);
    EXPECT_TRUE(m->exploded);
    EXPECT_LT(math::Distance(o->transform().Position(), at), 5.0f) << "it struck the tank";
    Frames(6);
    Keep("javelin_strike", Draw());
}

TEST_F(GearLookTest, BinocularsReadTheRangeOfWhatTheyLookAt) {
    Open("town");
    const float y = Ground(0, 0);
    Object& o = scene().CreateObject("Binoculars");
    Object& muzzle = scene().CreateObject("Muzzle", &o);
    Object& scope = scene().CreateObject("Scope", &o);
    scope.AddComponent<ScopeView>()->reticle = ScopeView::Reticle::Binoculars;
    auto* b = o.AddComponent<Binoculars>();
    b->configuration.muzzle = Ref<Object>(muzzle);
    b->scope = Ref<Object>(scope);
    b->userIsPlayer = true;  // the player's copy shows its view
    const Vec3 eye{0, y + 2.0f, 0}, target{40, y + 1.0f, 120};
    o.transform().SetPositionAndRotation(eye, math::LookRotation(target - eye));
    Look(eye, target);
    camera->fieldOfView = 12;
    b->SetAiming(true);
    RunUntil(Time::time + 0.7f);
    ASSERT_TRUE(b->showingScope);
    EXPECT_GT(b->lastRangeReading, 0);
    const std::vector<uint8_t> view = DrawWithFrameOverlay();
    Keep("binoculars_range", view);
    EXPECT_LT(Brightness(view), 200);
}

TEST_F(GearLookTest, NightVisionOnAValleyNight) {
    Open("valley");
    ASSERT_TRUE(TimeOfDay::instance);
    TimeOfDay::instance->ApplyNight();
    const float x = 40, z = 40, y = Ground(x, z);
    Look({x, y + 6, z}, {x + 60, y, z + 100});
    Frames(2);
    const std::vector<uint8_t> night = Draw();
    Keep("night", night);
    Object& o = scene().CreateObject("Goggles");
    auto* nv = o.AddComponent<NightVision>();
    nv->userIsPlayer = true;
    nv->overlayShown = true;
    nv->enabled = true;
    TimeOfDay::ApplyNightvision();
    camera->filmGrain = FpsActorController::NOISE_GRAIN;
    RunUntil(Time::time + 0.6f);
    const std::vector<uint8_t> green = DrawWithFrameOverlay();
    Keep("night_vision", green);
    EXPECT_GT(Brightness(green), Brightness(night) * 1.3f) << "the goggles brighten the night";
    double g = 0, r = 0;
    for (size_t i = 0; i + 3 < green.size(); i += 4) {
        r += green[i];
        g += green[i + 1];
    }
    EXPECT_GT(g, r * 1.3) << "and tint it green";
}

TEST_F(GearLookTest, SpectatorChosenInsteadOfRespawningFliesOverTheBattle) {
    Open("town");
    Frames(60);
    HoldKey(Key::S);
    Input::BeginFrame();
    GameManager::instance->OpenPlayerLoadout();
    HoldKey(Key::S, false);
    ASSERT_TRUE(GameManager::instance->spectating);
    auto* spectator = scene().FindObjectOfType<OnlookerCamera>();
    ASSERT_TRUE(spectator);
    camera->object().SetActive(false);
    const Vec3 start = spectator->transform().Position();
    HoldKey(Key::W);
    InputFrames(60);
    HoldKey(Key::W, false);
    InputFrames(1);
    // 20 m/s once the axis has ramped up.
    const float flown = math::Distance(spectator->transform().Position(), start);
    EXPECT_GT(flown, 14.0f);
    EXPECT_LT(flown, 20.5f);
    Keep("spectator", Draw());
}
}  // namespace
