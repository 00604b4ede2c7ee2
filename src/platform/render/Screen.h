#pragma once
// The picture the game draws to: the window's drawable size in pixels. Headless
// runs keep the default 1280 × 720, so camera math (screen points, rays) still
// answers as it would in a window of that size.
struct Screen {
    static inline int width = 1280;       // pixels
    static inline int height = 720;       // pixels
    static inline float dpiScale = 1.0f;  // pixels per window point (2 on a high-density display)
    static inline bool fullScreen = false;

    static float Aspect() { return height > 0 ? static_cast<float>(width) / height : 1.0f; }
};
