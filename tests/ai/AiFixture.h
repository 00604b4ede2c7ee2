#pragma once
// Bots on tiny scenes made in code: a flat ground slab (level layer, so it
// blocks sight and carries the navigation mesh), bot soldiers with a hit box
// and an eye, guns built to order, the real weapon catalogue when a test wants
// the bots' own loadouts, and an in-memory settings store for the difficulty.
#include <filesystem>

#include "MatchFixture.h"
#include "TempFolder.h"
#include "actors/Hitbox.h"
#include "ai/AiActorController.h"
#include "ai/AiParameters.h"
#include "ai/Squad.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/RenderSettings.h"
#include "platform/settings/SettingsStore.h"
#include "ui/OptionsUi.h"
#include "weapons/Projectile.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponManager.h"

class AiFixture : public MatchFixture {
protected:
    AiFixture() {
        NavMesh::SetCacheFolder(cacheFolder.path().string());
        SettingsStore::SetCurrent(&settings);
        OptionsUi::Invalidate();
        RenderSettings::Active().fog = false;

        auto bot = BotPrototype("AiBot");
        Object& root = bot->Root();
        auto* actor = root.GetComponent<Actor>();
        Object& box = bot->Create("Hitbox", &root);
        box.SetLayer(Hitbox::LAYER);
        box.transform().SetLocalPosition({0, 0.9f, 0});
        box.AddComponent<BoxCollider>()->SetSize({0.6f, 1.8f, 0.6f});
        box.AddComponent<Hitbox>()->parent = Ref<Hurtable>(actor);
        bot->Create("Eye", &root).transform().SetLocalPosition({0, 1.6f, 0});
        engine.templates.Add("AiBot", std::move(bot));

        Bullet("AiBullet", 400.0f, 30.0f);
    }
    ~AiFixture() override {
        engine.scenes.DestroyAll();
        SettingsStore::SetCurrent(nullptr);
        OptionsUi::Invalidate();
        NavMesh::SetCacheFolder("");
    }

    void SetDifficulty(int difficulty) {
        settings.SetInt("difficulty", difficulty);
        OptionsUi::Invalidate();
    }

    Object& Box(const Vec3& center, const Vec3& size, const char* name = "Box", int layer = 0) {
        Object& o = scene().CreateObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition(center);
        o.AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    // A square slab of `size` m with its top at y = 0.
    void Ground(float size = 160.0f) { Box({0, -0.5f, 0}, {size, 1, size}, "Ground"); }

    // The game's own weapon catalogue, so bots draw their real loadouts.
    void Catalogue() {
        const Object* managers = engine.templates.Get(TemplateRef{"_Managers"});
        ASSERT_TRUE(managers);
        auto* wm = scene().CreateObject("Catalogue").AddComponent<WeaponManager>();
        wm->weapons = managers->GetComponent<WeaponManager>()->weapons;
    }

    // A projectile template: a plain bullet of this speed and damage.
    void Bullet(const char* name, float speed, float damage) {
        auto bullet = std::make_unique<Prototype>();
        auto* p = bullet->Create(name).AddComponent<Projectile>();
        p->configuration.speed = speed;
        p->configuration.damage = damage;
        p->configuration.balanceDamage = 0.0f;
        engine.templates.Add(name, std::move(bullet));
    }

    // A gun template firing AiBullet (unless the configuration names another projectile).
    void Gun(const std::string& name, Weapon::Configuration config) {
        auto proto = std::make_unique<Prototype>();
        Object& root = proto->Create(name);
        auto* w = root.AddComponent<Weapon>();
        Object& muzzle = proto->Create("Muzzle", &root);
        muzzle.transform().SetLocalPosition({0, 0, 0.5f});
        config.muzzle = Ref<Object>(muzzle);
        config.loud = false;
        if (!config.projectileTemplate.IsSet()) config.projectileTemplate = TemplateRef{"AiBullet"};
        w->configuration = config;
        engine.templates.Add(name, std::move(proto));
    }
    static Weapon::Configuration GunConfig(Weapon::Effectiveness infantry, Weapon::Effectiveness group,
                                           float range) {
        Weapon::Configuration c;
        c.effInfantry = infantry;
        c.effInfantryGroup = group;
        c.effectiveRange = range;
        c.ammo = 30;
        c.spareAmmo = 90;
        c.unholsterTime = 0.1f;
        c.cooldown = 0.1f;
        return c;
    }
    // Puts the gun template `name` into `slot` of a living bot.
    Weapon* Arm(Actor* a, int slot, const std::string& name) {
        WeaponManager::WeaponEntry e;
        e.name = name;
        e.weaponTemplate = TemplateRef{name};
        a->SpawnWeapon(e, slot);
        return a->weapons[static_cast<size_t>(slot)].Get();
    }
    // Draws the weapon in `slot` and waits until it is ready.
    void Draw(Actor* a, int slot) {
        a->SwitchWeapon(slot);
        if (Weapon* w = a->activeWeapon.Get()) RunUntil(Time::time + w->configuration.unholsterTime + 0.05f);
    }

    // A bot of `team`, registered, and (when `alive`) spawned at `at` facing `facing`.
    Actor* Bot(int team, const Vec3& at, bool alive = true, const Vec3& facing = {0, 0, 1}) {
        Object& o = scene().Instantiate(*engine.templates.Get("AiBot"));
        o.transform().SetRotation(math::LookRotation(facing));
        auto* a = o.GetComponent<Actor>();
        a->SetTeam(team);
        Frames(1);
        if (alive) a->SpawnAt(at);
        return a;
    }
    static AiActorController* Brain(Actor* a) {
        return dynamic_cast<AiActorController*>(a->controller.Get());
    }

    TempFolder cacheFolder{"ai"};
    SettingsStore settings;
};
