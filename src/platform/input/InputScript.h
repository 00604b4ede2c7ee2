#pragma once
// Timed input that drives a run instead of a person: tests, headless runs
// (`frontline --headless --input FILE`) and demos. A script is JSON lines, one
// event per line; blank lines and lines starting with '#' are skipped.
//
// When: "t" seconds of the engine's unscaled clock since the script started
// (headless frames are exactly 1/60 s, so a script replays identically), or
// "frame" (frames since the script started, from 0). An event is seen by the
// first frame that starts at or after its time. Events play in file order: a
// line waits for its time, and the lines after it wait behind it.
//
// What (positions are px from the bottom-left, y up, as "x"/"y", or fractions
// of the screen as "nx"/"ny"):
//   {"t": 0.5, "key": "w", "down": true}           press (false: release)
//   {"t": 1.0, "key": "space", "tap": true}         press and release: held for one frame
//   {"t": 1.0, "mouse": "move", "x": 640, "y": 360} pointer to a place
//   {"t": 1.0, "mouse": "motion", "dx": 5, "dy": 0} relative motion (mouse look)
//   {"t": 1.0, "mouse": "down", "button": 0, "nx": 0.5, "ny": 0.5}   (also "up"; the position is optional)
//   {"t": 1.0, "mouse": "click", "button": 0, "x": 10, "y": 10}      down and up
//   {"t": 1.0, "mouse": "scroll", "dy": 1}          wheel notches (dx too)
//   {"t": 1.0, "touch": "down", "id": 1, "x": 100, "y": 100}         also "move", "up", "cancel", "tap"
//   {"t": 1.0, "gamepad": "button", "button": "a", "down": true}
//   {"t": 1.0, "gamepad": "axis", "axis": "left x", "value": 0.5}
//   {"t": 1.0, "text": "200"}                      typed text
// Mouse buttons are 0 primary, 1 secondary, 2 middle; touch ids are the
// script's own names for fingers (the game sees small finger ids).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Gamepad.h"
#include "platform/input/Key.h"

class InputScript {
public:
    struct Event {
        enum class Kind : uint8_t {
            Key,
            MouseMove,
            MouseMotion,
            MouseDown,
            MouseUp,
            MouseClick,
            Scroll,
            TouchDown,
            TouchMove,
            TouchUp,
            TouchCancel,
            TouchTap,
            PadButton,
            PadAxis,
            Text
        };
        Kind kind = Kind::Key;
        double t = -1;       // s; < 0 when timed by frame
        int64_t frame = -1;  // < 0 when timed by seconds
        int line = 0;
        Key key = Key::None;
        bool down = false;
        bool tap = false;
        int button = 0;
        int64_t finger = 0;
        bool hasPosition = false;
        bool normalized = false;  // position in fractions of the screen
        float x = 0, y = 0;       // position or motion
        GamepadButton padButton = GamepadButton::Count;
        GamepadAxis padAxis = GamepadAxis::Count;
        float value = 0;
        std::string text;
    };

    static std::optional<InputScript> Parse(std::string_view text, const std::string& file,
                                            std::string& error);
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    // Feeds Input every event due by `seconds` since the start or by `frame`
    // (the number of frames begun since the start). Call once per frame, before Input::BeginFrame.
    void Play(double seconds, int64_t frame);
    bool Finished() const { return next_ >= events_.size(); }
    const std::vector<Event>& Events() const { return events_; }

private:
    static void Apply(const Event& e);

    std::vector<Event> events_;
    size_t next_ = 0;
};
