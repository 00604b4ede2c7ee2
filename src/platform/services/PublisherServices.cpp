/*
 * Runs the offline adverts and text pages from one shared State. Video requests only change that
 * state; Tick does the countdown, the overlay, the reward event and the Escape key whenever the
 * interface starts a frame. The first video or page request subscribes Tick, so nothing is counted
 * or drawn before then. A page is a tree of ordinary scene objects, and opening one closes the
 * page before it.
 */
#include "platform/services/PublisherServices.h"

#include <fstream>
#include <sstream>

#include "platform/content/AssetPaths.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"

namespace {
struct State {
    bool hooked = false;
    int interstitials = 0;
    // Held while a video plays; Tick clears it just before delivery.
    std::string reward;
    double remaining = 0;  // s of the video left; <= 0: none
    Event<const std::string&> delivered;
    Ref<Object> panel;
};

// A function-local static is built on first use, so callers need not care about the order in which
// globals are initialised.
State& S() {
    static State s;
    return s;
}

// Declared early because the lambda in Hook calls it.
void Tick();

// Subscribes once however often it is called. A second subscription would run Tick twice a frame
// and make the video count down at double speed.
void Hook() {
    State& s = S();
    if (s.hooked) return;
    s.hooked = true;
    Ui::FrameStarted().Subscribe([] { Tick(); });
}

void DrawVideo(const State& s) {
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    Overlay::FillRect(Rect(0, 0, w, h), {0, 0, 0, 0.85f});
    // Rounded up: 2.1 s left shows 3, and the count stays at 1 or more until the video ends.
    int seconds = static_cast<int>(std::ceil(s.remaining));
    Overlay::Text({w * 0.5f, h * 0.55f}, "广告播放中", {1, 1, 1, 1}, 36, TextAnchor::MiddleCenter);
    Overlay::Text({w * 0.5f, h * 0.45f}, std::to_string(seconds), {1, 0.85f, 0.3f, 1}, 36,
                  TextAnchor::MiddleCenter);
    // Fraction already played: with 1.2 s left of 3 s it is 1 - 0.4 = 0.6, so the bar is 60% full.
    float done = 1.0f - static_cast<float>(s.remaining / PublisherServices::REWARDED_VIDEO_SECONDS);
    Rect bar(w * 0.3f, h * 0.35f, w * 0.4f, 8);
    Overlay::FillRect(bar, {1, 1, 1, 0.25f});
    Overlay::FillRect(Rect(bar.x, bar.y, bar.width * math::Clamp01(done), bar.height), {1, 0.85f, 0.3f, 1});
}

void Tick() {
    State& s = S();
    if (s.remaining > 0) {
        // Unscaled time keeps the video running while the game is paused or slowed.
        s.remaining -= Time::unscaledDeltaTime;
        if (s.remaining <= 0) {
            // Copied and cleared before the event runs, because a handler may start the next
            // video. That call is accepted, since remaining is already 0 or less, and it writes a
            // new name into s.reward; the copy keeps the delivered name intact for the other
            // handlers.
            std::string reward = s.reward;
            s.reward.clear();
            Log::Info("rewarded video finished: ", reward);
            s.delivered.Invoke(reward);
        } else {
            DrawVideo(s);
        }
    }
    if (s.panel && Input::GetKeyDown(Key::Escape)) PublisherServices::ClosePanel();
}

// Anchors are fractions of the parent's rectangle and offsets are distances from them. Equal
// anchors therefore give a fixed size: the close button's offsets (-90, 16) to (90, 68) make it
// 180 by 52.
Object& Child(Scene& scene, Object& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin,
              Vec2 offsetMax) {
    Object& o = scene.CreateObject(name, &parent);
    auto* rt = o.AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = {0.5f, 0.5f};
    rt->SetOffsetMin(offsetMin);
    rt->SetOffsetMax(offsetMax);
    return o;
}

Text& Label(Object& o, const std::string& text, float size, TextAnchor anchor) {
    auto* t = o.AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = anchor;
    return *t;
}

void OpenPanel(const char* file, const char* fallbackTitle) {
    State& s = S();
    Hook();
    // Closes the old page before looking for a scene, so a request made without an active scene
    // still leaves no page open.
    PublisherServices::ClosePanel();
    Scene* scene = Scene::Active();
    if (!scene) return;
    std::ifstream in(AssetPaths::Resolve(std::string("services/") + file));
    std::string title = fallbackTitle, line, body;
    // The fallback title stays when the file is missing or its first line is empty.
    if (in && std::getline(in, line) && !line.empty()) title = line;
    std::ostringstream rest;
    // Everything after the first line becomes the body. A file that did not open adds nothing,
    // leaving the body empty.
    rest << in.rdbuf();
    body = rest.str();
    Log::Info("publisher page opened offline: ", title);

    Object& root = scene->CreateObject("PublisherPanel");
    auto* canvas = root.AddComponent<Canvas>();
    canvas->sortingOrder = PublisherServices::PANEL_SORTING_ORDER;
    // Keeps the page open when another scene is loaded.
    scene->DontDestroyOnLoad(root);
    // A dim layer that also keeps taps from reaching the game underneath.
    Object& dim = Child(*scene, root, "Dim", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    dim.AddComponent<Image>()->color = {0, 0, 0, 0.6f};
    Object& window = Child(*scene, root, "Window", {0.2f, 0.12f}, {0.8f, 0.88f}, {0, 0}, {0, 0});
    window.AddComponent<Image>()->color = {0.13f, 0.14f, 0.16f, 0.98f};
    Label(Child(*scene, window, "Title", {0, 1}, {1, 1}, {20, -64}, {-20, -12}), title, 34,
          TextAnchor::MiddleCenter);
    // The offsets leave room for the neighbours: 76 from the top clears the title, which ends at
    // 64, and 84 from the bottom clears the button, which ends at 68.
    Object& view = Child(*scene, window, "Body", {0, 0}, {1, 1}, {28, 84}, {-28, -76});
    view.AddComponent<Image>()->color = {0, 0, 0, 0.2f};
    Object& content = Child(*scene, view, "Content", {0, 1}, {1, 1}, {0, -900}, {0, 0});
    Label(Child(*scene, content, "Text", {0, 0}, {1, 1}, {12, 0}, {-12, -10}), body, 24,
          TextAnchor::UpperLeft);
    auto* scroll = view.AddComponent<ScrollView>();
    scroll->content = content.GetComponent<RectTransform>();
    Object& close = Child(*scene, window, "CloseButton", {0.5f, 0}, {0.5f, 0}, {-90, 16}, {90, 68});
    close.AddComponent<Image>()->color = {0.25f, 0.42f, 0.7f, 1};
    close.AddComponent<Button>()->onClick().Subscribe([] { PublisherServices::ClosePanel(); });
    Label(Child(*scene, close, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}), "关闭", 26,
          TextAnchor::MiddleCenter);
    // From here PanelOpen, ClosePanel and the Escape check in Tick can see the page.
    s.panel = root;
}
}  // namespace

void PublisherServices::ShowInterstitial() {
    ++S().interstitials;
    Log::Info("interstitial advert skipped (offline)");
}

int PublisherServices::InterstitialsRequested() {
    return S().interstitials;
}

// Only records the name and the time; the reward comes from a later Tick, never from inside this
// call.
void PublisherServices::ShowRewardedVideo(const std::string& rewardName) {
    State& s = S();
    Hook();
    if (s.remaining > 0) {
        Log::Info("rewarded video already playing; ", rewardName, " ignored");
        return;
    }
    s.reward = rewardName;
    s.remaining = REWARDED_VIDEO_SECONDS;
    Log::Info("rewarded video started (offline): ", rewardName);
}

// Already false while RewardDelivered handlers run, because the time has run out before the event
// is raised.
bool PublisherServices::RewardedVideoShowing() {
    return S().remaining > 0;
}
Event<const std::string&>& PublisherServices::RewardDelivered() {
    return S().delivered;
}
void PublisherServices::ShowPrivacyPolicy() {
    OpenPanel("privacy_policy.txt", "隐私政策");
}
void PublisherServices::ShowCustomerService() {
    OpenPanel("customer_service.txt", "客服中心");
}
void PublisherServices::ShowMoreGames() {
    OpenPanel("more_games.txt", "更多游戏");
}
bool PublisherServices::PanelOpen() {
    return static_cast<bool>(S().panel);
}

// Does nothing harmful when no page is open. The reference is cleared here, so PanelOpen turns
// false at once, whenever the scene carries out the destruction.
void PublisherServices::ClosePanel() {
    State& s = S();
    if (Object* panel = s.panel.Get())
        if (Scene* scene = panel->GetScene()) scene->Destroy(*panel);
    s.panel = nullptr;
}
