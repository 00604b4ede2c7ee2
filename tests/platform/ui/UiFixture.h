/*
 * Gives UI tests a known screen, cleared input and helpers that build widgets straight from code.
 * A test makes a canvas first, hangs widgets under it and can then call Play, which advances one
 * frame counter kept for the whole test.
 */
#pragma once
// A canvas built in code and a loop that plays input the way the program does:
// script → Input::BeginFrame → Ui::ProcessInput → engine step.
#include <string>

#include "TestEngine.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"

class UiTest : public EngineTest {
protected:
    UiTest() {
        // Screen and input are shared by the whole program, so they are reset on both sides of a
        // test.
        Screen::Reset();
        Input::Reset();
        Input::SetTouchDevicePresent(false);
    }
    ~UiTest() override {
        Input::Reset();
        Input::SetTouchDevicePresent(false);
        Screen::Reset();
    }

    Object& MakeCanvas(float match = 0.5f, Vec2 reference = {1280, 720}) {
        Object& o = scene().CreateObject("Canvas");
        Canvas* c = o.AddComponent<Canvas>();
        c->referenceResolution = reference;
        c->matchWidthOrHeight = match;
        return o;
    }

    // A widget with an image (a touch target) under `parent`.
    Object& MakeWidget(Object& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                       Vec2 position, Vec2 size) {
        Object& o = scene().CreateObject(name, &parent);
        auto* rt = o.AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = position;
        // The size is added to the span between the anchors: under a parent 1280 wide, anchors 0
        // to 1 with -20 give 1260.
        rt->sizeDelta = size;
        o.AddComponent<Image>();
        return o;
    }

    // Plays `script` for `frames` frames.
    void Play(InputScript& script, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The script must feed its events in before BeginFrame for them to count in this
            // frame.
            script.Play(static_cast<double>(frame_) / 60.0, frame_);
            // Runs on across calls and through Idle, so a script started late begins at the
            // current frame, not at 0.
            ++frame_;
            Input::BeginFrame();
            Ui::ProcessInput();
            engine.Step(1.0f / 60.0f);
        }
    }
    // Frames with no script.
    void Idle(int frames) {
        InputScript none = *InputScript::Parse("", "none", error_);
        Play(none, frames);
    }
    InputScript Script(const std::string& text) {
        auto script = InputScript::Parse(text, "test", error_);
        EXPECT_TRUE(script) << error_;
        // A bad script fails the test through EXPECT and yields an empty one, so the caller can go
        // on.
        return script ? *script : InputScript();
    }

    int64_t frame_ = 0;
    std::string error_;
};
