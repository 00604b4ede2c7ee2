#pragma once
// The after-match statistics over the whole screen: score and flags of both
// teams over time as line charts, kills per minute as bars, a top-down map of
// where soldiers died (dots in the dead soldier's team colour, the capture
// points marked) over the minimap camera's picture of the level, and the player's own kills, deaths, accuracy
// and favourite weapon. Everything comes from the match's event log lines as they are written, and is drawn
// through the overlay's draw lists.
//
// Opens a few seconds after a victory (once the banner has had its time), with
// F9, or through Open() (the pause menu); F9, Return or its close button shut it.
#include "match/MatchStatistics.h"
#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

class Scene;

class StatisticsScreen : public Component {
    FRONTLINE_COMPONENT(StatisticsScreen, Component)
public:
    static inline StatisticsScreen* instance = nullptr;
    static constexpr float AFTER_VICTORY = 6.0f;  // s of game time from the victory line to opening

    // Puts a "战斗统计" entry in the pause menu (once; before the menu is built).
    static void Register();
    static void Open();
    static void Close();
    static void Toggle();
    static bool IsOpen();
    // Draws this frame's screen when open. LateUpdate calls it; a runner whose
    // frame took no game step (a paused replay) calls it itself.
    static void DrawIfOpen();
    // A screen for a level scene (build index 2 and up), made by the window's
    // runners on sceneLoaded at LOAD_ORDER: after the match options are set,
    // before the match starts (order 0) and writes its first line.
    static void PlaceIn(Scene& scene);
    static constexpr int LOAD_ORDER = -50;

    const MatchStatistics& Statistics() const { return stats_; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Read(const std::string& line);
    void Draw();
    void DrawLines(const Rect& r, const char* title, const std::vector<MatchStatistics::Sample>& series);
    void DrawKillsPerMinute(const Rect& r);
    void DrawDeathMap(const Rect& r);
    void DrawPlayer(const Rect& r);
    Rect CloseButton() const;

    MatchStatistics stats_;
    bool open_ = false;
    double victoryAt_ = -1;  // game time the victory line came, -1 before
    bool openedAfterVictory_ = false;
    int listener_ = 0;
};
