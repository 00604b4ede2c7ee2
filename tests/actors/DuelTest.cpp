// Two soldiers with the game's body and weapons shoot it out, one weapon class
// at a time: every class must be able to kill, and the log must say who did.
#include "ActorFixture.h"

namespace {
class DuelTest : public ActorFixture {
protected:
    static WeaponManager::WeaponEntry Entry(const std::string& templateName) {
        WeaponManager::WeaponEntry e;
        e.name = templateName;
        e.weaponTemplate = TemplateRef{templateName};
        return e;
    }
    // The loadout has to be in place before SpawnAt, which hands out the weapons. The duel relies
    // on activeWeapon being set as soon as this returns, before any frame has run.
    Actor* Armed(int team, const Vec3& at, const std::string& weapon) {
        Actor* a = AddBody(team, at, true, false);
        Brain(a)->loadout.primary = Entry(weapon);
        a->SpawnAt(at);
        return a;
    }
};
}  // namespace

TEST_F(DuelTest, EveryWeaponClassKills) {
    struct Case {
        const char* weapon;
        float distance;  // m between the two
        float aimUp;     // m above the target's centre (grenades are lobbed)
    } cases[] = {
        {"weapons/AssaultRifle", 30, 0},   {"weapons/BattleRifle", 40, 0},
        {"weapons/SniperRifle", 80, 0},    {"weapons/SubmachineGun", 15, 0},
        {"weapons/ScoutRifle", 50, 0},     {"weapons/Shotgun", 8, 0},
        {"weapons/Pistol", 12, 0},         {"weapons/RocketLauncher", 30, 0},
        {"weapons/FragGrenade", 8, -1.0f},
    };
    for (const Case& c : cases) {
        // Each weapon gets a new scene, so no body or projectile of the previous duel can affect
        // it. Managers, ground and camera must then be made again, and the match started, before
        // the soldiers spawn.
        engine.scenes.DestroyAll();
        EventLog::Capture(true);
        MakeManagers();
        MakeGround();
        camera = test_camera::Make(scene(), {-20, 5, 0}, math::LookRotation({1, -0.2f, 0}));
        StartMatch();
        // The two stand half the distance either side of the origin: for 30 m, at z = -15 and z =
        // 15.
        Actor* blue = Armed(0, {0, 0, -c.distance / 2}, c.weapon);
        Actor* red = Armed(1, {0, 0, c.distance / 2}, c.weapon);
        ASSERT_TRUE(blue->activeWeapon && red->activeWeapon) << c.weapon;
        bool automatic = blue->activeWeapon->configuration.automatic;
        float deadline = Time::time + 40.0f;
        // Its parity works the trigger of a single-shot weapon: pressed on frames 0, 2, 4 and
        // released on 1, 3, 5. An automatic one stays pressed.
        int frame = 0;
        while (!blue->dead && !red->dead && Time::time < deadline) {
            for (Actor* a : {blue, red}) {
                Actor* other = a == blue ? red : blue;
                Brain(a)->FireAt(other->CenterPosition() + Vec3(0, c.aimUp, 0));
                // Single-shot weapons need a fresh press for every shot.
                if (!automatic && frame % 2) Brain(a)->HoldFire();
                // Set again on each frame, so the wish to reload ends as soon as the weapon has
                // rounds.
                Brain(a)->reload = a->activeWeapon && a->activeWeapon->IsEmpty();
            }
            Frames(1);
            ++frame;
        }
        EXPECT_TRUE(blue->dead || red->dead)
            << c.weapon << " killed nobody in 40 s: " << Events("fire").size() << " shots, "
            << Events("hit").size() << " hits, health " << blue->health << " / " << red->health << "; blasts "
            << (Events("explosion").empty() ? std::string("none") : Events("explosion").back().dump());
        std::vector<EventLogReader::Event> deaths = Events("death");
        ASSERT_FALSE(deaths.empty()) << c.weapon;
        const EventLogReader::Event& first = deaths.front();
        // With two teams the killer must be the other one: a victim of team 0 needs killerTeam 1.
        // A soldier who blew himself up would be logged with his own team and fail here.
        int victim = first.at("team") == 0 ? 0 : 1;
        EXPECT_EQ(first.at("killerTeam"), 1 - victim) << first;
        EXPECT_FALSE(Events("fire").empty()) << c.weapon;
        // Fails only when both lists are empty, because an explosive may kill by its blast without
        // logging a direct hit.
        EXPECT_FALSE(Events("hit").empty() && Events("explosion").empty()) << c.weapon;
    }
}
