/*
 * Loads menu and level scenes through the game's test fixture and checks what GameManager does in
 * answer to the sceneLoaded event. A level load starts a match with its HUD, player and delayed
 * loadout call, while a menu load leaves no match running. Subscribers run in ascending order
 * number, so probes placed around the registry's reset and the match start can see what has
 * happened by then. The two managers are reached through their static instances, which a second
 * level load reuses.
 */
#include "GameTest.h"
#include "match/ActorManager.h"
#include "match/GameManager.h"
#include "platform/core/Scene.h"

namespace {
class GameManagerTest : public GameTest {
protected:
    // Adds each name comparison as 0 or 1, so a duplicate shows up as 2 where Find would return
    // one object and hide it.
    int Count(const std::string& name) {
        int n = 0;
        for (const auto& o : scene().Objects()) n += o->name == name;
        return n;
    }
};
}  // namespace

TEST_F(GameManagerTest, MenuScenesStartNoMatch) {
    for (const char* menu : {"intro", "menu"}) {
        // Loading the level in each pass makes ingame true first, so the false after the menu load
        // is a real change.
        LoadScene("proving_ground");  // managers come with the level
        ASSERT_TRUE(GameManager::instance);
        EXPECT_TRUE(GameManager::instance->ingame);
        LoadScene(menu);
        EXPECT_FALSE(GameManager::instance->ingame) << menu;
        EXPECT_EQ(Count("HUD"), 0) << menu;
        EXPECT_EQ(Count("Actor Parent"), 0) << menu;
    }
}

TEST_F(GameManagerTest, LevelLoadStartsAMatchInOrder) {
    // Record when the registry resets relative to the match start.
    std::vector<std::string> order;
    // The order number -5 falls between the registry's -10 and the match start's 0.
    int probe =
        engine.scenes.sceneLoaded.Subscribe([&](Scene&, LoadSceneMode) { order.push_back("between"); }, -5);
    LoadScene("proving_ground");
    ASSERT_TRUE(GameManager::instance);
    EXPECT_EQ(Count("HUD"), 1);
    Object* player = scene().Find("Actor Parent");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->transform().Position(), Vec3(0, 1000, 0));
    EXPECT_EQ(GameManager::instance->gameStartTime, Time::time);
    EXPECT_LT(GameManager::instance->ElapsedGameTime(), 1.0f);
    EXPECT_TRUE(GameManager::instance->IsInvoking("OpenPlayerLoadout"));
    EXPECT_EQ(order, (std::vector<std::string>{"between"}));
    // The probe holds a reference to the local vector, so it must be gone before the test returns.
    engine.scenes.sceneLoaded.Unsubscribe(probe);
}

TEST_F(GameManagerTest, RegistryResetRunsBeforeTheMatchStarts) {
    LoadScene("proving_ground");
    ActorManager* registry = ActorManager::instance;
    ASSERT_TRUE(registry);
    // A stale timer from the old match must be gone, and the new match's restarted.
    std::vector<int> seen;
    int before = engine.scenes.sceneLoaded.Subscribe(
        [&](Scene&, LoadSceneMode) { seen.push_back(GameManager::instance->ingame ? 1 : 0); }, -20);
    int after = engine.scenes.sceneLoaded.Subscribe(
        [&](Scene&, LoadSceneMode) { seen.push_back(GameManager::instance->ingame ? 1 : 0); }, 10);
    // Cleared by hand because the first load left it true; otherwise the probe at -20 would record
    // 1 as well.
    GameManager::instance->ingame = false;
    LoadScene("proving_ground");
    EXPECT_EQ(seen, (std::vector<int>{0, 1})) << "order: registry (-10) before the match start (0)";
    // Had the reset run after the match start, it would have cancelled the new wave clock.
    EXPECT_TRUE(ActorManager::instance->IsInvoking("SpawnWave"));
    EXPECT_EQ(ActorManager::instance, registry) << "the surviving registry was reused";
    engine.scenes.sceneLoaded.Unsubscribe(before);
    engine.scenes.sceneLoaded.Unsubscribe(after);
}

TEST_F(GameManagerTest, HoldingSAtOneSecondSpectates) {
    LoadScene("proving_ground");
    // The key goes down before the delayed call comes due and stays down until the loop sees that
    // call gone.
    HoldKey(Key::S);
    while (GameManager::instance->IsInvoking("OpenPlayerLoadout")) InputFrames(1);
    EXPECT_TRUE(GameManager::instance->spectating);
    InputFrames(1);
    EXPECT_EQ(Count("OnlookerCamera"), 1);
}

TEST_F(GameManagerTest, WithoutSTheLoadoutOpensInstead) {
    LoadScene("proving_ground");
    InputFrames(70);
    EXPECT_FALSE(GameManager::instance->spectating);
    EXPECT_EQ(Count("OnlookerCamera"), 0);
}

TEST_F(GameManagerTest, KeyIReloadsAFreshMatch) {
    LoadScene("proving_ground");
    // Lets the clock move on, so that the second match can have a later start time than the first.
    InputFrames(90);
    float firstStart = GameManager::instance->gameStartTime;
    // The Ref tests false once its object is destroyed, which a plain pointer could not show.
    Ref<Object> oldHud(scene().Find("HUD"));
    HoldKey(Key::I);
    InputFrames(1);
    HoldKey(Key::I, false);
    InputFrames(1);
    EXPECT_FALSE(oldHud);
    EXPECT_EQ(Count("HUD"), 1);
    EXPECT_EQ(Count("_Managers"), 1) << "the surviving managers are reused, not duplicated";
    EXPECT_GT(GameManager::instance->gameStartTime, firstStart);
    EXPECT_TRUE(GameManager::instance->ingame);
}
