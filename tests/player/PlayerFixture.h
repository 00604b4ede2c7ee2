#pragma once
// The game's real player template (brain, motor, capsule, cameras, view rig,
// soldier body) on flat ground in a tiny match, with a loadout of the real
// assault rifle and pistol, driven by input set from the test.
#include "MatchFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/settings/SettingsStore.h"
#include "player/FirstPersonMotor.h"
#include "player/FpsActorController.h"
#include "player/PlayerFpParent.h"
#include "ui/LoadoutUi.h"
#include "ui/OptionsUi.h"
#include "vehicles/WaterLevel.h"
#include "weapons/Weapon.h"

class PlayerFixture : public MatchFixture {
protected:
    PlayerFixture() {
        WaterLevel::height = -100.0f;
        SkinnedMeshRenderer::skinWithoutRenderer = true;
        Input::SetHasPlayer(true);
        MakeManagers();
        AddBlock({0, -1, 0}, {400, 2, 400});
        loadout = scene().Find("HUD")->AddComponent<LoadoutUi>();
        Object& o = scene().Instantiate(*engine.templates.Get("Player"));
        brain = o.GetComponent<FpsActorController>();
        motor = o.GetComponent<FirstPersonMotor>();
        actor = brain->actor.Get();
        rig = brain->fpParent.Get();
        Frames(1);  // the loadout screen reads the stored loadout before its first frame
        loadout->loadout.primary = Entry("突击步枪", "weapons/AssaultRifle");
        loadout->loadout.secondary = Entry("手枪", "weapons/Pistol");
    }
    ~PlayerFixture() override {
        for (const char* key : {"toggle aim", "toggle crouch"}) SettingsStore::Current().SetInt(key, 0);
        OptionsUi::Invalidate();
        Time::timeScale = 1;
        Time::fixedDeltaTime = 1.0f / 60.0f;
        WaterLevel::height = 0.0f;
        SkinnedMeshRenderer::skinWithoutRenderer = false;
        Input::SetHasPlayer(false);
    }

    static WeaponEntry Entry(const char* name, const char* templateName) {
        WeaponEntry e;
        e.name = name;
        e.weaponTemplate = TemplateRef{templateName};
        return e;
    }
    // A static box of level geometry (layer 0).
    Object& AddBlock(const Vec3& center, const Vec3& size) {
        Object& o = scene().CreateObject("Block");
        o.transform().SetPosition(center);
        o.AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    // Alive at `at` with the rifle drawn and ready.
    void Spawn(const Vec3& at = {0, 0, 0}) {
        actor->SpawnAt(at);
        InputFrames(90);
    }
    static void SetOption(const char* key, int value) {
        SettingsStore::Current().SetInt(key, value);
        OptionsUi::Invalidate();
    }

    FpsActorController* brain = nullptr;
    FirstPersonMotor* motor = nullptr;
    Actor* actor = nullptr;
    PlayerFpParent* rig = nullptr;
    LoadoutUi* loadout = nullptr;
};
