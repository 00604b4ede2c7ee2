// The rewarded ammunition refill: asked for by the player's HUD button, taken
// by the player's body only.
#include "ActorFixture.h"
#include "platform/services/PublisherServices.h"

using ActorRewardTest = ActorFixture;

TEST_F(ActorRewardTest, OnlyThePlayerTakesTheRewardedRefill) {
    auto proto = std::make_unique<Prototype>();
    Object& root = proto->Create("RIFLE");
    auto* w = root.AddComponent<Weapon>();
    // The reserve doubles as the cap that the refill is checked against.
    w->configuration.spareAmmo = 90;
    w->configuration.resupplyNumber = 30;
    engine.templates.Add("RIFLE", std::move(proto));
    Actor* player = AddBody(0, {0, 0, 0}, false, false);
    Actor* bot = AddBody(0, {3, 0, 0}, true, false);
    for (Actor* a : {player, bot}) {
        Brain(a)->loadout.primary = Entry("RIFLE");
        a->SpawnAt(a->transform().Position());
        // Lowered by hand after the spawn, so both bodies start from 10 rounds whatever the spawn
        // gave them.
        a->spareAmmo[0] = 10;
    }
    player->Reweard_AddAmmo();
    EXPECT_TRUE(PublisherServices::RewardedVideoShowing());
    // Stands in for the end of the video. The player's count would be 10 + 12 × 30 = 370 without
    // the cap, and becomes 90. The bot stays at 10, since only the body that asked may take it.
    PublisherServices::RewardDelivered().Invoke(Actor::key_Reward);
    EXPECT_EQ(player->spareAmmo[0], 90) << "12 × 30, capped at the reserve";
    EXPECT_EQ(bot->spareAmmo[0], 10) << "the bots did not ask";
    PublisherServices::RewardDelivered().Invoke("SomethingElse");
    EXPECT_EQ(bot->spareAmmo[0], 10);
}
