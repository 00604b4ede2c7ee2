#pragma once
// A test engine with the game's component types and the real assets folder,
// so tests can load the game's scenes and templates.
#include "TestEngine.h"
#include "match/GameTypes.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/EventLog.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"

class GameTest : public EngineTest {
protected:
    GameTest() {
        RegisterAllTypes();
        std::string error;
        if (!ContentLoader::Install(engine, error)) ADD_FAILURE() << error;
        Input::Reset();
    }
    ~GameTest() override { Input::Reset(); }

    void LoadScene(const std::string& name) {
        std::string error;
        int index = engine.scenes.BuildIndexOf(name);
        ASSERT_GE(index, 0) << name;
        ASSERT_TRUE(engine.scenes.LoadSceneNow(index, &error)) << error;
    }
    // Frames with input: the key is held from now on.
    void HoldKey(Key key, bool down = true) { Input::SetKey(key, down); }
    void InputFrames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame();
            engine.Step(1.0f / 60.0f);
        }
    }
    // One frame in which the interface reads the input first, as the window does.
    void Frame() {
        Input::BeginFrame();
        Ui::ProcessInput();
        engine.Step(1.0f / 60.0f);
    }
    // A finger put down on a widget's centre and lifted on the next frame.
    void Tap(Object& o) {
        Vec2 at = o.GetComponent<RectTransform>()->ScreenRect().Center();
        Input::TouchDown(1, at);
        Frame();
        Input::TouchUp(1, at);
        Frame();
    }
};
