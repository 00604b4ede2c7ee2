/*
 * Runs weapons through simulated soldiers and checks what firing, reloading, switching, resupply,
 * loadouts and the weapon catalogue leave behind. Most tests follow one path: a configuration
 * becomes a registered template, a soldier spawns holding it, the brain's flags or direct calls
 * drive the weapon, and frames advance the clock before counters are read. The order matters,
 * since managers and templates must exist before the spawn that turns loadout entries into
 * weapons. Time is simulated, so waits are placed just before and just after a configured
 * duration.
 */
#include <set>

#include "WeaponFixture.h"

using WeaponTest = WeaponFixture;

// A shot can only fall on a frame, so the cool-down rounds up to whole frames. At 60 fps 0.11 s is
// 6.6 frames, hence 7: nine shots need eight gaps, 56 frames, and a tenth would need 63 of the 60
// available.
TEST_F(WeaponTest, FireTimingAcrossFrameLengths) {
    struct Case {
        bool automatic;
        float frame;  // s
        int shots;    // in one second of holding the trigger, cool-down 0.11 s
    } cases[] = {
        {true, 1.0f / 60.0f, 9},   // a shot every 7 frames (0.1167 s)
        {true, 1.0f / 30.0f, 8},   // every 4 frames (0.133 s): missed time is not caught up
        {true, 1.0f / 144.0f, 9},  // every 16 frames (0.111 s)
        {false, 1.0f / 60.0f, 1},  // one shot per press, however long it is held
        {false, 1.0f / 30.0f, 1},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty scene. The bullet template has to outlast this, because
        // only the fixture's constructor registers it and every later gun points at it.
        engine.scenes.DestroyAll();
        MakeManagers();
        Weapon::Configuration config;
        config.automatic = c.automatic;
        config.cooldown = 0.11f;
        config.ammo = 100;
        config.loud = false;
        AddWeaponTemplate("Gun", config);
        Actor* a = ArmedSoldier("Gun");
        Weapon* w = a->activeWeapon.Get();
        // The draw must be over before the trigger is held, or part of the counted second would go
        // to unholstering.
        ASSERT_TRUE(w && w->unholstered);
        BrainOf(a)->fire = true;
        // Rounding matters here: 1 / (1/60) in floats may land just under 60, and a plain cast
        // would then drop a frame.
        int frames = static_cast<int>(std::lround(1.0f / c.frame));
        Frames(frames, c.frame);
        EXPECT_EQ(w->shotsFired, c.shots)
            << (c.automatic ? "auto" : "single") << " at " << 1.0f / c.frame << " fps";
        EXPECT_EQ(w->ammo, 100 - c.shots);
        if (!c.automatic) {
            // Release and press again: the next shot comes once the cool-down has passed.
            BrainOf(a)->fire = false;
            // The release needs a frame of its own. Clearing and setting the flag with no frame
            // between would look like one long press.
            Frames(1, c.frame);
            BrainOf(a)->fire = true;
            // One frame is enough for the second shot, as about a second has gone by since the
            // first and the cool-down is 0.11 s.
            Frames(1, c.frame);
            EXPECT_EQ(w->shotsFired, 2);
        }
    }
}

// The magazine lacks 27 rounds but only 10 are spare, so it ends at 3 + 10 = 13 and the reserve at
// 0.
TEST_F(WeaponTest, ReloadTopsUpFromTheWieldersSpareRounds) {
    MakeManagers();
    Weapon::Configuration config;
    config.ammo = 30;
    config.spareAmmo = 10;
    config.reloadTime = 2.0f;
    AddWeaponTemplate("Rifle", config);
    Actor* a = ArmedSoldier("Rifle");
    Weapon* w = a->activeWeapon.Get();
    w->ammo = 3;
    // The request is held for a single frame; the reload then runs on by itself until the pending
    // ReloadDone call.
    BrainOf(a)->reload = true;
    Frames(1);
    BrainOf(a)->reload = false;
    EXPECT_TRUE(w->reloading);
    EXPECT_TRUE(w->IsInvoking("ReloadDone"));
    // The two waits, 1.9 s and then 0.2 s, bracket the 2 s reload: rounds move at its end, not at
    // its start.
    RunUntil(Time::time + 1.9f);
    EXPECT_EQ(w->ammo, 3) << "nothing moves before the reload time";
    RunUntil(Time::time + 0.2f);
    EXPECT_FALSE(w->reloading);
    EXPECT_EQ(w->ammo, 13);
    EXPECT_EQ(a->spareAmmo[0], 0);
}

// The rounds moved are the smaller of what the magazine lacks and what is spare: with 3 loaded and
// 100 spare, min(27, 100) = 27 leaves 30 and 73. The unlimited marker is not a count and stays
// unchanged.
TEST_F(WeaponTest, AReloadMovesWhatTheMagazineLacksAndNeverMoreThanTheSpareRounds) {
    struct Case {
        int ammo, spare;  // before, in a 30-round magazine
        int ammoAfter, spareAfter;
        int reserve = 90;  // configuration.spareAmmo
    } cases[] = {
        {3, 100, 30, 73},  // only the 27 missing rounds move
        {3, 10, 13, 0},    // all the spare there is, and the 3 stay
        {0, 30, 30, 0},    // exactly a magazine left
        {0, 7, 7, 0},      //
        {29, 5, 30, 4},    // one round
        {3, Weapon::UNLIMITED_SPARE_AMMO, 30, Weapon::UNLIMITED_SPARE_AMMO, Weapon::UNLIMITED_SPARE_AMMO},
    };
    for (const Case& c : cases) {
        engine.scenes.DestroyAll();
        MakeManagers();
        Weapon::Configuration config;
        config.ammo = 30;
        config.spareAmmo = c.reserve;
        config.reloadTime = 1.0f;
        AddWeaponTemplate("Rifle", config);
        Actor* a = ArmedSoldier("Rifle");
        Weapon* w = a->activeWeapon.Get();
        w->ammo = c.ammo;
        // Set after the spawn, because spawning fills the slot's spare rounds from the configured
        // reserve.
        a->spareAmmo[0] = c.spare;
        BrainOf(a)->reload = true;
        Frames(1);
        BrainOf(a)->reload = false;
        EXPECT_TRUE(w->reloading) << c.ammo << " + " << c.spare;
        RunUntil(Time::time + 1.1f);
        EXPECT_FALSE(w->reloading);
        EXPECT_EQ(w->ammo, c.ammoAfter) << c.ammo << " + " << c.spare;
        EXPECT_EQ(a->spareAmmo[0], c.spareAfter) << c.ammo << " + " << c.spare;
    }
}

TEST_F(WeaponTest, AnEmptyMagazineWithNoSpareRoundsNeitherFiresNorReloads) {
    MakeManagers();
    Weapon::Configuration config;
    config.automatic = true;
    config.cooldown = 0.05f;
    config.ammo = 30;
    config.spareAmmo = 90;
    config.reloadTime = 0.5f;
    config.forceAutoReload = true;  // would reload at once if there were anything to load
    AddWeaponTemplate("Rifle", config);
    Actor* a = ArmedSoldier("Rifle");
    Weapon* w = a->activeWeapon.Get();
    w->ammo = 2;
    a->spareAmmo[0] = 0;
    BrainOf(a)->fire = true;
    BrainOf(a)->reload = true;  // and the brain asks for a reload all along
    // Two seconds cover forty cool-downs and four reload times, so a stray shot or reload would
    // have time to show.
    RunUntil(Time::time + 2.0f);
    EXPECT_EQ(w->shotsFired, 2) << "the last two rounds, then nothing";
    EXPECT_EQ(w->ammo, 0);
    EXPECT_EQ(a->spareAmmo[0], 0);
    EXPECT_FALSE(w->reloading);
    EXPECT_FALSE(w->IsInvoking("ReloadDone"));
    EXPECT_FALSE(w->CanFire());
    EXPECT_FALSE(w->HasAnyAmmo());
    // Pulling the trigger on an empty magazine adds no events: both counts match the two real
    // shots.
    EXPECT_EQ(Events("fire").size(), 2u);
    EXPECT_EQ(Events("shot").size(), 2u);
}

// A reload belongs to the weapon in hand. Holstering cancels it without moving rounds, and drawing
// the weapon again starts the unholster time from zero.
TEST_F(WeaponTest, SwitchingDuringAReloadAbandonsIt) {
    MakeManagers();
    Weapon::Configuration rifle;
    rifle.ammo = 30;
    rifle.spareAmmo = 60;
    rifle.unholsterTime = 1.0f;
    AddWeaponTemplate("Rifle", rifle);
    AddWeaponTemplate("Pistol", Weapon::Configuration{});
    Actor* a = AddSoldier(0, {0, 0, 0}, false);
    BrainOf(a)->loadout.primary = Entry("Rifle", "Rifle");
    BrainOf(a)->loadout.secondary = Entry("Pistol", "Pistol");
    a->SpawnAt({0, 0, 0});
    RunUntil(Time::time + 1.1f);
    // Taken from the slot rather than from activeWeapon, which will refer to the pistol after the
    // switch.
    Weapon* w = a->weapons[0].Get();
    w->ammo = 5;
    w->Reload(false);
    a->SwitchWeapon(1);
    EXPECT_FALSE(w->reloading);
    EXPECT_FALSE(w->object().ActiveSelf()) << "holstered";
    RunUntil(Time::time + 3.0f);
    EXPECT_EQ(w->ammo, 5) << "the abandoned reload moved no rounds";
    EXPECT_EQ(a->spareAmmo[0], 60);
    a->SwitchWeapon(0);
    EXPECT_FALSE(w->unholstered);
    // 0.9 s and then 0.2 s bracket the 1 s draw, which shows that no progress is kept from the
    // first one.
    RunUntil(Time::time + 0.9f);
    EXPECT_FALSE(w->unholstered) << "the next draw takes the full unholster time again";
    RunUntil(Time::time + 0.2f);
    EXPECT_TRUE(w->unholstered);
    // Switching to the weapon already in hand changes nothing.
    a->SwitchWeapon(0);
    EXPECT_TRUE(w->unholstered);
}

TEST_F(WeaponTest, SpareAmmunitionBelongsToTheSlot) {
    MakeManagers();
    Weapon::Configuration config;
    config.ammo = 30;
    config.spareAmmo = 90;
    config.resupplyNumber = 30;
    AddWeaponTemplate("Rifle", config);
    Actor* a = ArmedSoldier("Rifle");
    a->spareAmmo[0] = 20;
    // The return value is what was really taken, not what was asked for: 30 requested from 20
    // yields 20.
    EXPECT_EQ(a->RemoveSpareAmmo(30, 0), 20);
    EXPECT_EQ(a->spareAmmo[0], 0);
    // Slot -1 stands for no slot and yields nothing, rather than indexing the array.
    EXPECT_EQ(a->RemoveSpareAmmo(30, -1), 0);

    // The limit is half the reserve, inclusive: 45 of 90 needs resupply, 46 does not.
    struct Case {
        int spare;
        bool needs;
    } cases[] = {{45, true}, {46, false}};
    for (const Case& c : cases) {
        // Cleared each time, since the first case leaves the flag raised and would hide the answer
        // of the second.
        a->needsResupply = false;
        a->spareAmmo[0] = c.spare;
        a->AmmoChanged();
        EXPECT_EQ(a->needsResupply, c.needs) << c.spare << " of 90";
    }
    // One resupply adds 30 rounds, and 80 + 30 = 110 is cut to the reserve of 90.
    a->spareAmmo[0] = 80;
    a->needsResupply = true;
    a->ResupplyAmmo();
    EXPECT_EQ(a->spareAmmo[0], 90);
    EXPECT_FALSE(a->needsResupply);
    a->spareAmmo[0] = 0;
    a->ResupplyAmmo_Reward();
    EXPECT_EQ(a->spareAmmo[0], 90) << "12 x 30 is capped at the reserve";
}

TEST_F(WeaponTest, BottomlessMagazineNeverEmpties) {
    MakeManagers();
    Weapon::Configuration config;
    config.ammo = Weapon::BOTTOMLESS_MAGAZINE;
    config.automatic = true;
    config.cooldown = 0.05f;
    AddWeaponTemplate("Hose", config);
    Actor* a = ArmedSoldier("Hose");
    Weapon* w = a->activeWeapon.Get();
    BrainOf(a)->fire = true;
    Frames(120);
    // The marker value itself must survive firing. If shots counted it down, it would turn into an
    // ordinary number of rounds.
    EXPECT_EQ(w->ammo, Weapon::BOTTOMLESS_MAGAZINE);
    EXPECT_GT(w->shotsFired, 30);
    EXPECT_TRUE(w->AmmoFull());
    EXPECT_FALSE(w->reloading);
}

TEST_F(WeaponTest, ShotgunShotIsManyProjectilesOneRoundOneKick) {
    MakeManagers();
    Weapon::Configuration config;
    config.projectilesPerShot = 8;
    config.ammo = 6;
    config.spread = 0.05f;
    config.kickback = 3.0f;
    // Without the random part the recoil is exactly the kickback along -Z and can be compared for
    // equality.
    config.randomKick = 0.0f;
    AddWeaponTemplate("Shotgun", config);
    Actor* a = ArmedSoldier("Shotgun");
    Weapon* w = a->activeWeapon.Get();
    // Hands over a zero kick first, so that the recoil read below can only come from this shot.
    a->controller->ApplyRecoil(Vec3(0.0f));
    w->Fire(math::FORWARD, false);
    // Counted before any frame runs, so no pellet has had a chance to move or hit something.
    EXPECT_EQ(Projectiles(), 8);
    EXPECT_EQ(w->ammo, 5);
    EXPECT_EQ(BrainOf(a)->lastRecoil, Vec3(0, 0, -3)) << "the kick is handed over unrotated";
    for (Projectile* p : scene().FindObjectsOfType<Projectile>()) EXPECT_EQ(p->source.Get(), a);
    EXPECT_FLOAT_EQ(w->projectileSpeed, 400.0f) << "read from the projectile template";
}

// Slots are numbered primary 0, secondary 1, then gear, with gear2 at 3 and gear3 at 4. The
// loadout must be filled before SpawnAt, which creates the weapons from it.
TEST_F(WeaponTest, LoadoutFillsSlotsAndMarksPacks) {
    MakeManagers();
    AddWeaponTemplate("Pistol", Weapon::Configuration{});
    AddWeaponTemplate("Bag", Weapon::Configuration{});
    AddWeaponTemplate("Kit", Weapon::Configuration{});
    Actor* a = AddSoldier(0, {0, 0, 0}, false);
    ScriptedBrain* brain = BrainOf(a);
    brain->loadout.secondary = Entry("Pistol", "Pistol");
    // The entry's name marks a pack, not its template: Bag and Kit are plain weapons here.
    brain->loadout.gear2 = Entry(WeaponEntry::AMMO_BAG_NAME, "Bag");
    brain->loadout.gear3 = Entry(WeaponEntry::MEDIPACK_NAME, "Kit");
    a->SpawnAt({0, 0, 0});
    EXPECT_FALSE(a->HasWeaponInSlot(0));
    EXPECT_EQ(a->activeWeaponSlot, 1) << "no primary: the first filled slot is drawn";
    EXPECT_EQ(a->activeWeapon->object().name, "Pistol");
    EXPECT_TRUE(a->hasAmmoBox);
    EXPECT_EQ(a->ammoBoxSlot, 3);
    EXPECT_TRUE(a->hasMedipack);
    EXPECT_EQ(a->medipackSlot, 4);
    EXPECT_FALSE(a->weapons[3]->object().ActiveSelf()) << "holstered gear is inactive";
    // Death drops every weapon and empties the hands.
    a->Damage(500, 0, true, a->Position(), math::FORWARD, Vec3(0.0f));
    EXPECT_FALSE(a->activeWeapon);
    // The hands are empty at once, but the slot's reference is checked a frame later, when the
    // dropped object is gone.
    Frames(1);
    EXPECT_FALSE(a->weapons[1]) << "dropped weapons are destroyed";
}

// The brain's fire flag stays raised throughout, so it is the fall alone that ends the firing.
TEST_F(WeaponTest, FallenSoldierStopsFiringAtOnce) {
    MakeManagers();
    Weapon::Configuration config;
    config.automatic = true;
    config.ammo = 100;
    AddWeaponTemplate("Rifle", config);
    Actor* a = ArmedSoldier("Rifle");
    Weapon* w = a->activeWeapon.Get();
    BrainOf(a)->fire = true;
    Frames(5);
    EXPECT_TRUE(w->holdingFire);
    a->FallOver();
    Frames(1);
    EXPECT_FALSE(w->holdingFire) << "StopFire once";
    // Taken after the frame in which the weapon stopped; the next 30 frames must add nothing to
    // it.
    int shots = w->shotsFired;
    Frames(30);
    EXPECT_EQ(w->shotsFired, shots);
    a->SwitchWeapon(1);
    EXPECT_EQ(a->activeWeaponSlot, 0) << "a fallen soldier cannot switch";
}

// These answers come from the configuration alone, so a bare Weapon without a soldier or managers
// will do.
TEST_F(WeaponTest, EffectivenessByTargetType) {
    Weapon::Configuration config;
    config.effArmored = Weapon::Effectiveness::Preferred;
    Weapon w;
    w.configuration = config;
    EXPECT_EQ(w.EffectivenessAgainst(Actor::TargetType::Armored), Weapon::Effectiveness::Preferred);
    EXPECT_EQ(w.EffectivenessAgainst(Actor::TargetType::InfantryGroup), Weapon::Effectiveness::No);
    EXPECT_EQ(w.EffectivenessAgainst(static_cast<Actor::TargetType>(9)), Weapon::Effectiveness::Yes)
        << "an unknown type counts as infantry";
    // The default range is exclusive at its far end: 99 m counts, 100 m does not.
    EXPECT_TRUE(w.EffectiveAtRange(99.0f));
    EXPECT_FALSE(w.EffectiveAtRange(100.0f));
}

TEST_F(WeaponTest, CatalogueLookups) {
    MakeManagers();
    auto* catalogue = scene().CreateObject("Catalogue").AddComponent<WeaponManager>();
    auto entry = [](const char* name, WeaponManager::WeaponSlot slot) {
        WeaponManager::WeaponEntry e;
        e.name = name;
        e.slot = slot;
        return e;
    };
    // The repeated name carries two different slots, so the slot of the result tells which entry
    // was found.
    catalogue->weapons = {entry("突击步枪", WeaponManager::WeaponSlot::Primary),
                          entry("手枪", WeaponManager::WeaponSlot::Secondary),
                          entry("突击步枪", WeaponManager::WeaponSlot::Gear)};
    EXPECT_EQ(WeaponManager::EntryNamed("突击步枪")->slot, WeaponManager::WeaponSlot::Primary)
        << "the earlier of two";
    // An unknown name gives a null result, so callers must test it before use; a slot without
    // entries gives an empty list.
    EXPECT_FALSE(WeaponManager::EntryNamed("nothing"));
    EXPECT_TRUE(WeaponManager::GetWeaponEntriesOfSlot(WeaponManager::WeaponSlot::LargeGear).empty());
    EXPECT_EQ(WeaponManager::GetWeaponEntriesOfSlot(WeaponManager::WeaponSlot::Secondary).size(), 1u);
}

TEST_F(WeaponTest, HiddenKeySequenceShowsHiddenEntriesOutsideAMatch) {
    MakeManagers();
    auto* catalogue = scene().CreateObject("Catalogue").AddComponent<WeaponManager>();
    WeaponManager::WeaponEntry secret;
    secret.name = "超级扳手";
    secret.hidden = true;
    catalogue->weapons = {secret};
    Frames(1);
    // Down and up each get an input frame, so that a key occurring twice in a row counts as two
    // presses.
    auto press = [&](Key k) {
        Input::SetKey(k, true);
        InputFrames(1);
        Input::SetKey(k, false);
        InputFrames(1);
    };
    auto typeSequence = [&](int upTo) {
        for (int i = 0; i < upTo; ++i) press(catalogue->ExpectedKey(i));
    };
    std::set<Key> distinct;
    for (int i = 0; i < 8; ++i) distinct.insert(catalogue->ExpectedKey(i));
    ASSERT_FALSE(distinct.count(Key::None)) << "every step names a real key";

    gm->ingame = true;
    typeSequence(8);
    EXPECT_TRUE(catalogue->weapons[0].hidden) << "ignored during a match";

    gm->ingame = false;
    // Four right keys and a wrong one bring the index back to 0. Seven more are then one short of
    // the full eight, and only the last press reveals the entry.
    typeSequence(4);
    press(Key::Alpha9);  // a wrong key restarts the sequence
    EXPECT_EQ(catalogue->sequenceIndex, 0);
    typeSequence(7);
    EXPECT_TRUE(catalogue->weapons[0].hidden);
    press(catalogue->ExpectedKey(7));
    EXPECT_FALSE(catalogue->weapons[0].hidden);
    // Success also rewinds the sequence, so it can be typed again from the start.
    EXPECT_EQ(catalogue->sequenceIndex, 0);
}
