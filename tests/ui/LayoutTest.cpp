// Every screen at the sizes the game is made for (and a 4:3 one): no widget
// leaves the screen or the panel it sits on, and every text shown has its
// glyphs in the font (Chinese included).
#include <set>

#include "GameTest.h"
#include "TempFolder.h"
#include "match/GameManager.h"
#include "platform/input/Screen.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "ui/BindingsPage.h"
#include "ui/IngameMenuUi.h"
#include "ui/IngameUi.h"
#include "ui/LoadoutUi.h"
#include "ui/OptionsUi.h"

namespace {
struct Size {
    int width, height;
};
// The panels a screen lays its widgets on.
const std::set<std::string> PANELS = {"Window",      "Levels",   "MatchSettings", "InspectorContainer",
                                      "HealthPanel", "AmmoPanel"};
const Size SIZES[] = {{1280, 720}, {1920, 1080}, {2560, 1440}, {2400, 1080}, {1024, 768}};

class LayoutTest : public GameTest {
protected:
    LayoutTest() {
        SettingsStore::SetCurrent(&store);
        OptionsUi::Invalidate();
        Input::SetTouchDevicePresent(true);  // the touch controls are laid out too
        BindingsPage::Register();            // the options screen's key page, as the game has it
    }
    ~LayoutTest() override {
        Input::SetTouchDevicePresent(false);
        SettingsStore::SetCurrent(nullptr);
        OptionsUi::Invalidate();
        Screen::Reset();
    }

    static bool Inside(const Rect& r, const Rect& outer) {
        return r.xMin() >= outer.xMin() && r.yMin() >= outer.yMin() && r.xMax() <= outer.xMax() &&
               r.yMax() <= outer.yMax();
    }
    static std::string PathOf(Object& o) {
        std::string path = o.name;
        for (Transform* t = o.transform().Parent(); t; t = t->Parent()) path = t->object().name + "/" + path;
        return path;
    }
    // Widgets of the shown screens that stick out of the screen, or out of the
    // menu window they are laid on. A widget inside a scroll view's content, or
    // on the minimap's sliding panel while it is shut, is meant to be partly
    // out of sight.
    std::vector<std::string> Outside() {
        std::vector<std::string> bad;
        const Rect screen(-1, -1, static_cast<float>(Screen::Width()) + 2,
                          static_cast<float>(Screen::Height()) + 2);
        for (Canvas* canvas : Canvas::DrawOrder()) {
            for (RectTransform* rt : canvas->object().GetComponentsInChildren<RectTransform>()) {
                Object& o = rt->object();
                if (!o.ActiveInHierarchy() || !o.GetComponent<Graphic>()) continue;
                bool hidden = false;
                for (Transform* t = &o.transform(); t; t = t->Parent())
                    hidden |= t->object().name == "MinimapPanel" || t->object().name == "Content";
                if (hidden) continue;
                const Rect r = rt->ScreenRect();
                if (r.width <= 0 || r.height <= 0) continue;
                if (!Inside(r, screen)) bad.push_back(PathOf(o));
                for (Transform* t = o.transform().Parent(); t; t = t->Parent()) {
                    if (!PANELS.count(t->object().name)) continue;
                    Rect w = t->object().GetComponent<RectTransform>()->ScreenRect();
                    w = Rect(w.x - 1, w.y - 1, w.width + 2, w.height + 2);
                    if (!Inside(r, w)) bad.push_back(PathOf(o) + " (out of its panel)");
                    break;
                }
            }
        }
        return bad;
    }
    // Texts whose characters the font lacks.
    std::vector<std::string> MissingGlyphs() {
        std::vector<std::string> bad;
        for (Canvas* canvas : Canvas::DrawOrder())
            for (Text* t : canvas->object().GetComponentsInChildren<Text>(true))
                if (std::string m = Ui::MissingGlyphs(t->text); !m.empty())
                    bad.push_back(t->text + " lacks " + m);
        return bad;
    }

    TempFolder folder{"layout"};
    SettingsStore store{folder.path().string()};
};
}  // namespace

TEST_F(LayoutTest, MenuAndOptionsFitEveryScreen) {
    LoadScene("menu");
    Frame();
    for (const Size& s : SIZES) {
        Screen::SetSize(s.width, s.height);
        OptionsUi::Hide();
        Frame();
        EXPECT_EQ(Outside(), std::vector<std::string>{}) << "menu at " << s.width << " x " << s.height;
        OptionsUi::Show();
        for (int page = 0; page < OptionsUi::instance->PageCount(); ++page) {
            OptionsUi::instance->ShowPage(page);
            Frame();
            EXPECT_EQ(Outside(), std::vector<std::string>{})
                << "options page " << page << " at " << s.width << " x " << s.height;
        }
    }
    EXPECT_EQ(MissingGlyphs(), std::vector<std::string>{});
}

TEST_F(LayoutTest, HudLoadoutAndPauseMenuFitEveryScreen) {
    LoadScene("valley");
    if (GameManager::instance) GameManager::instance->CancelInvoke("OpenPlayerLoadout");
    Frame();
    ASSERT_NE(IngameUi::instance, nullptr);
    IngameUi::instance->Show();
    IngameUi::instance->ShowFlagIndicator();
    IngameUi::instance->ShowVehicleBar(0.6f, true);
    IngameUi::instance->SetAmmoText(30, 120);
    for (const Size& s : SIZES) {
        Screen::SetSize(s.width, s.height);
        Frame();
        EXPECT_EQ(Outside(), std::vector<std::string>{}) << "HUD at " << s.width << " x " << s.height;
        LoadoutUi::Show();
        Frame();
        EXPECT_EQ(Outside(), std::vector<std::string>{}) << "loadout at " << s.width << " x " << s.height;
        LoadoutUi::instance->OpenArsenal("gear1");
        Frame();
        EXPECT_EQ(Outside(), std::vector<std::string>{})
            << "gear arsenal at " << s.width << " x " << s.height;
        LoadoutUi::Hide();
        IngameMenuUi::instance->Show();
        Frame();
        EXPECT_EQ(Outside(), std::vector<std::string>{}) << "pause menu at " << s.width << " x " << s.height;
        IngameMenuUi::instance->Hide();
    }
    EXPECT_EQ(MissingGlyphs(), std::vector<std::string>{});
}
