#pragma once
// A fresh engine per test, with the log kept quiet (and captured, so a test
// can read what was said) and helpers to step frames.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        Log::SetQuiet(true);
        Log::Capture(true);
        Log::ClearCaptured();
        Random::Seed(1);
    }
    ~EngineTest() override {
        Log::Capture(false);
        Log::ClearCaptured();
    }

    Scene& scene() { return engine.ActiveScene(); }
    // Steps `n` frames of `dt` seconds (1/60 by default).
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
    // Steps until game time reaches `t` (at least one frame).
    void RunUntil(float t, float dt = 1.0f / 60.0f) {
        do engine.Step(dt);
        while (Time::time < t - 1e-6f);
    }

    Engine engine;
};
