#pragma once
// Keeps the match score and declares the winner. A kill scores as many points
// for the other team as it holds flags; a team wins when it leads by
// GameManager::victoryPoints or when the other team owns no spawn point. Also
// lays out the score panel: two numbers, two flag counts and two bars that grow
// from the sides and then push against each other.
#include <string>

#include "match/util/Action.h"
#include "platform/core/Component.h"

class Canvas;
class Image;
class Text;

class ScoreUi : public Component {
    FRONTLINE_COMPONENT(ScoreUi, Component)
public:
    static inline ScoreUi* instance = nullptr;
    static constexpr float PULSE_TIME = 0.5f;           // s
    static constexpr float VICTORY_SCREEN_TIME = 5.0f;  // s

    // The panel's widgets (authored).
    Ref<Text> blueScoreText, redScoreText, blueFlagsText, redFlagsText, victoryText;
    Ref<Image> blueBar, redBar, intercept, victoryScreen;
    Ref<Canvas> canvas;  // the whole panel, found when created

    int blueScore = 0, redScore = 0;
    int blueFlags = 0, redFlags = 0;
    int blueKills = 0, redKills = 0;  // soldiers of the other team killed
    Rgba blue{0, 0.35f, 1, 1};  // the bars' authored colours, read when created
    Rgba red{1, 0.15f, 0.1f, 1};
    _Action bluePulse{PULSE_TIME};
    _Action redPulse{PULSE_TIME};
    bool gameEnded = false;

    // The layout UpdateUi computed (applied to the widgets, read by tests).
    float blueBarMaxX = 0;  // right anchor of the blue bar, 0..1
    float redBarMinX = 1;   // left anchor of the red bar, 0..1
    bool interceptShown = false;
    float interceptX = 0.5f;
    int winner = -1;  // 0 or 1 once `gameEnded`

    static void AddScore(int blue, int red);
    static void AddFlag(int blue, int red);
    static void Win(bool blue);
    static int ScoreMultiplier(int flags) { return flags; }
    void HideVictoryScreen();
    void UpdateUi();

    static void DeclareFields(FieldTable<ScoreUi>& f);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void ApplyLayout();
    int VictoryPoints() const;
};
