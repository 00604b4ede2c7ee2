#pragma once
// Soldiers with the game's real body (the "soldier/Body" template: skeleton,
// animator, hit colliders, ragdoll, skinned meshes) steered by a ScriptedBrain,
// on the match fixture's flat ground, watched by a camera so they run full
// updates unless a test moves it.
#include "MatchFixture.h"
#include "ScriptedBody.h"
#include "TestCamera.h"
#include "platform/animation/Animator.h"
#include "platform/animation/HumanBone.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "vehicles/WaterLevel.h"

#include "weapons/Weapon.h"

class ActorFixture : public MatchFixture {
protected:
    static constexpr const char* BODY = "TestBody";

    ActorFixture() {
        WaterLevel::height = -100.0f;  // dry unless a test floods it
        SkinnedMeshRenderer::skinWithoutRenderer = true;
        std::string error;
        if (!AddScriptedBodyTemplate(engine, BODY, error)) {
            ADD_FAILURE() << error;
            return;
        }
        MakeManagers();
        MakeGround();
        camera = test_camera::Make(scene(), {0, 3, -15}, math::IDENTITY);
    }
    ~ActorFixture() override {
        WaterLevel::height = 0.0f;
        SkinnedMeshRenderer::skinWithoutRenderer = false;
    }

    // A body at `at`, alive unless asked. `bot` makes the body take the bots'
    // paths (low quality, no HUD) though a test script steers it.
    Actor* AddBody(int team, const Vec3& at, bool bot = true, bool alive = true) {
        Object& o = scene().Instantiate(*engine.templates.Get(BODY));
        auto* a = o.GetComponent<Actor>();
        a->aiControlled = bot;
        Brain(a)->projectToGround = true;
        a->SetTeam(team);
        Frames(1);
        if (alive) a->SpawnAt(at);
        return a;
    }
    static ScriptedBrain* Brain(Actor* a) { return dynamic_cast<ScriptedBrain*>(a->controller.Get()); }
    static Animator* AnimatorOf(Actor* a) { return a->animator.Get(); }
    static Transform* Bone(Actor* a, HumanBone b) { return a->animator->GetBoneTransform(b); }
    static float Yaw(Actor* a) {
        Vec3 f = a->transform().Forward();
        return std::atan2(f.x, f.z) * math::RAD2DEG;
    }
    static Vec3 Direction(float yawDegrees) {
        return {std::sin(yawDegrees * math::DEG2RAD), 0, std::cos(yawDegrees * math::DEG2RAD)};
    }

    // Flat level ground (layer 0) with its top at y = 0.
    void MakeGround() { AddBlock({0, -1, 0}, {400, 2, 400}); }
    // A static box of level geometry (layer 0) whose top is at `top`.
    void AddBlock(const Vec3& center, const Vec3& size) {
        Object& o = scene().CreateObject("Block");
        o.transform().SetPosition(center);
        o.AddComponent<BoxCollider>()->SetSize(size);
    }

    // A weapon template whose shots do not matter; `name` also names its entry.
    void AddRifleTemplate(const std::string& name) {
        auto proto = std::make_unique<Prototype>();
        Object& root = proto->Create(name);
        auto* w = root.AddComponent<Weapon>();
        w->configuration.unholsterTime = 0.1f;
        w->configuration.loud = false;
        Object& model = proto->Create("Model", &root);
        model.AddComponent<MeshRenderer>();
        w->thirdPersonTransform = Ref<Object>(model);  // what a bot's copy keeps
        engine.templates.Add(name, std::move(proto));
    }
    static WeaponManager::WeaponEntry Entry(const std::string& name) {
        WeaponManager::WeaponEntry e;
        e.name = name;
        e.weaponTemplate = TemplateRef{name};
        return e;
    }

    Camera* camera = nullptr;
};
