#pragma once
// The advertising and publisher services, offline: nothing is fetched and
// nothing leaves the machine. Interstitial adverts are logged and skipped; a
// rewarded video shows a short overlay (REWARDED_VIDEO_SECONDS of real time)
// and then delivers its reward by name; the privacy policy, customer service
// and more-games pages open local text panels (assets/services/*.txt, first
// line the title) over everything, closed by their button or Escape.
//
// Timed work runs at the start of each frame's input (Ui::ProcessInput), so
// rewards arrive in headless runs too.
#include <string>

#include "platform/core/Event.h"

class PublisherServices {
public:
    static constexpr float REWARDED_VIDEO_SECONDS = 3.0f;  // s of real time
    static constexpr int PANEL_SORTING_ORDER = 1000;       // above every game canvas

    static void ShowInterstitial();
    static int InterstitialsRequested();

    // Ignored (and logged) while another video plays.
    static void ShowRewardedVideo(const std::string& rewardName);
    static bool RewardedVideoShowing();
    // Runs with the reward name once a video has played to its end.
    static Event<const std::string&>& RewardDelivered();

    static void ShowPrivacyPolicy();
    static void ShowCustomerService();
    static void ShowMoreGames();
    static bool PanelOpen();
    static void ClosePanel();
};
