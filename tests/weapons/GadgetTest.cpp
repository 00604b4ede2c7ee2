/*
 * Tests binoculars and night vision in a soldier's hands, along with the spectator camera and the
 * weapon photographer. The fixture sets up the managers, starts the match and registers the
 * templates that soldiers are later armed from. Marks are followed from Fire to the marker object,
 * the logged event and the state of the squads. Night vision is judged by the shared render
 * settings it changes and must put back. Times run on the simulated clock, 60 frames to the
 * second.
 */
#include <algorithm>
#include <filesystem>

#include "TempFolder.h"
#include "WeaponFixture.h"
#include "ai/Squad.h"
#include "environment/TimeOfDay.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "player/OnlookerCamera.h"
#include "weapons/BinocsAlert.h"
#include "weapons/Binoculars.h"
#include "weapons/NightVision.h"
#include "weapons/WeaponPhotoShoot.h"

namespace {
class GadgetTest : public WeaponFixture {
protected:
    GadgetTest() {
        MakeManagers();
        StartMatch();
        auto marker = std::make_unique<Prototype>();
        marker->Create("Marker").AddComponent<BinocsAlert>();
        engine.templates.Add("TestMarker", std::move(marker));
        Weapon::Configuration c;
        // Ammo never limits a mark, so the 1.5 s cool-down is what can hold back a second one. The
        // goggles share these settings yet are toggled 0.55 s apart below, so their wait is a
        // separate one.
        c.ammo = Weapon::BOTTOMLESS_MAGAZINE;
        c.spareAmmo = Weapon::NO_SPARE_AMMO;
        c.cooldown = 1.5f;
        c.unholsterTime = 0.2f;
        c.loud = false;
        AddWeaponTemplate<Binoculars>("Binoculars", c)->effectTemplate = TemplateRef{"TestMarker"};
        AddWeaponTemplate<NightVision>("Goggles", c);
    }
    // A squad of `n` bots of `team` standing around `at`.
    std::shared_ptr<Squad> SquadAt(int team, const Vec3& at, int n = 2) {
        std::vector<AiActorController*> brains;
        for (int i = 0; i < n; ++i) {
            Object& o = scene().Instantiate(*engine.templates.Get("TestBot"));
            auto* a = o.GetComponent<Actor>();
            a->SetTeam(team);
            Frames(1);
            a->SpawnAt(at + Vec3(static_cast<float>(i), 0, 0));
            brains.push_back(dynamic_cast<AiActorController*>(a->controller.Get()));
        }
        return Squad::Create(brains, 0);
    }
    int Markers() { return static_cast<int>(scene().FindObjectsOfType<BinocsAlert>().size()); }
    // The player's binoculars at the origin, looking along +z.
    Binoculars* Glasses() {
        Actor* a = ArmedSoldier("Binoculars");
        auto* b = dynamic_cast<Binoculars*>(a->activeWeapon.Get());
        b->transform().SetPositionAndRotation({0, 1.6f, 0}, math::IDENTITY);
        return b;
    }
};

TEST_F(GadgetTest, AMarkSendsTheNearestFriendlyInfantrySquadToDigInThere) {
    Box("Wall", {0, 2, 60}, {40, 4, 1});  // the mark lands on it, 59.5 m ahead
    // Nearest is measured from the mark, not from the player: `far` is 10 m from the player but
    // about 50 m from the mark, `near` about 22 m from it. The riding and enemy squads are closer
    // still, at about 5 m and 3 m, so distance alone would pick the wrong one.
    auto far = SquadAt(0, {0, 0, 10});
    auto near = SquadAt(0, {10, 0, 40});
    auto riding = SquadAt(0, {0, 0, 55});
    auto enemy = SquadAt(1, {2, 0, 57});
    Object& truck = scene().CreateObject("Truck");
    riding->squadVehicle = Ref<Vehicle>(truck.AddComponent<Vehicle>());
    Binoculars* b = Glasses();
    Frames(1);
    b->Fire({0, 0, 1}, true);
    EXPECT_EQ(Markers(), 1);
    EXPECT_EQ(near->state, Squad::State::DigIn);
    EXPECT_EQ(far->state, Squad::State::Stationary);
    EXPECT_EQ(riding->state, Squad::State::Stationary) << "a squad in a vehicle is not sent";
    EXPECT_EQ(enemy->state, Squad::State::Stationary);
    auto marks = Events("mark");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(marks[0]["pos"][2].get<double>(), 59.5, 0.01);
    // A second mark inside the cool-down is ignored.
    Frames(30);
    b->Fire({0, 0, 1}, true);
    EXPECT_EQ(Events("mark").size(), 1u);
    // The marker fades and goes after 1.3 s.
    RunUntil(Time::time + 1.0f);
    // 1.5 s after the first mark. A marker from the second try would be 1.0 s old and still here,
    // so this also shows that none was made.
    EXPECT_EQ(Markers(), 0);
}

TEST_F(GadgetTest, AMarkWithNobodyToSendStillLeavesItsMarkerAndTheSkyMarksNothing) {
    Box("Wall", {0, 2, 60}, {40, 4, 1});
    auto riding = SquadAt(0, {0, 0, 30});
    riding->squadVehicle = Ref<Vehicle>(scene().CreateObject("Truck").AddComponent<Vehicle>());
    Binoculars* b = Glasses();
    b->transform().SetRotation(math::LookRotation({0, 1, 0.2f}));  // the sky
    Frames(1);
    // The direction passed in still points at the wall, yet nothing is marked: the ray follows the
    // binoculars' own rotation.
    b->Fire({0, 0, 1}, true);
    EXPECT_EQ(Markers(), 0);
    b->transform().SetRotation(math::IDENTITY);
    Frames(1);
    // One frame after the try at the sky, so a try that hits nothing must not start the cool-down.
    b->Fire({0, 0, 1}, true);
    EXPECT_EQ(Markers(), 1);
    EXPECT_EQ(riding->state, Squad::State::Stationary);
    EXPECT_EQ(Events("mark")[0]["ordered"].get<int>(), 0);
}

TEST_F(GadgetTest, RangefinderReadsTheNearestMetreEveryThirdOfASecond) {
    struct Case {
        float distance;
        int reading;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {3.49f, 3}, {120.6f, 121}, {2000.0f, 999}};
    // Halves go to the even neighbour: 2.5 reads 2 and 3.5 reads 4. The cap of 999 is applied
    // here, before the call.
    for (const Case& c : cases) EXPECT_EQ(Binoculars::RangeReading(std::min(c.distance, 999.0f)), c.reading);
    Object& wall = Box("Wall", {0, 2, 41.5f}, {40, 4, 1});  // face 40.2 m from the muzzle at z 0.8
    Binoculars* b = Glasses();
    BrainOf(b->user.Get())->aim = true;
    b->transform().SetPositionAndRotation({0, 1.6f, 0}, math::IDENTITY);
    RunUntil(Time::time + 0.35f);
    ASSERT_TRUE(b->showingScope);
    EXPECT_EQ(b->lastRangeReading, 40);
    EXPECT_EQ(b->rangeText, "40");
    wall.SetActive(false);
    RunUntil(Time::time + 0.35f);
    EXPECT_EQ(b->lastRangeReading, 999);
}

TEST_F(GadgetTest, NightVisionTogglesAtMostEveryHalfSecondAndDroppingItRestoresTheView) {
    Object& sky = scene().CreateObject("TimeOfDay");
    sky.AddComponent<TimeOfDay>();
    Frames(1);
    const Rgba normal = RenderSettings::Active().ambientSkyColor;
    Actor* a = AddSoldier(0, {0, 0, 0}, false);
    // Set before SpawnAt, after which the gear is found in weapon slot 2.
    BrainOf(a)->loadout.gear1 = Entry("Goggles", "Goggles");
    a->SpawnAt({0, 0, 0});
    auto* nv = dynamic_cast<NightVision*>(a->weapons[2].Get());
    ASSERT_TRUE(nv);
    EXPECT_TRUE(nv->object().ActiveSelf()) << "toggleable gear stays on the soldier";
    a->SwitchWeapon(2);
    EXPECT_TRUE(nv->enabled);
    EXPECT_NE(RenderSettings::Active().ambientSkyColor, normal);
    EXPECT_NEAR(nv->BlackOverlayAlpha(), 1.0f, 1e-4f);
    Frames(6);
    a->SwitchWeapon(2);  // 0.1 s later: ignored
    EXPECT_TRUE(nv->enabled);
    RunUntil(Time::time + 0.45f);
    EXPECT_EQ(nv->BlackOverlayAlpha(), 0.0f);
    // 0.55 s after switching on but 0.45 s after the ignored press, so an ignored press must not
    // restart the half-second wait.
    a->SwitchWeapon(2);
    EXPECT_FALSE(nv->enabled);
    EXPECT_EQ(RenderSettings::Active().ambientSkyColor, normal);
    RunUntil(Time::time + 0.6f);
    a->SwitchWeapon(2);
    ASSERT_TRUE(nv->enabled);
    // Dropped while switched on, so the drop itself has to put the normal light back.
    a->DropWeapon(nv);
    Frames(1);
    EXPECT_EQ(RenderSettings::Active().ambientSkyColor, normal);
}

TEST_F(GadgetTest, SpectatorFliesAtTheSpeedOfTheKeysHeld) {
    Object& o = scene().CreateObject("Spectator");
    auto* spectator = o.AddComponent<OnlookerCamera>();
    Frames(1);
    // Control wins over shift: both together give 5, as control alone does. Two notches give 1.3 *
    // 1.3 = 1.69 times the base speed of 20.
    struct Case {
        bool control, shift;
        int wheel;  // notches up
        float speed;
    } cases[] = {
        {false, false, 0, 20}, {false, true, 0, 80},          {true, false, 0, 5},
        {true, true, 0, 5},    {false, false, 2, 20 * 1.69f},
    };
    for (const Case& c : cases) {
        spectator->speedMultiplier = 1;
        for (int i = 0; i < c.wheel; ++i) {
            Input::AddScroll({0, 1});
            Input::BeginFrame();
            Frames(1);
        }
        Input::SetKey(Key::LeftControl, c.control);
        Input::SetKey(Key::LeftShift, c.shift);
        Input::BeginFrame();
        EXPECT_NEAR(spectator->Speed(), c.speed, 1e-3f);
        // Input is shared state; a key left down would carry over into later tests.
        Input::SetKey(Key::LeftControl, false);
        Input::SetKey(Key::LeftShift, false);
    }
}
}  // namespace

namespace {
TEST_F(GadgetTest, WeaponPhotoPutsTheWeaponAtTheOriginInTheFlatMaterialAndFramesItsLength) {
    Object& rig = scene().CreateObject("PhotoRig");
    rig.AddComponent<Camera>();
    auto* photo = rig.AddComponent<WeaponPhotoShoot>();
    photo->material.color = {0.2f, 0.9f, 0.2f, 1};
    TempFolder folder("weapon-photo");
    photo->outputPath = folder / "weapon_render.png";
    Frames(1);
    // The first frame ran with no weapon in the scene, which must end in a message and not a
    // failure.
    EXPECT_TRUE(std::any_of(Log::Captured().begin(), Log::Captured().end(), [](const auto& l) {
        return l.second.find("No weapon target") != std::string::npos;
    }));
    struct Case {
        float sizeMultiplier;
        // For 0.9 this is 0.6 + 0.6 * 0.5 + 0.1 = 1.0, so a smaller multiplier widens the view and
        // makes the weapon smaller in the picture.
        float orthographicSize;  // e + e (5 - 5 m) + 0.1 with e = 0.6, half the weapon's length
    } cases[] = {{1.0f, 0.7f}, {0.9f, 1.0f}};
    for (const Case& c : cases) {
        Object& gun = scene().CreateObject("Gun");
        gun.transform().SetPosition({5, 5, 5});
        gun.AddComponent<Weapon>();
        Object& body = scene().CreateObject("Body", &gun);
        // The body's middle is 0.2 m ahead of the gun's origin, which tells centring on the
        // visible shape from centring on the object.
        body.transform().SetLocalPosition({0, 0.1f, 0.2f});
        body.transform().SetLocalScale({0.1f, 0.2f, 1.2f});
        auto* r = body.AddComponent<MeshRenderer>();
        photo->sizeMultiplier = c.sizeMultiplier;
        // Shoot is given no target and takes the weapon it finds in the scene, so the gun has to
        // be destroyed before the next case.
        photo->Shoot();
        EXPECT_EQ(gun.transform().Position(), Vec3(0.0f));
        EXPECT_EQ(r->material.color, photo->material.color);
        EXPECT_NEAR(photo->orthographicSize, c.orthographicSize, 1e-4f);
        const Vec3 eye = rig.transform().Position();
        EXPECT_NEAR(eye.x, -10, 1e-4f);
        EXPECT_NEAR(eye.z, 0.2f, 1e-3f) << "centred on the weapon's length";
        EXPECT_TRUE(rig.GetComponent<Camera>()->orthographic);
        Destroy(gun);
        Frames(1);
    }
    // The icons' way: a short box fitted into a wide picture by its height, from
    // the way it is looked at, on a stage away from the origin.
    Object& pack = scene().CreateObject("Pack");
    auto* box = scene().CreateObject("Box", &pack).AddComponent<MeshRenderer>();
    box->transform().SetLocalScale({0.3f, 0.4f, 0.2f});
    photo->fitMargin = 1.2f;
    photo->stage = {0, -100, 0};
    photo->viewDirection = {0, 0, 1};  // at its front: 0.3 wide, 0.4 tall
    ASSERT_TRUE(photo->Photograph(pack, RenderTexture::Create(200, 100)));
    EXPECT_EQ(pack.transform().Position(), Vec3(0, -100, 0));
    // The picture is twice as wide as tall, so the width needs a half-height of just 0.15 / 2 =
    // 0.075 m against 0.2 m for the height. The larger one rules and gives 0.24 m with the margin.
    EXPECT_NEAR(photo->orthographicSize, 1.2f * 0.2f, 1e-4f) << "half the height, with the margin";
    EXPECT_NEAR(rig.GetComponent<Camera>()->aspect, 2.0f, 1e-5f);
    EXPECT_LT(rig.transform().Position().z, -10.0f) << "in front of it, looking at it";
    EXPECT_NEAR(rig.transform().Position().y, -100.0f, 1e-3f);
    EXPECT_EQ(box->material.color, photo->material.color);
}
}  // namespace
