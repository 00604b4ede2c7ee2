#pragma once
// Soldiers with weapons made in code: a rifle-like template with a muzzle and
// a projectile template, registered under names the catalogue can point at.
#include "MatchFixture.h"
#include "platform/physics/BoxCollider.h"
#include "weapons/Projectile.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponManager.h"

class WeaponFixture : public MatchFixture {
protected:
    WeaponFixture() {
        auto bullet = std::make_unique<Prototype>();
        bullet->Create("Bullet").AddComponent<Projectile>()->configuration.speed = 400.0f;
        engine.templates.Add("TestBullet", std::move(bullet));
    }

    // A weapon template named `name` of kind W with the given configuration;
    // the template's component, for a test to set W's own fields on.
    template <class W = Weapon>
    W* AddWeaponTemplate(const std::string& name, Weapon::Configuration config) {
        auto proto = std::make_unique<Prototype>();
        Object& root = proto->Create(name);
        auto* w = root.AddComponent<W>();
        Object& muzzle = proto->Create("Muzzle", &root);
        muzzle.transform().SetLocalPosition({0, 0, 0.8f});
        config.muzzle = Ref<Object>(muzzle);
        if (!config.projectileTemplate.IsSet()) config.projectileTemplate = TemplateRef{"TestBullet"};
        w->configuration = config;
        engine.templates.Add(name, std::move(proto));
        return w;
    }
    static WeaponManager::WeaponEntry Entry(const std::string& name, const std::string& templateName) {
        WeaponManager::WeaponEntry e;
        e.name = name;
        e.weaponTemplate = TemplateRef{templateName};
        return e;
    }
    // A soldier holding `templateName` in its primary slot, drawn and ready.
    // A bot's copy (`ai`) has no animations: timed shortcuts instead of the player's.
    Actor* ArmedSoldier(const std::string& templateName, int team = 0, const Vec3& at = {0, 0, 0},
                        bool ai = false) {
        Actor* a = AddSoldier(team, at, false);
        a->aiControlled = ai;
        BrainOf(a)->loadout.primary = Entry(templateName, templateName);
        a->SpawnAt(at);
        Weapon* w = a->activeWeapon.Get();
        if (w) RunUntil(Time::time + w->configuration.unholsterTime + 0.05f);
        return a;
    }
    // A static box of `size` at `at` on `layer`.
    Object& Box(const char* name, const Vec3& at, const Vec3& size, int layer = 0) {
        Object& o = scene().CreateObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition(at);
        o.AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    int Projectiles() { return static_cast<int>(scene().FindObjectsOfType<Projectile>().size()); }
};
