#pragma once
// The game's vehicle templates on a tiny level made in code: flat ground (its
// top at y = 0, or a still pond when asked), the managers, and soldiers with
// the real body steered by ScriptedBrains, so seats, weapons and ramming meet
// real hit colliders.
#include "MatchFixture.h"
#include "ScriptedBody.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "vehicles/Seat.h"
#include "vehicles/Vehicle.h"
#include "vehicles/WaterLevel.h"

class VehicleFixture : public MatchFixture {
protected:
    static constexpr const char* BODY = "TestVehicleBody";

    VehicleFixture() {
        WaterLevel::height = -100.0f;  // dry unless a test floods it
        SkinnedMeshRenderer::skinWithoutRenderer = true;
        std::string error;
        if (!AddScriptedBodyTemplate(engine, BODY, error)) ADD_FAILURE() << error;
        MakeManagers();
        StartMatch();
        // Watched, so bodies run full updates (their bones where the animation puts them).
        Object& eye = scene().CreateObject("Camera");
        eye.transform().SetPositionAndRotation({0, 5, -25}, math::IDENTITY);
        auto* c = eye.AddComponent<Camera>();
        c->mainCamera = true;
        c->fieldOfView = 60.0f;
    }
    ~VehicleFixture() override {
        WaterLevel::height = 0.0f;
        SkinnedMeshRenderer::skinWithoutRenderer = false;
    }

    // Flat level ground (layer 0) with its top at `top`.
    void MakeGround(float top = 0.0f) {
        // Tiles of 100 m: casts against one huge box lose a few centimetres.
        for (int x = -3; x <= 3; ++x)
            for (int z = -3; z <= 3; ++z) AddBlock({100.0f * x, top - 1.0f, 100.0f * z}, {100, 2, 100});
    }
    void AddBlock(const Vec3& center, const Vec3& size) {
        Object& o = scene().CreateObject("Block");
        o.transform().SetPosition(center);
        o.AddComponent<BoxCollider>()->SetSize(size);
    }

    // A vehicle of the game's template `name` ("vehicles/Jeep") at `at`, facing +z.
    template <class T = Vehicle>
    T* AddVehicle(const std::string& name, const Vec3& at, float yaw = 0.0f) {
        Object* o = Instantiate(TemplateRef{name}, at, math::Euler(0, yaw, 0));
        if (!o) {
            ADD_FAILURE() << engine.templates.Error();
            return nullptr;
        }
        return o->GetComponent<T>();
    }

    // A plain vehicle made in code: a 2 × 1 × 4 m box body on layer 12 (resting
    // on the ground when `at` is on it) with `seatCount` seats, the first the
    // driver's, the others passengers'; none enclosed unless a test says so.
    Vehicle* AddBoxVehicle(const Vec3& at, int seatCount = 2) {
        Object& root = scene().CreateObject("BoxVehicle");
        root.SetLayer(Vehicle::LAYER);
        root.transform().SetPosition(at);
        root.AddComponent<Rigidbody>()->mass = 1000.0f;
        Object& shape = scene().CreateObject("Shape", &root);
        shape.SetLayer(Vehicle::LAYER);
        shape.transform().SetLocalPosition({0, 0.5f, 0});
        shape.AddComponent<BoxCollider>()->SetSize({2, 1, 4});
        std::vector<Ref<Seat>> seats;
        for (int i = 0; i < seatCount; ++i) {
            Object& o = scene().CreateObject("Seat" + std::to_string(i), &root);
            o.SetLayer(Seat::LAYER);
            o.transform().SetLocalPosition({i % 2 ? 0.4f : -0.4f, 1.0f, 0.5f - 1.0f * (i / 2)});
            o.AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
            auto* seat = o.AddComponent<Seat>();
            seat->type = i == 0 ? Seat::SeatType::Driver : Seat::SeatType::Passenger;
            seat->exitOffset = {i % 2 ? 2.0f : -2.0f, -1.0f, 0.0f};
            seats.emplace_back(seat);
        }
        // Added last: it wakes with its seats authored, as a template's would.
        auto* v = root.AddComponent<Vehicle>();
        v->seats = seats;
        return v;
    }

    // A soldier with the real body, steered by a ScriptedBrain, alive at `at`.
    Actor* AddBody(int team, const Vec3& at, bool alive = true) {
        Object& o = scene().Instantiate(*engine.templates.Get(BODY));
        auto* a = o.GetComponent<Actor>();
        a->aiControlled = true;
        a->SetTeam(team);
        Frames(1);
        if (alive) a->SpawnAt(at);
        return a;
    }
    static ScriptedBrain* Brain(Actor* a) { return dynamic_cast<ScriptedBrain*>(a->controller.Get()); }

    // Runs `seconds` of game time in frames of `dt`.
    void Run(float seconds, float dt = 1.0f / 60.0f) {
        const int n = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
    static float Speed(Vehicle* v) { return math::Length(v->Velocity()); }
};
