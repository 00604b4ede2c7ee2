/*
 * Turns JSON or a list made in code into bindings, and on each update turns key, mouse and gamepad
 * state into a value and a held flag per name. Parse and FromList fill the bindings in their given
 * order plus a map from each name to the indices of its bindings. Update runs Step over the
 * bindings, which reads Input and carries key easing between frames, then folds the results into
 * the map entries. The lookups only read those entries, so a device change shows after the next
 * Update.
 */
#include "platform/input/InputBindings.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "platform/content/AssetPaths.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"

using json = nlohmann::json;

namespace {
// Appends as it goes, so a failure leaves the keys before the bad one in out; Parse then discards
// the whole binding. A non-string entry becomes Key::None and ends in the same message as an
// unknown name.
bool ReadKeys(const json& node, std::vector<Key>& out, std::string& error) {
    if (!node.is_array()) {
        error = "expected an array of key names";
        return false;
    }
    for (const json& k : node) {
        Key key = k.is_string() ? KeyFromName(k.get<std::string>()) : Key::None;
        if (key == Key::None) {
            error = "unknown key " + k.dump();
            return false;
        }
        out.push_back(key);
    }
    return true;
}

bool ReadMouseButtons(const json& node, std::vector<int>& out, std::string& error) {
    if (!node.is_array()) {
        error = "expected an array of mouse button numbers";
        return false;
    }
    for (const json& b : node) {
        // The integer test comes first because get<int> would throw on a string and cut 1.5 down
        // to 1. With MOUSE_BUTTONS at 3, a button number of 3 is refused.
        if (!b.is_number_integer() || b.get<int>() < 0 || b.get<int>() >= Input::MOUSE_BUTTONS) {
            error = "mouse buttons are 0, 1 or 2, found " + b.dump();
            return false;
        }
        out.push_back(b.get<int>());
    }
    return true;
}

bool ReadPadButtons(const json& node, std::vector<GamepadButton>& out, std::string& error) {
    if (!node.is_array()) {
        error = "expected an array of gamepad button names";
        return false;
    }
    for (const json& b : node) {
        GamepadButton button =
            b.is_string() ? GamepadButtonFromName(b.get<std::string>()) : GamepadButton::Count;
        if (button == GamepadButton::Count) {
            error = "unknown gamepad button " + b.dump();
            return false;
        }
        out.push_back(button);
    }
    return true;
}

bool ReadNumber(const json& node, float& out, std::string& error) {
    if (!node.is_number()) {
        error = "expected a number, found " + node.dump();
        return false;
    }
    out = node.get<float>();
    return true;
}

bool ReadFlag(const json& node, bool& out, std::string& error) {
    if (!node.is_boolean()) {
        error = "expected true or false, found " + node.dump();
        return false;
    }
    out = node.get<bool>();
    return true;
}

bool ReadBinding(const json& node, InputBinding& b, std::string& error) {
    if (!node.is_object()) {
        error = "expected an object";
        return false;
    }
    if (!node.contains("name") || !node["name"].is_string() || node["name"].get<std::string>().empty()) {
        error = "needs a \"name\"";
        return false;
    }
    b.name = node["name"].get<std::string>();
    // nlohmann::json keeps members sorted by key, not in file order, so a binding with both
    // gamepadAxis and mouseAxis ends up with the mouse source, which is read later. Unknown fields
    // are errors, so a misspelled one is reported instead of silently leaving the default.
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        bool ok = true;
        std::string why;
        if (key == "name") continue;
        if (key == "positive")
            ok = ReadKeys(v, b.positive, why);
        else if (key == "negative")
            ok = ReadKeys(v, b.negative, why);
        else if (key == "mouseButtons")
            ok = ReadMouseButtons(v, b.mouseButtons, why);
        else if (key == "negativeMouseButtons")
            ok = ReadMouseButtons(v, b.negativeMouseButtons, why);
        else if (key == "gamepadButtons")
            ok = ReadPadButtons(v, b.gamepadButtons, why);
        else if (key == "negativeGamepadButtons")
            ok = ReadPadButtons(v, b.negativeGamepadButtons, why);
        else if (key == "sensitivity")
            ok = ReadNumber(v, b.sensitivity, why);
        else if (key == "gravity")
            ok = ReadNumber(v, b.gravity, why);
        else if (key == "dead")
            ok = ReadNumber(v, b.dead, why);
        else if (key == "snap")
            ok = ReadFlag(v, b.snap, why);
        else if (key == "invert")
            ok = ReadFlag(v, b.invert, why);
        else if (key == "mouseAxis") {
            std::string axis = v.is_string() ? v.get<std::string>() : "";
            if (axis == "x")
                b.analog = InputBinding::Analog::MouseX;
            else if (axis == "y")
                b.analog = InputBinding::Analog::MouseY;
            else if (axis == "scroll x")
                b.analog = InputBinding::Analog::ScrollX;
            else if (axis == "scroll y")
                b.analog = InputBinding::Analog::ScrollY;
            else {
                ok = false;
                why = "mouse axes are \"x\", \"y\", \"scroll x\" and \"scroll y\", found " + v.dump();
            }
        } else if (key == "gamepadAxis") {
            b.gamepadAxis = v.is_string() ? GamepadAxisFromName(v.get<std::string>()) : GamepadAxis::Count;
            b.analog = InputBinding::Analog::Gamepad;
            if (b.gamepadAxis == GamepadAxis::Count) {
                ok = false;
                why = "unknown gamepad axis " + v.dump();
            }
        } else {
            ok = false;
            why = "unknown field";
        }
        if (!ok) {
            error = "field \"" + key + "\": " + why;
            return false;
        }
    }
    return true;
}

bool AnyKey(const std::vector<Key>& keys) {
    for (Key k : keys)
        if (Input::GetKey(k)) return true;
    return false;
}
bool AnyMouse(const std::vector<int>& buttons) {
    for (int b : buttons)
        if (Input::GetMouseButton(b)) return true;
    return false;
}
bool AnyPad(const std::vector<GamepadButton>& buttons) {
    for (GamepadButton b : buttons)
        if (Input::GetGamepadButton(b)) return true;
    return false;
}

// Rescales what lies beyond the dead zone so the output starts from 0 at its edge instead of
// jumping. With dead 0.19, an input of 0.595 gives (0.595 - 0.19) / 0.81 = 0.5, and -0.595 gives
// -0.5. A dead of 1 or more reads 0, which also keeps the divisor above zero.
float DeadZone(float v, float dead) {
    float a = std::fabs(v);
    if (a < dead || dead >= 1.0f) return 0.0f;
    return math::Sign(v) * (a - dead) / (1.0f - dead);
}

// dt scales only the key easing: mouse motion and scroll are already amounts per frame, and
// multiplying them by it would make them depend on the frame rate.
void Step(InputBinding& b, float dt) {
    bool pos = AnyKey(b.positive) || AnyMouse(b.mouseButtons) || AnyPad(b.gamepadButtons);
    bool neg = AnyKey(b.negative) || AnyMouse(b.negativeMouseButtons) || AnyPad(b.negativeGamepadButtons);
    // Opposite inputs held together cancel to 0, so the axis falls back by gravity as if both were
    // released.
    float digital = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
    float analog = 0;
    switch (b.analog) {
        case InputBinding::Analog::None:
            break;
        case InputBinding::Analog::MouseX:
            analog = Input::MouseDelta().x * b.sensitivity;
            break;
        case InputBinding::Analog::MouseY:
            analog = Input::MouseDelta().y * b.sensitivity;
            break;
        case InputBinding::Analog::ScrollX:
            analog = Input::MouseScrollDelta().x * b.sensitivity;
            break;
        case InputBinding::Analog::ScrollY:
            analog = Input::MouseScrollDelta().y * b.sensitivity;
            break;
        case InputBinding::Analog::Gamepad:
            analog = DeadZone(Input::GetGamepadAxis(b.gamepadAxis), b.dead) * b.sensitivity;
            break;
    }
    // Keys ease toward their target and fall back by gravity; analog sources read as they are.
    if (digital != 0.0f) {
        // With sensitivity 3 at 60 frames per second, eased moves 0.05 a frame and needs 20 frames
        // from 0 to 1. If it is 0.5 when the opposite key goes down, snap clears it first and the
        // frame ends at -0.05; without snap it ends at 0.45.
        if (b.snap && b.eased != 0.0f && math::Sign(b.eased) != math::Sign(digital)) b.eased = 0.0f;
        b.eased = math::MoveTowards(b.eased, digital, b.sensitivity * dt);
    } else {
        b.eased = math::MoveTowards(b.eased, 0.0f, b.gravity * dt);
    }
    // The stronger source wins, they are not added, and a tie goes to the keys. With eased at 0.05
    // just after a key press and a stick giving 0.3, value is 0.3 while raw is 1.
    float value = std::fabs(analog) > std::fabs(b.eased) ? analog : b.eased;
    float raw = std::fabs(analog) > std::fabs(digital) ? analog : digital;
    float sign = b.invert ? -1.0f : 1.0f;
    b.value = value * sign;
    b.raw = raw * sign;
    // Judged after sensitivity but before invert: a stick reading 0.2 after its dead zone, with
    // sensitivity 3, gives 0.6 and holds the button. Negative inputs, mouse motion and scroll do
    // not hold it.
    b.held = pos || (b.analog == InputBinding::Analog::Gamepad && analog > 0.5f);
}

// Equal magnitudes keep a, so in Update an earlier binding beats a later one: 1 against -1 stays
// 1.
float Stronger(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}
}  // namespace

std::optional<InputBindings> InputBindings::Parse(std::string_view text, const std::string& file,
                                                  std::string& error) {
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        error = file + ": " + e.what();
        return std::nullopt;
    }
    if (!root.is_object() || !root.contains("bindings") || !root["bindings"].is_array()) {
        error = file + ": expected { \"bindings\": [ ... ] }";
        return std::nullopt;
    }
    InputBindings out;
    const json& list = root["bindings"];
    for (size_t i = 0; i < list.size(); ++i) {
        InputBinding b;
        std::string why;
        if (!ReadBinding(list[i], b, why)) {
            std::string name =
                list[i].is_object() && list[i].contains("name") ? " " + list[i]["name"].dump() : "";
            error = file + ": binding " + std::to_string(i) + name + ": " + why;
            return std::nullopt;
        }
        // The index is size() before the push, and the name is read before b is moved from.
        // Indices stay valid when the vector grows or the object is copied; pointers would not.
        out.named_[b.name].bindings.push_back(out.bindings_.size());
        out.bindings_.push_back(std::move(b));
    }
    return out;
}

InputBindings InputBindings::FromList(std::vector<InputBinding> list) {
    InputBindings out;
    for (InputBinding& b : list) {
        // The list may come from another set's All(), so leftover easing and held state are
        // cleared and the new set starts at rest.
        b.eased = b.value = b.raw = 0;
        b.held = false;
        out.named_[b.name].bindings.push_back(out.bindings_.size());
        out.bindings_.push_back(std::move(b));
    }
    return out;
}

std::optional<InputBindings> InputBindings::Load(const std::string& path, std::string& error) {
    std::optional<std::string> text = AssetPaths::ReadFile(path, error);
    if (!text) return std::nullopt;
    return Parse(*text, path, error);
}

void InputBindings::Update(float frameSeconds) {
    for (InputBinding& b : bindings_) Step(b, frameSeconds);
    for (auto& [name, n] : named_) {
        // wasHeld must take the old value before held is rebuilt below, since Down and Up compare
        // the two. A second Update in one frame would end a press's Down early.
        n.wasHeld = n.held;
        n.value = n.virtualValue;
        n.raw = n.virtualValue;
        n.held = false;
        for (size_t i : n.bindings) {
            const InputBinding& b = bindings_[i];
            n.value = Stronger(n.value, b.value);
            n.raw = Stronger(n.raw, b.raw);
            n.held = n.held || b.held;
        }
    }
}

void InputBindings::ResetState() {
    for (InputBinding& b : bindings_) b.eased = b.value = b.raw = 0, b.held = false;
    // Clearing wasHeld as well means no Up is reported for a button that was held. On-screen
    // controls must set their virtual values again afterwards.
    for (auto& [name, n] : named_) n.value = n.raw = n.virtualValue = 0, n.held = n.wasHeld = false;
}

void InputBindings::SetVirtual(std::string_view name, float value) {
    auto it = named_.find(name);
    // A name without bindings gets an entry too: Axis reads its virtual value after the next
    // Update, while Has stays false. The string is built only for a new name, as the map can be
    // searched by string_view.
    if (it == named_.end()) it = named_.emplace(std::string(name), Named{}).first;
    it->second.virtualValue = math::Clamp(value, -1.0f, 1.0f);
}

const InputBindings::Named* InputBindings::Find(std::string_view name) const {
    auto it = named_.find(name);
    return it == named_.end() ? nullptr : &it->second;
}

float InputBindings::Axis(std::string_view name) const {
    const Named* n = Find(name);
    return n ? n->value : 0.0f;
}
float InputBindings::AxisRaw(std::string_view name) const {
    const Named* n = Find(name);
    return n ? n->raw : 0.0f;
}
bool InputBindings::Held(std::string_view name) const {
    const Named* n = Find(name);
    return n && n->held;
}
bool InputBindings::Down(std::string_view name) const {
    // Held is tracked per name, so pressing a second input of a button already held is not a new
    // press.
    const Named* n = Find(name);
    return n && n->held && !n->wasHeld;
}
bool InputBindings::Up(std::string_view name) const {
    const Named* n = Find(name);
    return n && !n->held && n->wasHeld;
}
bool InputBindings::Has(std::string_view name) const {
    const Named* n = Find(name);
    return n && !n->bindings.empty();
}
