#pragma once
// Keeps a JSON file listing the widgets a click would press now, with their
// rectangles in window pixels (x, y from the top-left), so a tool that drives
// the window from outside (scripts/play_menus) finds them at any window size:
//
//   {"width": 1280, "height": 720,
//    "widgets": [{"path": "MenuCanvas/MenuContent/Levels/Level_valley",
//                 "name": "Level_valley", "text": "", "x": 60, "y": 276, "w": 380, "h": 66}, ...]}
//
// The file is replaced whole (written aside, then renamed), never seen half written.
#include <string>

class UiDump {
public:
    static constexpr double PERIOD = 0.2;  // s of real time between looks at the widgets

    explicit UiDump(std::string path) : path_(std::move(path)) {}
    // Call once a frame after the interface is laid out; writes when the widgets changed.
    void Update(double unscaledTime);
    // The file's text for the widgets pressable now.
    static std::string Describe();

private:
    std::string path_;
    std::string written_;
    double next_ = 0;
};
