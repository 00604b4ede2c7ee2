/*
 * Drives the real menu flow without a window, from the first scene of the build list to a level
 * picked by touch. The fixture registers the types before it installs the content, and resets the
 * global input state on both sides of the test. Each Frame() takes in input, lets the UI act on it
 * and then steps the engine, so a touch set between two frames is handled in the next.
 */
#include "TestEngine.h"
#include "match/GameTypes.h"
#include "platform/content/ContentLoader.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "ui/LevelListMenu.h"

namespace {
class MenuSceneTest : public EngineTest {
protected:
    MenuSceneTest() {
        RegisterAllTypes();
        std::string error;
        EXPECT_TRUE(ContentLoader::Install(engine, error)) << error;
        Screen::Reset();
        Input::Reset();
    }
    ~MenuSceneTest() override { Input::Reset(); }
    void Frame() {
        Input::BeginFrame();
        Ui::ProcessInput();
        engine.Step(1.0f / 60.0f);
    }
};
}  // namespace

TEST_F(MenuSceneTest, IntroGoesToTheMenuWhichListsTheLevels) {
    std::string error;
    ASSERT_TRUE(engine.scenes.LoadSceneNow(0, &error)) << error;
    Frame();
    ASSERT_EQ(scene().BuildIndex(), 1) << "the intro passes straight to the main menu";
    Frame();
    Text* title = Ui::Find<Text>("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "frontline");
    auto* menu = scene().FindObjectOfType<LevelListMenu>();
    ASSERT_NE(menu, nullptr);
    const auto& list = engine.scenes.BuildList();
    // The intro and the menu hold build indices 0 and 1, so button 0 stands for list entry 2.
    ASSERT_EQ(menu->Buttons().size(), list.size() - 2) << "one button per level";
    Button* first = menu->Buttons()[0].Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetComponentInChildren<Text>()->text, list[2].name);
    // A tap on the first level's button loads it.
    Vec2 at = first->GetComponent<RectTransform>()->ScreenRect().Center();
    // Press and release get a frame each, so the UI sees both.
    Input::TouchDown(1, at);
    Frame();
    Input::TouchUp(1, at);
    Frame();
    Frame();
    EXPECT_EQ(scene().BuildIndex(), 2);
}
