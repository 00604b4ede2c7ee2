/*
 * Takes kills and flag changes through static calls that reach the panel by its instance and do
 * nothing without one. Each of these updates the totals, lays out the panel again and then tests
 * for a winner. Win takes effect once per panel: gameEnded blocks a second winner, while scores
 * and flags go on being counted. Update handles the bars' flashes and two keys.
 */
#include "match/ScoreUi.h"

#include "match/ActorManager.h"
#include "match/GameManager.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/services/PublisherServices.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void ScoreUi::DeclareFields(FieldTable<ScoreUi>& f) {
    f.Add("blueScoreText", &ScoreUi::blueScoreText)
        .Add("redScoreText", &ScoreUi::redScoreText)
        .Add("blueFlagsText", &ScoreUi::blueFlagsText)
        .Add("redFlagsText", &ScoreUi::redFlagsText)
        .Add("victoryText", &ScoreUi::victoryText)
        .Add("blueBar", &ScoreUi::blueBar)
        .Add("redBar", &ScoreUi::redBar)
        .Add("intercept", &ScoreUi::intercept)
        .Add("victoryScreen", &ScoreUi::victoryScreen);
    f.Operation("HideVictoryScreen", &ScoreUi::HideVictoryScreen);
}

void ScoreUi::Awake() {
    instance = this;
    blueScore = redScore = blueFlags = redFlags = 0;
    // Read before a pulse can overwrite them, since the fade returns to these colours.
    if (blueBar) blue = blueBar->color;
    if (redBar) red = redBar->color;
    canvas = Ref<Canvas>(GetComponentInParent<Canvas>());
    if (victoryScreen) victoryScreen->object().SetActive(false);
    UpdateUi();
}

void ScoreUi::OnDestroy() {
    if (instance == this) instance = nullptr;
}

int ScoreUi::VictoryPoints() const {
    return GameManager::instance ? GameManager::instance->victoryPoints : 200;
}

void ScoreUi::AddScore(int blue, int red) {
    ScoreUi* s = instance;
    if (!s) return;
    s->blueKills += blue;
    s->redKills += red;
    // One kill with three flags held gives 3 points; with no flags it gives none, though the kill
    // count still rises.
    s->blueScore += blue * ScoreMultiplier(s->blueFlags);
    s->redScore += red * ScoreMultiplier(s->redFlags);
    if (blue > 0) s->bluePulse.Start();
    if (red > 0) s->redPulse.Start();
    s->UpdateUi();
    EventLog::Write("score", {{"blue", s->blueScore}, {"red", s->redScore}});
    if (!s->gameEnded) {
        const int v = s->VictoryPoints();
        // With v = 200, 350 to 150 wins and 349 to 150 does not.
        if (s->blueScore >= s->redScore + v)
            Win(true);
        else if (s->redScore >= s->blueScore + v)
            Win(false);
    }
}

// The arguments are changes and may be negative; both zero still refreshes the panel but writes no
// event.
void ScoreUi::AddFlag(int blue, int red) {
    ScoreUi* s = instance;
    if (!s) return;
    s->blueFlags += blue;
    s->redFlags += red;
    s->UpdateUi();
    if (blue != 0 || red != 0) EventLog::Write("flags", {{"blue", s->blueFlags}, {"red", s->redFlags}});
    // A team can look as if it had lost while the points settle their starting owners, so flags
    // decide nothing in the first second of a match.
    if (s->gameEnded || !GameManager::instance || GameManager::instance->ElapsedGameTime() <= 1.0f) return;
    if (!ActorManager::HasSpawnPoint(0))
        Win(false);
    else if (!ActorManager::HasSpawnPoint(1))
        Win(true);
}

void ScoreUi::Win(bool blueWins) {
    ScoreUi* s = instance;
    if (!s || s->gameEnded) return;
    s->gameEnded = true;
    s->winner = blueWins ? 0 : 1;
    if (Image* screen = s->victoryScreen.Get()) {
        screen->object().SetActive(true);
        Rgba c = blueWins ? s->blue : s->red;
        // Changes a copy, so the stored bar colour keeps its own alpha.
        c.a = 0.8f;
        screen->color = c;
    }
    const char* name = blueWins ? "蓝队" : "红队";
    if (Text* t = s->victoryText.Get()) t->text = name;
    EventLog::Write("victory", {{"team", s->winner}});
    Log::Info("Victory: ", name);
    PublisherServices::ShowInterstitial();
    s->Invoke("HideVictoryScreen", VICTORY_SCREEN_TIME);
}

void ScoreUi::HideVictoryScreen() {
    if (victoryScreen) victoryScreen->object().SetActive(false);
}

void ScoreUi::UpdateUi() {
    const float v = static_cast<float>(VictoryPoints());
    const float b = static_cast<float>(blueScore), r = static_cast<float>(redScore);
    // While the scores add up to less than v, each bar grows from its side with a gap between:
    // with v = 200, 50 to 100 puts the ends at 0.25 and 0.5. From there on they share one border:
    // 150 to 100 gives (150 + 200 - 100) / 400 = 0.625, and a lead of v gives 1, the full width.
    // At a sum of exactly v both formulas agree, so the bars do not jump.
    if (b + r < v) {
        interceptShown = false;
        blueBarMaxX = b / v;
        redBarMinX = 1.0f - r / v;
    } else {
        interceptShown = true;
        interceptX = math::Clamp01((b + v - r) / (2.0f * v));
        blueBarMaxX = interceptX;
        redBarMinX = interceptX;
    }
    ApplyLayout();
}

void ScoreUi::ApplyLayout() {
    auto write = [](const Ref<Text>& t, int value) {
        if (Text* text = t.Get()) text->text = std::to_string(value);
    };
    write(blueScoreText, blueScore);
    write(redScoreText, redScore);
    write(blueFlagsText, blueFlags);
    write(redFlagsText, redFlags);
    auto rect = [](const Ref<Image>& image) -> RectTransform* {
        return image ? image->GetComponent<RectTransform>() : nullptr;
    };
    if (RectTransform* r = rect(blueBar)) r->anchorMax = Vec2(blueBarMaxX, 1.0f);
    if (RectTransform* r = rect(redBar)) r->anchorMin = Vec2(redBarMinX, 0.0f);
    if (Image* i = intercept.Get()) {
        i->object().SetActive(interceptShown);
        if (RectTransform* r = rect(intercept); r && interceptShown) {
            r->anchorMin = Vec2(interceptX, 0.0f);
            r->anchorMax = Vec2(interceptX, 1.0f);
        }
    }
}

void ScoreUi::Update() {
    // A scoring side's bar flashes white and fades back over half a second.
    auto pulse = [](_Action& action, const Ref<Image>& bar, const Rgba& base) {
        if (action.Done() || !bar) return;
        // The mix runs from white at t = 0 to the base colour at t = 1: a green of 0.35 is 0.675
        // halfway.
        float t = action.Ratio();
        bar->color = Rgba(1 + (base.r - 1) * t, 1 + (base.g - 1) * t, 1 + (base.b - 1) * t, 1 + (base.a - 1) * t);
    };
    pulse(bluePulse, blueBar, blue);
    pulse(redPulse, redBar, red);
    if (Input::GetKeyDown(Key::Tab)) HideVictoryScreen();
    if (Input::GetKeyDown(Key::Home) && canvas) canvas->SetEnabled(!canvas->Enabled());
}
