/*
 * Drives a rewarded video, an interstitial and the local pages through static calls, then runs
 * whole frames and reads the results back. Each frame goes through input, UI and engine step in
 * that order, because the panels react to simulated touches and keys. The services keep their
 * state outside the fixture, so teardown closes the panel and resets input.
 */
#include "TestEngine.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/services/PublisherServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"

namespace {
class ServicesTest : public EngineTest {
protected:
    ServicesTest() {
        Screen::Reset();
        Input::Reset();
    }
    ~ServicesTest() override {
        // Runs even when an ASSERT ends a test early, so an open page does not block taps in the
        // next one.
        PublisherServices::ClosePanel();
        Input::Reset();
    }
    void Frame() {
        Input::BeginFrame();
        Ui::ProcessInput();
        engine.Step(1.0f / 60.0f);
    }
};
}  // namespace

TEST_F(ServicesTest, RewardedVideoShowsThenDeliversItsReward) {
    std::vector<std::string> rewards;
    int token =
        PublisherServices::RewardDelivered().Subscribe([&](const std::string& r) { rewards.push_back(r); });
    PublisherServices::ShowRewardedVideo("ResupplyAmmo_Reward");
    PublisherServices::ShowRewardedVideo("Other_Reward");  // ignored while the first plays
    Frame();
    Frame();
    EXPECT_TRUE(PublisherServices::RewardedVideoShowing());
    EXPECT_FALSE(Overlay::Commands().empty()) << "the video covers the screen";
    // Two frames have already run, so a further full duration ends past the video's length.
    const int frames = static_cast<int>(PublisherServices::REWARDED_VIDEO_SECONDS * 60);
    for (int i = 0; i < frames; ++i) Frame();
    EXPECT_FALSE(PublisherServices::RewardedVideoShowing());
    EXPECT_EQ(rewards, std::vector<std::string>{"ResupplyAmmo_Reward"});
    // The handler holds a reference to the local list, so it must be removed before the test
    // returns.
    PublisherServices::RewardDelivered().Unsubscribe(token);
}

TEST_F(ServicesTest, InterstitialsAreSkippedAndPagesOpenLocalPanels) {
    // Compared as a difference, because earlier tests may already have raised this static counter.
    int before = PublisherServices::InterstitialsRequested();
    PublisherServices::ShowInterstitial();
    EXPECT_EQ(PublisherServices::InterstitialsRequested(), before + 1);
    EXPECT_TRUE(Log::CapturedContains("interstitial"));

    PublisherServices::ShowPrivacyPolicy();
    ASSERT_TRUE(PublisherServices::PanelOpen());
    EXPECT_TRUE(Log::CapturedContains("隐私政策"));
    // The panel keeps taps off the game, and its close button closes it.
    EXPECT_NE(Ui::Raycast({20, 20}), nullptr);
    Button* close = Ui::Find<Button>("CloseButton");
    ASSERT_NE(close, nullptr);
    Vec2 at = close->GetComponent<RectTransform>()->ScreenRect().Center();
    Input::TouchDown(5, at);
    Frame();
    Input::TouchUp(5, at);
    Frame();
    Frame();
    EXPECT_FALSE(PublisherServices::PanelOpen());
    EXPECT_EQ(Ui::Raycast({20, 20}), nullptr);

    PublisherServices::ShowMoreGames();
    Input::SetKey(Key::Escape, true);
    Frame();
    Frame();
    EXPECT_FALSE(PublisherServices::PanelOpen()) << "Escape closes a page";
}
