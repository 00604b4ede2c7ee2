#pragma once
// The size of the game's screen in pixels. The window sets it when it opens
// and on every resize (the event pump does); headless runs and tests keep the
// default, so layouts and input scripts see the same screen every run.
class Screen {
public:
    static constexpr int DEFAULT_WIDTH = 1280;  // px
    static constexpr int DEFAULT_HEIGHT = 720;  // px

    static int Width() { return width_; }
    static int Height() { return height_; }
    static float Aspect() { return static_cast<float>(width_) / static_cast<float>(height_); }
    // Sizes below one pixel are taken as one.
    static void SetSize(int width, int height);
    static void Reset() { SetSize(DEFAULT_WIDTH, DEFAULT_HEIGHT); }

private:
    static inline int width_ = DEFAULT_WIDTH;
    static inline int height_ = DEFAULT_HEIGHT;
};
