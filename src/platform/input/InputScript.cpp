/*
 * Turns JSON-lines text into a list of timed events and feeds them to Input as their time comes.
 * Load reads the text and hands it to Parse, which runs ReadEvent on each event line and stops at
 * the first bad one, so a script is either whole or absent. Play then walks the list with a cursor
 * that only moves forward, and Apply turns each due event into Input calls. Bad input is refused
 * by throwing while parsing, and Apply relies on those checks having passed.
 */
#include "platform/input/InputScript.h"

#include <nlohmann/json.hpp>

#include <sstream>

#include "platform/content/AssetPaths.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"

using json = nlohmann::json;

namespace {
using Kind = InputScript::Event::Kind;

// An absent key returns false and leaves `out` alone, so the caller's default stands; a present
// value that is not a number throws.
bool Number(const json& o, const char* key, float& out) {
    if (!o.contains(key)) return false;
    if (!o[key].is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
    out = o[key].get<float>();
    return true;
}

bool ReadPosition(const json& o, InputScript::Event& e) {
    float x = 0, y = 0;
    // Both coordinates are read before either is judged, so the checks below can tell one missing
    // from both missing.
    bool px = Number(o, "x", x), py = Number(o, "y", y);
    float nx = 0, ny = 0;
    bool pnx = Number(o, "nx", nx), pny = Number(o, "ny", ny);
    if ((px || py) && (pnx || pny)) throw std::runtime_error("give \"x\"/\"y\" or \"nx\"/\"ny\", not both");
    if (px != py || pnx != pny) throw std::runtime_error("a position needs both coordinates");
    if (px) e.x = x, e.y = y, e.hasPosition = true;
    // Fractions are stored unscaled. Position() multiplies them when the event plays, so they
    // follow the screen size of that moment.
    if (pnx) e.x = nx, e.y = ny, e.hasPosition = true, e.normalized = true;
    return e.hasPosition;
}

std::string String(const json& o, const char* key) {
    if (!o.contains(key) || !o[key].is_string())
        throw std::runtime_error(std::string("needs a string \"") + key + "\"");
    return o[key].get<std::string>();
}

bool Flag(const json& o, const char* key, bool fallback) {
    if (!o.contains(key)) return fallback;
    if (!o[key].is_boolean()) throw std::runtime_error(std::string("\"") + key + "\" must be true or false");
    return o[key].get<bool>();
}

void ReadEvent(const json& o, InputScript::Event& e) {
    if (!o.is_object()) throw std::runtime_error("expected a JSON object");
    bool hasT = o.contains("t"), hasFrame = o.contains("frame");
    // Equal flags mean both are given or neither is. The field left out keeps its -1, which is how
    // Play knows which clock the event uses.
    if (hasT == hasFrame) throw std::runtime_error("needs exactly one of \"t\" (seconds) and \"frame\"");
    if (hasT) {
        if (!o["t"].is_number() || o["t"].get<double>() < 0)
            throw std::runtime_error("\"t\" must be seconds >= 0");
        e.t = o["t"].get<double>();
    } else {
        // The JSON type counts, not just the value: 3 passes, while 3.0 is a floating-point number
        // and is refused.
        if (!o["frame"].is_number_integer() || o["frame"].get<int64_t>() < 0)
            throw std::runtime_error("\"frame\" must be a whole number >= 0");
        e.frame = o["frame"].get<int64_t>();
    }
    // The first of these keys found, in this order, decides the kind of event; the other kinds'
    // keys are not looked at.
    if (o.contains("key")) {
        e.kind = Kind::Key;
        e.key = KeyFromName(String(o, "key"));
        if (e.key == Key::None) throw std::runtime_error("unknown key " + o["key"].dump());
        e.tap = Flag(o, "tap", false);
        // A bare key name is ambiguous, so it is refused. The default of true on the next line
        // therefore only matters for taps.
        if (!e.tap && !o.contains("down")) throw std::runtime_error("a key event needs \"down\" or \"tap\"");
        e.down = Flag(o, "down", true);
    } else if (o.contains("mouse")) {
        std::string what = String(o, "mouse");
        // Checked for every mouse event, even a move. Without the field the button stays 0, the
        // primary one.
        if (o.contains("button")) {
            if (!o["button"].is_number_integer() || o["button"].get<int>() < 0 ||
                o["button"].get<int>() >= Input::MOUSE_BUTTONS)
                throw std::runtime_error("\"button\" is 0, 1 or 2");
            e.button = o["button"].get<int>();
        }
        if (what == "move") {
            e.kind = Kind::MouseMove;
            if (!ReadPosition(o, e)) throw std::runtime_error("a move needs a position");
        } else if (what == "motion" || what == "scroll") {
            e.kind = what == "motion" ? Kind::MouseMotion : Kind::Scroll;
            // The results are ignored on purpose: an axis that is not given stays 0, so {"dy": 1}
            // scrolls vertically only.
            Number(o, "dx", e.x);
            Number(o, "dy", e.y);
        } else if (what == "down" || what == "up" || what == "click") {
            e.kind = what == "down" ? Kind::MouseDown : what == "up" ? Kind::MouseUp : Kind::MouseClick;
            // The position is optional here; hasPosition tells Apply whether to move the pointer
            // first.
            ReadPosition(o, e);
        } else {
            throw std::runtime_error("unknown mouse event \"" + what + "\"");
        }
    } else if (o.contains("touch")) {
        std::string what = String(o, "touch");
        if (!o.contains("id") || !o["id"].is_number_integer())
            throw std::runtime_error("a touch needs a whole \"id\"");
        e.finger = o["id"].get<int64_t>();
        // Read before the kind is known, so "up" and "cancel" may carry a position too. Only the
        // kinds tested below must have one.
        bool position = ReadPosition(o, e);
        if (what == "down")
            e.kind = Kind::TouchDown;
        else if (what == "move")
            e.kind = Kind::TouchMove;
        else if (what == "up")
            e.kind = Kind::TouchUp;
        else if (what == "cancel")
            e.kind = Kind::TouchCancel;
        else if (what == "tap")
            e.kind = Kind::TouchTap;
        else
            throw std::runtime_error("unknown touch event \"" + what + "\"");
        if (!position && (e.kind == Kind::TouchDown || e.kind == Kind::TouchMove || e.kind == Kind::TouchTap))
            throw std::runtime_error("touch \"" + what + "\" needs a position");
    } else if (o.contains("gamepad")) {
        std::string what = String(o, "gamepad");
        if (what == "button") {
            e.kind = Kind::PadButton;
            e.padButton = GamepadButtonFromName(String(o, "button"));
            if (e.padButton == GamepadButton::Count) throw std::runtime_error("unknown gamepad button");
            e.down = Flag(o, "down", true);
        } else if (what == "axis") {
            e.kind = Kind::PadAxis;
            e.padAxis = GamepadAxisFromName(String(o, "axis"));
            if (e.padAxis == GamepadAxis::Count) throw std::runtime_error("unknown gamepad axis");
            if (!Number(o, "value", e.value)) throw std::runtime_error("an axis event needs \"value\"");
        } else {
            throw std::runtime_error("unknown gamepad event \"" + what + "\"");
        }
    } else if (o.contains("text")) {
        e.kind = Kind::Text;
        e.text = String(o, "text");
    } else {
        throw std::runtime_error("needs one of \"key\", \"mouse\", \"touch\", \"gamepad\", \"text\"");
    }
}

// Gives pixels for either form of position: 0.5, 0.5 on a 1280 x 720 screen becomes 640, 360. Call
// it only for events that have a position, since x and y hold the motion in others.
Vec2 Position(const InputScript::Event& e) {
    if (e.normalized)
        return {e.x * static_cast<float>(Screen::Width()), e.y * static_cast<float>(Screen::Height())};
    return {e.x, e.y};
}
}  // namespace

// On failure `error` reads "file:line: reason" and the events read so far are dropped.
std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& file,
                                              std::string& error) {
    InputScript script;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Including "\r" makes an empty line of a CRLF file count as blank, and the search lets a
        // '#' be indented.
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        Event e;
        e.line = number;
        // JSON syntax errors and the exceptions of ReadEvent both derive from std::exception, so
        // one handler adds the file and line to either.
        try {
            ReadEvent(json::parse(line), e);
        } catch (const std::exception& ex) {
            error = file + ":" + std::to_string(number) + ": " + ex.what();
            return std::nullopt;
        }
        script.events_.push_back(std::move(e));
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    std::optional<std::string> text = AssetPaths::ReadFile(path, error);
    if (!text) return std::nullopt;
    return Parse(*text, path, error);
}

// Continues from next_, so each event is applied once however often this is called, and several
// due events play in one call.
void InputScript::Play(double seconds, int64_t frame) {
    while (next_ < events_.size()) {
        const Event& e = events_[next_];
        // The small tolerance absorbs rounding in a summed clock: thirty steps of 1/60 s may land
        // just under 0.5, which would otherwise delay an event at 0.5 by a frame.
        bool due = e.frame >= 0 ? frame >= e.frame : seconds >= e.t - 1e-9;
        // Stops rather than skips, to keep file order. With t 1.0 on one line and t 0.5 on the
        // next, nothing plays at 0.6 s and both play at 1.0 s.
        if (!due) break;
        Apply(e);
        ++next_;
    }
}

void InputScript::Apply(const Event& e) {
    switch (e.kind) {
        case Kind::Key:
            // A tap presses even if its line also says "down": false, then releases in the same
            // call.
            Input::SetKey(e.key, e.tap || e.down);
            if (e.tap) Input::SetKey(e.key, false);
            break;
        case Kind::MouseMove:
            Input::SetMousePosition(Position(e));
            break;
        case Kind::MouseMotion:
            Input::AddMouseMotion({e.x, e.y});
            break;
        case Kind::Scroll:
            Input::AddScroll({e.x, e.y});
            break;
        case Kind::MouseDown:
        case Kind::MouseUp:
        case Kind::MouseClick:
            // The pointer moves before the button changes, so the press or release happens at the
            // new place.
            if (e.hasPosition) Input::SetMousePosition(Position(e));
            // The two negated tests let a click pass both and so press, then release; down passes
            // only the first and up only the second.
            if (e.kind != Kind::MouseUp) Input::SetMouseButton(e.button, true);
            if (e.kind != Kind::MouseDown) Input::SetMouseButton(e.button, false);
            break;
        case Kind::TouchDown:
            Input::TouchDown(e.finger, Position(e));
            break;
        case Kind::TouchMove:
            Input::TouchMove(e.finger, Position(e));
            break;
        case Kind::TouchUp:
            if (e.hasPosition)
                Input::TouchUp(e.finger, Position(e));
            else
                Input::TouchUp(e.finger);
            break;
        case Kind::TouchCancel:
            Input::TouchCancel(e.finger);
            break;
        case Kind::TouchTap:
            Input::TouchDown(e.finger, Position(e));
            Input::TouchUp(e.finger, Position(e));
            break;
        case Kind::PadButton:
            Input::SetGamepadButton(e.padButton, e.down);
            break;
        case Kind::PadAxis:
            Input::SetGamepadAxis(e.padAxis, e.value);
            break;
        case Kind::Text:
            Input::AddText(e.text);
            break;
    }
}
