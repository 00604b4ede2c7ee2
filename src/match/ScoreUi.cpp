#include "match/ScoreUi.h"

#include "match/ActorManager.h"
#include "match/GameManager.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

void ScoreUi::DeclareFields(FieldTable<ScoreUi>& f) {
    f.Add("blueScoreText", &ScoreUi::blueScoreText)
        .Add("redScoreText", &ScoreUi::redScoreText)
        .Add("blueFlagsText", &ScoreUi::blueFlagsText)
        .Add("redFlagsText", &ScoreUi::redFlagsText)
        .Add("victoryText", &ScoreUi::victoryText)
        .Add("blueBar", &ScoreUi::blueBar)
        .Add("redBar", &ScoreUi::redBar)
        .Add("intercept", &ScoreUi::intercept)
        .Add("victoryScreen", &ScoreUi::victoryScreen)
        .Add("blue", &ScoreUi::blue)
        .Add("red", &ScoreUi::red);
    f.Operation("HideVictoryScreen", &ScoreUi::HideVictoryScreen);
}

void ScoreUi::Awake() {
    instance = this;
    blueScore = redScore = blueFlags = redFlags = 0;
    if (victoryScreen) victoryScreen->SetActive(false);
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
    s->blueScore += blue * ScoreMultiplier(s->blueFlags);
    s->redScore += red * ScoreMultiplier(s->redFlags);
    if (blue > 0) s->bluePulse.Start();
    if (red > 0) s->redPulse.Start();
    s->UpdateUi();
    EventLog::Write("score", {{"blue", s->blueScore}, {"red", s->redScore}});
    if (!s->gameEnded) {
        const int v = s->VictoryPoints();
        if (s->blueScore >= s->redScore + v)
            Win(true);
        else if (s->redScore >= s->blueScore + v)
            Win(false);
    }
}

void ScoreUi::AddFlag(int blue, int red) {
    ScoreUi* s = instance;
    if (!s) return;
    s->blueFlags += blue;
    s->redFlags += red;
    s->UpdateUi();
    if (blue != 0 || red != 0) EventLog::Write("flags", {{"blue", s->blueFlags}, {"red", s->redFlags}});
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
    if (s->victoryScreen) s->victoryScreen->SetActive(true);
    EventLog::Write("victory", {{"team", s->winner}});
    Log::Info("Victory: ", blueWins ? "蓝队" : "红队");
    s->Invoke("HideVictoryScreen", VICTORY_SCREEN_TIME);
}

void ScoreUi::HideVictoryScreen() {
    if (victoryScreen) victoryScreen->SetActive(false);
}

void ScoreUi::UpdateUi() {
    const float v = static_cast<float>(VictoryPoints());
    const float b = static_cast<float>(blueScore), r = static_cast<float>(redScore);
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

void ScoreUi::ApplyLayout() {}

void ScoreUi::Update() {
    if (Input::GetKeyDown(Key::Tab)) HideVictoryScreen();
    if (Input::GetKeyDown(Key::Home)) panelVisible = !panelVisible;
}
