/*
 * Draws a full-screen page of match figures gathered from the event log: charts over time, a map
 * of deaths and the player's own record. Awake subscribes to EventLog, and each line passes
 * through Read into stats_, which the drawing methods only read. Open, Close and Toggle flip a
 * flag on the object held in instance and do nothing when there is none. Update settles whether
 * the page is open, then LateUpdate draws it afresh every frame while it is. Rectangles are in
 * screen pixels with y growing upward, so a panel's top edge is y + height.
 */
#include "ui/StatisticsScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "match/ActorManager.h"
#include "match/SpawnPoint.h"
#include "platform/core/EventLog.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/ui/Overlay.h"
#include "ui/IngameMenuUi.h"
#include "ui/MinimapCamera.h"

namespace {
constexpr Rgba BLUE{0.25f, 0.5f, 1.0f, 1}, RED{1.0f, 0.3f, 0.25f, 1}, GREY{0.75f, 0.75f, 0.75f, 1};
constexpr Rgba PANEL{0.1f, 0.12f, 0.1f, 0.9f}, FRAME{1, 1, 1, 0.35f}, GRID{1, 1, 1, 0.12f};
constexpr Rgba TEXT{1, 1, 1, 1}, DIM{1, 1, 1, 0.7f};
constexpr float SMALL = 18, LARGE = 36;  // px: the font's baked sizes
constexpr float PAD = 12;                // px inside a panel

// Any number other than 0 and 1 gives grey, so a spawn point held by neither team can still be
// drawn.
Rgba TeamColour(int team) {
    return team == 0 ? BLUE : team == 1 ? RED : GREY;
}

// Fractions of a second are cut off and minutes do not roll over into hours: 125.9 gives 2:05 and
// 3700 gives 61:40.
std::string Clock(double seconds) {
    const int s = static_cast<int>(seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}

// A round step for axis lines: 1, 2 or 5 times a power of ten, about `count` of them.
float NiceStep(float range, int count) {
    // The floor keeps log10 away from zero, where it has no finite result.
    const float raw = std::max(range / static_cast<float>(count), 1e-3f);
    // p is the power of ten at or below raw. A range of 7 with count 4 gives raw 1.75 and p 1, so
    // the step is 2.
    const float p = std::pow(10.0f, std::floor(std::log10(raw)));
    for (float m : {1.0f, 2.0f, 5.0f})
        if (raw <= m * p) return m * p;
    // Reached when raw lies above 5p: a range of 30 with count 4 gives raw 7.5, so the step is 10.
    return 10 * p;
}

void Panel(const Rect& r, const char* title) {
    Overlay::FillRect(r, PANEL);
    Overlay::StrokeRect(r, FRAME, 1);
    Overlay::Text(Vec2(r.x + PAD, r.y + r.height - 6), title, TEXT, SMALL, TextAnchor::UpperLeft);
}

// The part of a panel under its title, where a chart goes.
Rect Plot(const Rect& r) {
    // The left margin holds the value labels, the bottom one the time labels and the top one the
    // panel's title.
    const float left = 44, bottom = 26, top = 34;
    return Rect(r.x + left, r.y + bottom, r.width - left - PAD, r.height - bottom - top);
}

// Horizontal grid lines with their values on the left.
float ValueGrid(const Rect& p, float maxValue) {
    // At least 1, so scaleTop cannot be zero when it divides below, even for a chart without any
    // counts.
    const float top = std::max(maxValue, 1.0f);
    const float step = NiceStep(top, 4);
    // Rounded up to a whole number of steps so the top line falls on the plot's edge. A maximum of
    // 7 gives step 2 and a top of 8, with lines at 0, 2, 4, 6 and 8.
    const float scaleTop = std::ceil(top / step) * step;
    // The small slack keeps the top line when repeated float addition lands slightly above
    // scaleTop.
    for (float v = 0; v <= scaleTop + 1e-3f; v += step) {
        const float y = p.y + p.height * v / scaleTop;
        Overlay::Line(Vec2(p.x, y), Vec2(p.x + p.width, y), GRID, 1);
        char label[16];
        std::snprintf(label, sizeof label, "%g", v);
        Overlay::Text(Vec2(p.x - 6, y), label, DIM, SMALL, TextAnchor::MiddleRight);
    }
    // Callers must scale their values by this and not by their own maximum, or the curves and bars
    // would not match the grid lines.
    return scaleTop;
}

// Minute marks along the bottom.
void TimeAxis(const Rect& p, double duration) {
    const float minutes = static_cast<float>(duration / 60.0);
    // A 20-minute match gives a step of 5 and marks from 0:00 to 20:00. Below one minute the step
    // stays at 0.2, so marks come every 12 seconds.
    const float step = NiceStep(std::max(minutes, 1.0f), 6);
    for (float m = 0; m <= minutes + 1e-3f; m += step) {
        const float x = p.x + p.width * (minutes > 0 ? m / minutes : 0);
        Overlay::Text(Vec2(x, p.y - 4), Clock(m * 60.0), DIM, SMALL, TextAnchor::UpperCenter);
    }
}
}  // namespace

void StatisticsScreen::Awake() {
    instance = this;
    // The callback holds this, so the subscription must end before the object does; OnDestroy sees
    // to that.
    listener_ = EventLog::Subscribe([this](const std::string& line) { Read(line); });
}

void StatisticsScreen::OnDestroy() {
    EventLog::Unsubscribe(listener_);
    // A newer screen may already have taken over instance, and it must not be cleared by the older
    // one going away.
    if (instance == this) instance = nullptr;
}

void StatisticsScreen::Register() {
    // The flag lasts for the whole run of the program, so repeated calls add the menu item once.
    static bool registered = false;
    if (registered) return;
    registered = true;
    IngameMenuUi::AddItem({"StatisticsButton", "战斗统计", [] { Open(); }});
}

void StatisticsScreen::Open() {
    if (instance) instance->open_ = true;
}
void StatisticsScreen::Close() {
    if (instance) instance->open_ = false;
}
void StatisticsScreen::Toggle() {
    if (instance) instance->open_ = !instance->open_;
}
void StatisticsScreen::DrawIfOpen() {
    if (instance && instance->open_) instance->Draw();
}
// Scenes with a build index below 2 get no screen, and there the static calls find no instance
// unless another scene's screen is still alive.
void StatisticsScreen::PlaceIn(Scene& scene) {
    if (scene.BuildIndex() >= 2) scene.CreateObject("StatisticsScreen").AddComponent<StatisticsScreen>();
}

bool StatisticsScreen::IsOpen() {
    return instance && instance->open_;
}

void StatisticsScreen::Read(const std::string& line) {
    stats_.Add(line);
    // A negative victoryAt_ means no winner has been seen. Only the first line that yields one
    // sets the time, so later log lines do not push back the automatic opening.
    if (victoryAt_ < 0 && stats_.winner >= 0) victoryAt_ = Time::timeD;
}

void StatisticsScreen::Update() {
    // The scene's name fills in only while the statistics have no level name of their own.
    if (stats_.level.empty()) stats_.level = GetScene() ? GetScene()->Name() : "";
    // The banner first, then the figures.
    if (victoryAt_ >= 0 && !openedAfterVictory_ && Time::timeD - victoryAt_ >= AFTER_VICTORY) {
        // Set once and kept, so a player who closes the page after the victory does not have it
        // reopened on the next frame.
        openedAfterVictory_ = true;
        open_ = true;
    }
    // Tested before the early return below, since F9 has to work while the page is closed too.
    if (Input::GetKeyDown(Key::F9)) open_ = !open_;
    if (!open_) return;
    if (Input::GetKeyDown(Key::Return) ||
        (Input::GetMouseButtonDown(0) && CloseButton().Contains(Input::MousePosition())))
        open_ = false;
}

// Runs after Update, so a key or click handled there shows its effect in the same frame.
void StatisticsScreen::LateUpdate() {
    if (open_) Draw();
}

// Both Draw and the click test in Update use this, so the clickable area follows the drawn button
// when the screen size changes. At 1920 by 1080 it spans x 1770 to 1890 and y 1018 to 1058.
Rect StatisticsScreen::CloseButton() const {
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    return Rect(w - 150, h - 62, 120, 40);
}

void StatisticsScreen::Draw() {
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    // Must come first, because everything after it is painted over this backdrop.
    Overlay::FillRect(Rect(0, 0, w, h), Rgba{0.02f, 0.03f, 0.03f, 0.97f});
    // Title, outcome and the close button.
    std::string title = "战斗统计   " + stats_.level + "   " + Clock(stats_.duration);
    Overlay::Text(Vec2(30, h - 20), title, TEXT, LARGE, TextAnchor::UpperLeft);
    const char* outcome = stats_.winner == 0 ? "蓝队胜利" : stats_.winner == 1 ? "红队胜利" : "战斗进行中";
    Overlay::Text(Vec2(w * 0.5f + 20, h - 30), outcome, stats_.winner >= 0 ? TeamColour(stats_.winner) : DIM,
                  LARGE * 0.75f, TextAnchor::UpperLeft);
    const Rect close = CloseButton();
    Overlay::FillRect(close, Rgba{0.3f, 0.3f, 0.3f, 0.9f});
    Overlay::StrokeRect(close, FRAME, 1);
    Overlay::Text(Vec2(close.x + close.width / 2, close.y + close.height / 2), "关闭 (F9)", TEXT, SMALL,
                  TextAnchor::MiddleCenter);

    // Left column: the two line charts and the bars; right: the map over the player's figures.
    const float top = h - 80, margin = 30, gap = 16;
    const float left = w * 0.56f - margin - gap / 2;
    // Three equal rows with two gaps between them: at a height of 1080, top is 1000 and each row
    // is (1000 - 30 - 32) / 3, about 313 pixels.
    const float rowH = (top - margin - 2 * gap) / 3;
    DrawLines(Rect(margin, top - rowH, left, rowH), "比分", stats_.score);
    DrawLines(Rect(margin, top - 2 * rowH - gap, left, rowH), "占领旗帜", stats_.flags);
    DrawKillsPerMinute(Rect(margin, margin, left, rowH));
    const float rightX = margin + left + gap, rightW = w - rightX - margin;
    const float playerH = 110;
    // The map gets the height left above the player's panel, so raising playerH shrinks the map by
    // the same amount.
    DrawDeathMap(Rect(rightX, margin + playerH + gap, rightW, top - margin - playerH - gap));
    DrawPlayer(Rect(rightX, margin, rightW, playerH));
}

void StatisticsScreen::DrawLines(const Rect& r, const char* title,
                                 const std::vector<MatchStatistics::Sample>& series) {
    Panel(r, title);
    const Rect p = Plot(r);
    int most = 1;
    for (const MatchStatistics::Sample& s : series) most = std::max({most, s.blue, s.red});
    const float scaleTop = ValueGrid(p, static_cast<float>(most));
    // At least one second, since the time is divided by this when samples are placed.
    const double duration = std::max(stats_.duration, 1.0);
    TimeAxis(p, duration);
    // Steps: each value holds until the next sample, the last until now. Blue
    // sits a line's width above red, so equal values show both colours.
    for (int team = 0; team < 2; ++team) {
        const Rgba c = TeamColour(team);
        const float lift = team == 0 ? 1.5f : -1.5f;
        // Turns a time and a count into a point in the plot. With a scaleTop of 8, a count of 4
        // sits at half height, moved by lift.
        auto at = [&](double t, int v) {
            return Vec2(p.x + p.width * static_cast<float>(t / duration),
                        p.y + p.height * v / scaleTop + lift);
        };
        for (size_t i = 0; i < series.size(); ++i) {
            const int v = team == 0 ? series[i].blue : series[i].red;
            const double until = i + 1 < series.size() ? series[i + 1].t : duration;
            Overlay::Line(at(series[i].t, v), at(until, v), c, 2);
            if (i + 1 < series.size()) {
                const int next = team == 0 ? series[i + 1].blue : series[i + 1].red;
                // The upright part of the step is drawn only where the value changes.
                if (next != v) Overlay::Line(at(until, v), at(until, next), c, 2);
            }
        }
    }
    if (!series.empty()) {
        char now[48];
        std::snprintf(now, sizeof now, "蓝队 %d  :  红队 %d", series.back().blue, series.back().red);
        Overlay::Text(Vec2(r.x + r.width - PAD, r.y + r.height - 6), now, TEXT, SMALL,
                      TextAnchor::UpperRight);
    }
}

void StatisticsScreen::DrawKillsPerMinute(const Rect& r) {
    Panel(r, "每分钟击杀");
    const Rect p = Plot(r);
    const auto& bins = stats_.killsPerMinute;
    // At least one slot, so a match with no recorded minutes does not divide the width by zero.
    const size_t minutes = std::max<size_t>(bins[0].size(), 1);
    int most = 1;
    for (const auto& b : bins)
        for (int n : b) most = std::max(most, n);
    const float scaleTop = ValueGrid(p, static_cast<float>(most));
    const float slot = p.width / static_cast<float>(minutes);
    // Each bar takes 40% of the slot, with 10% left free on either side. A slot of 50 pixels has
    // blue from 5 to 25 and red from 25 to 45; in very long matches a bar stays one pixel wide.
    const float bar = std::max(1.0f, slot * 0.4f);
    for (size_t m = 0; m < minutes; ++m)
        for (int team = 0; team < 2; ++team) {
            // The teams' lists may differ in length, so a minute past the end of one counts as
            // zero.
            const int n = m < bins[team].size() ? bins[team][m] : 0;
            if (n == 0) continue;
            const float x = p.x + slot * m + slot * 0.1f + bar * team;
            Overlay::FillRect(Rect(x, p.y, bar, p.height * n / scaleTop), TeamColour(team));
        }
    // Thins the labels in long matches: 35 minutes gives every third one, 1, 4, 7 and so on. Below
    // 20 minutes each slot is labelled.
    const size_t labelEvery = std::max<size_t>(1, minutes / 10);
    for (size_t m = 0; m < minutes; m += labelEvery)
        Overlay::Text(Vec2(p.x + slot * (m + 0.5f), p.y - 4), std::to_string(m + 1), DIM, SMALL,
                      TextAnchor::UpperCenter);
    char totals[64];
    std::snprintf(totals, sizeof totals, "蓝队 %d  :  红队 %d", stats_.kills[0], stats_.kills[1]);
    Overlay::Text(Vec2(r.x + r.width - PAD, r.y + r.height - 6), totals, TEXT, SMALL, TextAnchor::UpperRight);
}

void StatisticsScreen::DrawDeathMap(const Rect& r) {
    Panel(r, "阵亡地图");
    struct Mark {
        Vec3 at;
        std::string name;
        int owner;
    };
    // Collected anew on each draw, so the rings show the current owners. Without an ActorManager
    // the list stays empty and the deaths are still drawn.
    std::vector<Mark> points;
    if (ActorManager* registry = ActorManager::instance)
        for (const Ref<SpawnPoint>& ref : registry->spawnPoints)
            if (SpawnPoint* sp = ref.Get())
                points.push_back({sp->transform().Position(), sp->object().name, sp->owner});
    // The map is square so that a metre has the same length on both axes. The 40 pixels leave room
    // for the title.
    const float side = std::min(r.width, r.height - 40) - 2 * PAD;
    const Rect map(r.x + (r.width - side) / 2, r.y + PAD, side, side);
    // Over the minimap's own picture of the level once it has been taken, so a
    // player knows the hills and roads; otherwise (no renderer) a grid framing
    // the points and the deaths.
    const MinimapCamera* camera = MinimapCamera::instance;
    // True only with a camera present, which is why the branch below uses the pointer without
    // another test.
    const bool picture = camera && camera->Minimap().RenderCount() > 0;
    std::function<Vec2(const Vec3&)> toMap;
    std::string scale;
    if (picture) {
        Overlay::Image(map, camera->Minimap().TextureName(), Rgba{0.8f, 0.82f, 0.8f, 1});
        // Project's result is used as a fraction of the picture's side. Capturing by reference
        // works because camera, map and side live as long as toMap.
        toMap = [&](const Vec3& world) {
            const Vec2 v = camera->Project(world);
            return Vec2(map.x + side * v.x, map.y + side * v.y);
        };
    } else {
        // The bounds start inside out, so the first point grown replaces both corners.
        Vec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
        auto grow = [&](const Vec3& v) {
            // The map lies in the ground plane: world z becomes the map's y, and height is
            // dropped.
            lo = Vec2(std::min(lo.x, v.x), std::min(lo.y, v.z));
            hi = Vec2(std::max(hi.x, v.x), std::max(hi.y, v.z));
        };
        for (const Mark& m : points) grow(m.at);
        for (const MatchStatistics::Death& d : stats_.deaths) grow(d.position);
        // Still inside out means there were neither points nor deaths, so a 100 m square around
        // the origin is shown.
        if (lo.x > hi.x) lo = Vec2(-50, -50), hi = Vec2(50, 50);
        const Vec2 centre = (lo + hi) * 0.5f;
        // The longer extent sets the span for both axes, and the 20 m minimum keeps a single point
        // from giving a zero divisor. Extents of 200 and 80 m give a span of 220 and, below, cells
        // of 50 m.
        const float span = std::max({hi.x - lo.x, hi.y - lo.y, 20.0f}) * 1.1f;  // m, with a margin
        Overlay::FillRect(map, Rgba{0.16f, 0.24f, 0.13f, 1});
        const float cell = NiceStep(span, 8);
        // Captured by value because centre and span end with this block, while toMap is called
        // after it.
        toMap = [=](const Vec3& world) {
            return Vec2(map.x + side * (0.5f + (world.x - centre.x) / span),
                        map.y + side * (0.5f + (world.z - centre.y) / span));
        };
        // Starts at the first multiple of cell inside the left edge, so lines lie on round world
        // coordinates. With centre 0, span 220 and cell 50 they run from -100 to 100.
        for (float g = std::ceil((centre.x - span / 2) / cell) * cell; g < centre.x + span / 2; g += cell) {
            const float x = toMap(Vec3(g, 0, 0)).x;
            Overlay::Line(Vec2(x, map.y), Vec2(x, map.y + side), GRID, 1);
        }
        for (float g = std::ceil((centre.y - span / 2) / cell) * cell; g < centre.y + span / 2; g += cell) {
            const float y = toMap(Vec3(0, 0, g)).y;
            Overlay::Line(Vec2(map.x, y), Vec2(map.x + side, y), GRID, 1);
        }
        char cellText[32];
        std::snprintf(cellText, sizeof cellText, "   格子 %g 米", cell);
        scale = cellText;
    }
    for (const MatchStatistics::Death& d : stats_.deaths) {
        const Vec2 at = toMap(d.position);
        // Matters for the camera's picture, which need not cover every death; the grid's span is
        // built to include them all.
        if (!map.Contains(at)) continue;
        // A dark rim keeps each dot apart from the bright ground and its neighbours.
        Overlay::Circle(at, 5, Rgba{0, 0, 0, 0.5f});
        Overlay::Circle(at, 3.5f, TeamColour(d.team));
    }
    // Drawn after the deaths so the rings and names stay readable where many dots gather.
    for (const Mark& m : points) {
        const Vec2 at = toMap(m.at);
        Overlay::Circle(at, 8, Rgba{0, 0, 0, 0.6f}, 4);
        Overlay::Circle(at, 7, TeamColour(m.owner), 2);
        Overlay::Text(at + Vec2(10, 0), m.name, TEXT, SMALL, TextAnchor::MiddleLeft);
    }
    Overlay::StrokeRect(map, FRAME, 1);
    // scale is empty over the camera's picture, so the cell size appears only with the grid.
    const std::string legend = std::to_string(stats_.deaths.size()) + " 名阵亡" + scale;
    Overlay::Text(Vec2(r.x + r.width - PAD, r.y + r.height - 6), legend, DIM, SMALL, TextAnchor::UpperRight);
}

void StatisticsScreen::DrawPlayer(const Rect& r) {
    Panel(r, "你的战绩");
    const MatchStatistics::Player& p = stats_.player;
    // Actor 0 marks a player with no part in the battle yet; a notice then replaces all the
    // figures.
    if (p.actor == 0) {
        Overlay::Text(Vec2(r.x + PAD, r.y + r.height / 2 - 8), "你还没有上过战场", DIM, SMALL * 1.4f,
                      TextAnchor::MiddleLeft);
        return;
    }
    char figures[160];
    // Accuracy is a fraction, so 0.25 is shown as 25%, followed by the hits and shots behind it.
    std::snprintf(figures, sizeof figures, "击杀 %d     阵亡 %d     命中率 %.0f%%  (%d / %d)", p.kills,
                  p.deaths, 100.0f * p.Accuracy(), p.hits, p.shots);
    Overlay::Text(Vec2(r.x + PAD, r.y + r.height / 2 + 4), figures, TEXT, SMALL * 1.4f,
                  TextAnchor::MiddleLeft);
    // An empty name is taken to mean that no shot has been fired.
    const std::string weapon = p.favouriteWeapon.empty() ? "最爱武器: 还没开过枪"
                                                         : "最爱武器: " + p.favouriteWeapon + "  (" +
                                                               std::to_string(p.favouriteShots) + " 发)";
    Overlay::Text(Vec2(r.x + PAD, r.y + PAD), weapon, DIM, SMALL, TextAnchor::LowerLeft);
}
