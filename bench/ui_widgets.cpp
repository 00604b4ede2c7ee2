// The interface's cost per frame with 200 widgets: layout, hit tests of a
// moving finger and a mouse, and the draw lists (text included).
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiRenderBridge.h"

namespace {
// 50 rows of a button (image + button + label) and an icon: 200 widget objects.
void BuildHud(Scene& scene) {
    Object& root = scene.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    for (int i = 0; i < 50; ++i) {
        Object& row = scene.CreateObject("Row", &root);
        auto* rt = row.AddComponent<RectTransform>();
        // Five columns and ten rows, placed by fractions of the canvas: i = 7 is column 2, row 1,
        // so its anchor is (0.5, 0.15). Both anchors are the same point, which leaves the size to
        // sizeDelta.
        rt->anchorMin = rt->anchorMax = {static_cast<float>(i % 5) / 5.0f + 0.1f,
                                         static_cast<float>(i / 5) / 10.0f + 0.05f};
        rt->sizeDelta = {220, 60};
        row.AddComponent<Image>()->color = {0.2f, 0.2f, 0.2f, 0.8f};
        Object& button = scene.CreateObject("Button", &row);
        auto* brt = button.AddComponent<RectTransform>();
        // These anchors differ, so the button takes its size from the row: the left 70 percent at
        // full height, with nothing added by sizeDelta.
        brt->anchorMin = {0, 0};
        brt->anchorMax = {0.7f, 1};
        brt->sizeDelta = {0, 0};
        button.AddComponent<Image>();
        button.AddComponent<Button>();
        Object& label = scene.CreateObject("Label", &button);
        label.AddComponent<RectTransform>()->Stretch();
        auto* t = label.AddComponent<Text>();
        // Odd rows get Chinese text and even rows Latin, so the draw lists need glyphs of both
        // scripts.
        t->text = i % 2 ? "蓝队 " + std::to_string(i) : "Red " + std::to_string(i);
        t->fontSize = 22;
        t->alignment = TextAnchor::MiddleCenter;
        Object& icon = scene.CreateObject("Icon", &row);
        auto* irt = icon.AddComponent<RectTransform>();
        irt->anchorMin = irt->anchorMax = {0.85f, 0.5f};
        irt->sizeDelta = {40, 40};
        auto* img = icon.AddComponent<Image>();
        img->type = ImageType::Filled;
        img->fillMethod = FillMethod::Radial360;
        img->fillAmount = 0.6f;
    }
}
}  // namespace

static void BM_Ui200Widgets(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    Screen::SetSize(1920, 1080);
    BuildHud(engine.ActiveScene());
    UiRender::EnsureContext();  // the font atlas is built once, before timing
    Input::Reset();
    Input::SetHasPlayer(true);  // the mouse hovers too
    Input::TouchDown(1, {300, 300});
    float x = 300;
    for (auto _ : state) {
        // The finger moves 7 pixels a frame, from 307 in the first frame up to 1805, the first
        // value above 1800, and then jumps back to 300. The mouse mirrors it from the other side,
        // so both keep crossing different widgets.
        x = x > 1800 ? 300 : x + 7;
        Input::TouchMove(1, {x, 300});
        Input::SetMousePosition({1920 - x, 500});
        // Both positions are set before the frame begins, then input is processed and the draw
        // lists are built, so each iteration is one whole interface frame.
        Input::BeginFrame();
        Ui::ProcessInput();
        Ui::BuildFrame();
    }
    // Reports the size of the last layout, a check that the intended number of widgets was
    // measured.
    state.counters["widgets"] = static_cast<double>(Ui::LastLayoutSize());
    // Input and Screen are static and outlive this call. The library may call the function several
    // times to find its iteration count, so each call has to leave them as it found them.
    Input::Reset();
    Input::SetHasPlayer(false);
    Screen::Reset();
}
BENCHMARK(BM_Ui200Widgets)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
