// The loadout screen's choices and what it stores, and the spawn point the
// minimap answers, on a small catalogue and a few spawn points made in code.
#include <set>

#include "MatchFixture.h"
#include "TempFolder.h"
#include "match/SpawnPoint.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/FpsActorController.h"
#include "ui/LoadoutUi.h"
#include "ui/MinimapUi.h"
#include "weapons/WeaponManager.h"

namespace {
// The values double as indices into the catalogue the constructor builds, so RIFLE is weapons[0]
// and HIDDEN is weapons[5]; the two lists must keep the same order. NONE is the -1 that an empty
// slot has as its index and in the store.
enum : int { RIFLE, PISTOL, GRENADE, MEDKIT, LAUNCHER, HIDDEN, NONE = -1 };

// Runs each test on a small catalogue and a store in a temporary folder. A test puts stored values
// in first and then calls Screen(), because the screen takes up its loadout from the store as it
// starts.
class LoadoutTest : public MatchFixture {
protected:
    // The members are already built when this body runs, so the store can be made current at once.
    // The player joins team 0, the owner number the spawn tests give to friendly points.
    LoadoutTest() {
        SettingsStore::SetCurrent(&store);
        FpsActorController::playerTeam = 0;
        MakeManagers();
        // Find's result is used without a null check, so "_Managers" has to be in the scene by
        // now; keep this after MakeManagers().
        auto* catalogue = scene().Find("_Managers")->AddComponent<WeaponManager>();
        auto entry = [](const char* name, WeaponSlot slot, bool hidden = false) {
            WeaponEntry e;
            e.name = name;
            e.slot = slot;
            e.hidden = hidden;
            return e;
        };
        // Two small gear entries and one large one are the least the gear rules need, and the
        // hidden secondary gives the arsenal something to leave out.
        catalogue->weapons = {
            entry("步枪", WeaponSlot::Primary),   entry("手枪", WeaponSlot::Secondary),
            entry("手雷", WeaponSlot::Gear),      entry("医疗包", WeaponSlot::Gear),
            entry("导弹", WeaponSlot::LargeGear), entry("秘密", WeaponSlot::Secondary, true)};
    }
    // The store is a member and dies right after this body, so the static pointer to it is cleared
    // here, before it could dangle into the next test.
    ~LoadoutTest() override {
        SettingsStore::SetCurrent(nullptr);
        FpsActorController::playerTeam = -1;
    }
    // The screen as a level's HUD makes it, after its first frame.
    LoadoutUi& Screen() {
        Object& hud = *scene().Find("HUD");
        auto* ui = hud.AddComponent<LoadoutUi>();
        // A map already in the scene is kept, so tests can go through MinimapUi::instance without
        // a second one beside it.
        if (!MinimapUi::instance) hud.AddComponent<MinimapUi>();
        Frames(1);
        return *ui;
    }
    // Turns an index of the enum into what a slot holds: a negative one into an empty slot,
    // another into a copy of that catalogue entry. The upper end is not checked, so pass enum
    // values only.
    static std::optional<WeaponEntry> E(int index) {
        if (index < 0) return std::nullopt;
        return WeaponManager::instance->weapons[static_cast<size_t>(index)];
    }
    // The way back from E(): E(PISTOL) gives 1 again, and an empty slot gives NONE.
    static int I(const std::optional<WeaponEntry>& e) { return LoadoutUi::CatalogueIndex(e); }
    std::string Label(const Ref<Button>& b) const {
        return b->transform().Find("Label")->object().GetComponent<Text>()->text;
    }

    // Declared before the store because members are built in this order and destroyed in reverse:
    // the store needs the path to open and is gone before its folder.
    TempFolder folder{"loadout"};
    SettingsStore store{folder.path().string()};
};
}  // namespace

TEST_F(LoadoutTest, FirstRunGivesTheFirstPrimaryAndNothingElse) {
    LoadoutUi& ui = Screen();
    EXPECT_EQ(I(ui.loadout.primary), RIFLE);
    // Starts at 1 to pass over the primary, checked just above; 1 to 4 are the secondary and the
    // three gear slots.
    for (int slot = 1; slot < 5; ++slot) EXPECT_FALSE(ui.loadout.Slot(slot)) << slot;
    EXPECT_EQ(Label(ui.primaryButton), "步枪");
    for (const Ref<Button>* b : {&ui.secondaryButton, &ui.gear1Button, &ui.gear2Button, &ui.gear3Button})
        EXPECT_EQ(Label(*b), "没有选择");
    EXPECT_FALSE(LoadoutUi::IsOpen());
    EXPECT_FALSE(LoadoutUi::HasBeenOpen());
    // The arsenals list what the slot takes, without hidden entries; gear lists
    // small gear first, then large.
    auto names = [](RectTransform* list) {
        std::vector<std::string> n;
        for (Transform* child : list->transform().Children()) n.push_back(child->object().name);
        return n;
    };
    EXPECT_EQ(names(ui.secondaryContainer.Get()), std::vector<std::string>{"Arsenal_手枪"});
    EXPECT_EQ(names(ui.gearContainer.Get()),
              (std::vector<std::string>{"Arsenal_手雷", "Arsenal_医疗包", "Arsenal_导弹"}));
    // Each of the three entries takes its button height plus 10, and one further 10 closes the
    // list.
    EXPECT_FLOAT_EQ(ui.gearContainer->sizeDelta.y, 3 * (LoadoutUi::ARSENAL_BUTTON_HEIGHT + 10) + 10);
}

// One choice per row: the loadout before, the slot opened and the entry
// confirmed, the loadout after and the keys written (others stay as they were).
TEST_F(LoadoutTest, ChoicesFollowTheLargeGearRules) {
    // Gear fields hold catalogue indices, NONE for empty. A key missing from `stored` is not
    // checked, except "gear1", which then has to keep the value planted before the choice.
    struct Case {
        const char* what;
        int gear1, gear2, gear3;
        const char* slot;
        int chosen;
        int after1, after2, after3;
        std::vector<std::pair<const char*, int>> stored;
    };
    // A large entry ends up in gear 2 and empties gear 3, whichever gear slot was opened. Opened
    // from gear 1, it also saves a small entry by moving it there: (NONE, MEDKIT, NONE) becomes
    // (MEDKIT, LAUNCHER, NONE). Opened from gear 3, it saves nothing: (NONE, MEDKIT, GRENADE)
    // becomes (NONE, LAUNCHER, NONE).
    const Case cases[] = {
        {"small gear into gear 1",
         NONE,
         NONE,
         NONE,
         "gear1",
         GRENADE,
         GRENADE,
         NONE,
         NONE,
         {{"gear1", GRENADE}}},
        {"nothing into gear 1", GRENADE, NONE, NONE, "gear1", NONE, NONE, NONE, NONE, {{"gear1", NONE}}},
        {"large into gear 3 lands in gear 2",
         NONE,
         MEDKIT,
         GRENADE,
         "gear3",
         LAUNCHER,
         NONE,
         LAUNCHER,
         NONE,
         {{"gear2", LAUNCHER}, {"gear3", NONE}}},
        {"large into gear 1 moves gear 2's small entry to gear 1",
         NONE,
         MEDKIT,
         NONE,
         "gear1",
         LAUNCHER,
         MEDKIT,
         LAUNCHER,
         NONE,
         {{"gear2", LAUNCHER}, {"gear3", NONE}}},
        {"large into gear 1 takes gear 3's small entry when gear 2 is empty",
         NONE,
         NONE,
         GRENADE,
         "gear1",
         LAUNCHER,
         GRENADE,
         LAUNCHER,
         NONE,
         {{"gear2", LAUNCHER}}},
        {"large into gear 2 empties gear 3",
         NONE,
         NONE,
         MEDKIT,
         "gear2",
         LAUNCHER,
         NONE,
         LAUNCHER,
         NONE,
         {{"gear2", LAUNCHER}, {"gear3", NONE}}},
        {"small into gear 2 over a large one leaves gear 3 empty",
         NONE,
         LAUNCHER,
         NONE,
         "gear2",
         GRENADE,
         NONE,
         GRENADE,
         NONE,
         {{"gear2", GRENADE}}},
        {"small into gear 3",
         NONE,
         GRENADE,
         NONE,
         "gear3",
         MEDKIT,
         NONE,
         GRENADE,
         MEDKIT,
         {{"gear3", MEDKIT}}},
        {"a secondary", NONE, NONE, NONE, "secondary", PISTOL, NONE, NONE, NONE, {{"secondary", PISTOL}}},
        {"nothing as primary", NONE, NONE, NONE, "primary", NONE, NONE, NONE, NONE, {{"primary", NONE}}},
    };
    // One screen serves all rows, so every row sets the three gear slots itself; primary and
    // secondary carry over from row to row.
    LoadoutUi& ui = Screen();
    for (const Case& c : cases) {
        // Clears what the row before wrote, so a key this row fails to write cannot pass on an old
        // value.
        store.DeleteAll();
        store.SetInt("gear1", 77);  // a stored value only a write to "gear1" changes
        ui.loadout.gear1 = E(c.gear1);
        ui.loadout.gear2 = E(c.gear2);
        ui.loadout.gear3 = E(c.gear3);
        // The order matters: opening names the target slot, selecting only highlights an entry,
        // and finalizing puts it into the loadout and the store and returns to the loadout view.
        ui.OpenArsenal(c.slot);
        EXPECT_FALSE(ui.loadoutContainer->ActiveSelf()) << c.what;
        ui.SelectWeaponEntry(E(c.chosen));
        ui.FinalizeSelection();
        EXPECT_EQ(I(ui.loadout.gear1), c.after1) << c.what;
        EXPECT_EQ(I(ui.loadout.gear2), c.after2) << c.what;
        EXPECT_EQ(I(ui.loadout.gear3), c.after3) << c.what;
        // The fallback -99 is neither an index nor NONE, so a key that was never written fails
        // instead of passing for an empty slot.
        for (auto [key, value] : c.stored) EXPECT_EQ(store.GetInt(key, -99), value) << c.what << ": " << key;
        // A small entry moved to gear 1 by a large one changes the loadout but not the store: gear
        // 1 then holds MEDKIT while its key still reads 77.
        bool wroteGear1 = false;
        for (auto [key, value] : c.stored) wroteGear1 |= std::string(key) == "gear1";
        if (!wroteGear1) {
            EXPECT_EQ(store.GetInt("gear1", -99), 77) << c.what << ": gear1 keeps its stored value";
        }
        EXPECT_TRUE(ui.targetSlot.empty());
        EXPECT_TRUE(ui.loadoutContainer->ActiveSelf());
        // The buttons: one large button in place of gear 2 and 3 while gear 2 is large.
        const bool large = LoadoutUi::IsLarge(ui.loadout.gear2);
        EXPECT_EQ(ui.largeGear2Button->object().ActiveSelf(), large) << c.what;
        EXPECT_EQ(ui.gear3Button->object().ActiveSelf(), !large) << c.what;
    }
}

// A missing primary key gives the rifle, as the first-run test shows, while a stored -1 has to
// stay empty. An index past the catalogue's last, 5, also reads as empty.
TEST_F(LoadoutTest, StoredChoicesComeBackNextTimeAndNothingStaysNothing) {
    store.SetInt("primary", NONE);
    store.SetInt("secondary", PISTOL);
    store.SetInt("gear2", LAUNCHER);
    store.SetInt("gear3", 99);  // beyond the catalogue
    LoadoutUi& ui = Screen();
    EXPECT_FALSE(ui.loadout.primary) << "a stored -1 is nothing, not the default rifle";
    EXPECT_EQ(I(ui.loadout.secondary), PISTOL);
    EXPECT_EQ(I(ui.loadout.gear2), LAUNCHER);
    EXPECT_FALSE(ui.loadout.gear3);
    EXPECT_TRUE(ui.largeGear2Button->object().ActiveSelf());
    EXPECT_EQ(Label(ui.largeGear2Button), "导弹");
}

TEST_F(LoadoutTest, ClosingWithAnArsenalOpenCommitsTheHighlightedEntry) {
    LoadoutUi& ui = Screen();
    LoadoutUi::Show();
    ASSERT_TRUE(LoadoutUi::IsOpen());
    EXPECT_TRUE(LoadoutUi::HasBeenOpen());
    ui.OpenArsenal("secondary");
    ui.SelectWeaponEntry(E(PISTOL));
    LoadoutUi::Show();  // opening again changes nothing shown
    EXPECT_TRUE(ui.inspectorContainer->ActiveSelf());
    // FinalizeSelection() is not called in this test; Hide() itself has to commit the highlighted
    // pistol.
    LoadoutUi::Hide();
    EXPECT_FALSE(LoadoutUi::IsOpen());
    EXPECT_EQ(I(ui.loadout.secondary), PISTOL);
    EXPECT_EQ(store.GetInt("secondary", -99), PISTOL);
    auto log = CapturedLog().OfKind("loadout");
    // One entry also shows that the second Show() above logged no loadout.
    ASSERT_EQ(log.size(), 1u) << "closing logs the loadout";
    // Slots are logged as catalogue indices in the order primary, secondary, gear 1 to 3, with -1
    // for empty, here 0, 1, -1, -1, -1.
    EXPECT_EQ(log[0]["slots"], (std::vector<int>{RIFLE, PISTOL, -1, -1, -1}));
}

TEST_F(LoadoutTest, SpawnChoiceFallsBackAndALostPointReopensTheLoadout) {
    SpawnPoint* home = AddSpawnPoint("Home", {0, 0, 0}, 0);
    SpawnPoint* hill = AddSpawnPoint("Hill", {40, 0, 0}, 0);
    AddSpawnPoint("Enemy", {80, 0, 0}, 1);
    StartMatch();
    LoadoutUi& ui = Screen();
    MinimapUi& map = *MinimapUi::instance;
    LoadoutUi::Show();
    EXPECT_EQ(MinimapUi::SelectedSpawnPoint(), nullptr) << "none while the loadout is open";
    ui.OnDeployClick();
    ASSERT_FALSE(LoadoutUi::IsOpen());
    // No choice: a front-line point of the team, any of them over many calls.
    std::set<SpawnPoint*> seen;
    // Answers may differ from call to call, so forty are gathered in a set. The checks need each
    // to be a point of team 0, not that both points turn up.
    for (int i = 0; i < 40; ++i) seen.insert(MinimapUi::SelectedSpawnPoint());
    EXPECT_FALSE(seen.count(nullptr));
    for (SpawnPoint* p : seen) EXPECT_EQ(p->owner, 0);
    // The map's buttons: the team's two points, not the enemy's.
    Frames(1);
    ASSERT_NE(map.SpawnButtonOf(hill), nullptr);
    EXPECT_TRUE(map.SpawnButtonOf(hill)->object().ActiveSelf());
    EXPECT_TRUE(map.SpawnButtonOf(home)->object().ActiveSelf());
    // The last button belongs to the enemy's point because that point was added last; adding
    // another after it would make this check the wrong one.
    EXPECT_FALSE(map.minimapSpawnPointButton.back().second->object().ActiveSelf()) << "the enemy's point";
    map.SpawnButtonOf(hill)->Click();
    EXPECT_EQ(MinimapUi::SelectedSpawnPoint(), hill);
    EXPECT_GT(map.SpawnButtonOf(hill)->transform().LocalScale().x, 1.0f) << "the chosen button is marked";
    map.SelectSpawnPoint(home);
    EXPECT_FLOAT_EQ(map.SpawnButtonOf(hill)->transform().LocalScale().x, 1.0f);
    // Lost to the enemy: still answered, and the loadout opens for a new choice.
    home->owner = 1;
    // This call does two things: it returns the lost point and, on finding it lost, opens the
    // loadout. The next check depends on it having run.
    EXPECT_EQ(MinimapUi::SelectedSpawnPoint(), home);
    EXPECT_TRUE(LoadoutUi::IsOpen());
    Frames(1);
    EXPECT_FALSE(map.SpawnButtonOf(home)->object().ActiveSelf()) << "no longer offered";
}

TEST_F(LoadoutTest, MapButtonSlidesThePanelAndTwoQuickPressesLeaveIt) {
    Screen();
    MinimapUi& map = *MinimapUi::instance;
    map.ToggleMap();
    // Six frames have to outlast the 0.05 s slide, so the panel is at rest when its anchors are
    // read.
    Frames(6);
    EXPECT_FLOAT_EQ(map.minimapOpenness, 1.0f) << "open after 0.05 s";
    EXPECT_FLOAT_EQ(map.ingameParent->GetComponent<RectTransform>()->anchorMin.y, 0.0f);
    // Shuts the map and, one frame later, opens it again: the second press turns the slide round,
    // and the panel ends fully open.
    map.ToggleMap();
    Frames(1);
    map.ToggleMap();
    Frames(6);
    EXPECT_FLOAT_EQ(map.minimapOpenness, 1.0f);
    map.ToggleMap();
    Frames(6);
    // With its upper anchor at 0 the panel's top sits on its parent's bottom edge; when open, it
    // is the lower anchor that is at 0.
    EXPECT_FLOAT_EQ(map.ingameParent->GetComponent<RectTransform>()->anchorMax.y, 0.0f)
        << "shut below the screen";
    // The map moves to the loadout screen: the panel left open slides shut.
    map.ToggleMap();
    LoadoutUi::Show();
    // Checked without a frame in between: Show() itself marks the map as shut.
    EXPECT_FALSE(MinimapUi::MapOpen());
}
