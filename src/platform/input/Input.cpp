/*
 * Collects what the devices report and turns it into a steady picture for each frame. Setters
 * record held buttons, fingers, motion and text as events arrive; BeginFrame moves these into the
 * values the getters return, then updates the named bindings. It must therefore run once per
 * frame, after the events and before the game reads. Mouse position, pad axes and the cursor flags
 * skip this step and show the latest value at once. State is reached through S(), which picks the
 * live or the idle set by the muted flag.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/content/AssetPaths.h"
#include "platform/core/Log.h"
#include "platform/input/InputBindings.h"

namespace {
constexpr size_t kKeys = static_cast<size_t>(Key::Count);
constexpr size_t kPadButtons = static_cast<size_t>(GamepadButton::Count);
constexpr size_t kPadAxes = static_cast<size_t>(GamepadAxis::Count);
constexpr int64_t kMouseFinger = INT64_MIN;  // device id of the mouse standing in for a finger

// Held/pressed-this-frame bookkeeping shared by keys, mouse and pad buttons.
// A press shorter than a frame still counts as one frame held.
template <size_t N>
struct Buttons {
    std::array<uint8_t, N> held{};     // as devices report it now
    std::array<uint8_t, N> current{};  // what the game sees this frame
    std::array<uint8_t, N> previous{};
    // Set when a button goes down and cleared by Begin, so a press released before the next frame
    // is not lost.
    std::array<uint8_t, N> pressedSince{};

    void Set(size_t i, bool down) {
        // Only the change from up to down counts as a press; a repeated down report for a held
        // button adds nothing.
        if (down && !held[i]) pressedSince[i] = 1;
        held[i] = down ? 1 : 0;
    }
    void Begin() {
        previous = current;
        for (size_t i = 0; i < N; ++i) {
            // A tap that came and went between frames has held 0 and pressedSince 1, so it reads
            // as held for this frame and as up in the next. The test of previous matters when a
            // button held last frame was released, tapped and released again: it reads as up now,
            // so Up is reported without delay.
            current[i] = held[i] || (pressedSince[i] && !previous[i]);
            pressedSince[i] = 0;
        }
    }
    bool Get(size_t i) const { return i < N && current[i]; }
    bool Down(size_t i) const { return i < N && current[i] && !previous[i]; }
    bool Up(size_t i) const { return i < N && !current[i] && previous[i]; }
    bool AnyDown() const {
        // Index 0 is left out, so this does not suit the mouse, whose button 0 is a real button.
        for (size_t i = 1; i < N; ++i)
            if (current[i] && !previous[i]) return true;
        return false;
    }
    void Clear() { *this = Buttons{}; }
};

// One contact from down to end. TouchDown adds it, BeginFrame reports Began, then Moved or
// Stationary, then Ended or Canceled and sets gone, and the following BeginFrame removes it.
struct Finger {
    int64_t device = 0;
    int id = 0;
    Vec2 position{0, 0};
    Vec2 reported{0, 0};  // position the game saw last frame
    bool reportedBegan = false;
    bool up = false;  // lifted, to be reported as Ended
    bool canceled = false;
    bool fromMouse = false;
    bool gone = false;  // Ended/Canceled was reported; drop at the next frame
};

// The pending members gather input between frames; their partners hold what the game reads and
// change in BeginFrame.
struct State {
    Buttons<kKeys> keys;
    Buttons<Input::MOUSE_BUTTONS> mouse;
    Buttons<kPadButtons> pad;
    std::array<float, kPadAxes> padAxes{};
    Vec2 mousePosition{0, 0};
    Vec2 pendingMotion{0, 0}, motion{0, 0};
    Vec2 pendingScroll{0, 0}, scroll{0, 0};
    std::string pendingText, text;
    std::vector<Finger> fingers;
    std::vector<Touch> touches;
    bool touchDevice = false;
    bool cursorLocked = false;
    bool cursorVisible = true;
    bool hasPlayer = false;
    float rumbleStrength = 0, rumbleSeconds = 0;  // waiting for the pump
    InputBindings bindings;
    bool bindingsLoaded = false;
};

State& Live() {
    static State state;
    return state;
}
// What the game reads while muted: devices nobody touches.
State& Idle() {
    static State state;
    return state;
}
bool muted = false;

// Setters come through here as well as getters, so whatever is reported while muted goes to the
// idle state and the live one stays as it was.
State& S() {
    return muted ? Idle() : Live();
}

InputBindings& Bindings() {
    State& s = S();
    if (!s.bindingsLoaded) {
        // Set before loading, so a file that fails is logged once and not read again on each
        // query. The bindings then stay as constructed.
        s.bindingsLoaded = true;
        std::string error;
        auto loaded = InputBindings::Load(AssetPaths::Resolve("input.json"), error);
        if (loaded)
            s.bindings = std::move(*loaded);
        else
            Log::Error("input bindings: ", error);
    }
    return s.bindings;
}

// Gives the lowest free number: with 0 and 2 in use, the next finger is 1. A lifted finger keeps
// its id until it is removed, so a new touch cannot take the id while the end is still being
// reported.
int FreeFingerId(const std::vector<Finger>& fingers) {
    for (int id = 0;; ++id) {
        bool used = std::any_of(fingers.begin(), fingers.end(), [id](const Finger& f) { return f.id == id; });
        if (!used) return id;
    }
}

// Lifted fingers are skipped, so a device can touch again under the same id while its previous
// contact is still ending. The pointer holds only until fingers is next added to or erased from.
Finger* FindFinger(int64_t device) {
    for (Finger& f : S().fingers)
        if (f.device == device && !f.up && !f.gone) return &f;
    return nullptr;
}

bool MouseIsFinger() {
    return !S().touchDevice;
}
}  // namespace

// ---- Keys ---------------------------------------------------------------

bool Input::GetKey(Key key) {
    return S().keys.Get(static_cast<size_t>(key));
}
bool Input::GetKeyDown(Key key) {
    return S().keys.Down(static_cast<size_t>(key));
}
bool Input::GetKeyUp(Key key) {
    return S().keys.Up(static_cast<size_t>(key));
}

bool Input::AnyKeyDown() {
    const State& s = S();
    if (s.keys.AnyDown()) return true;
    // The mouse is checked here from button 0, because AnyDown would miss it. Pad buttons do not
    // count.
    for (int b = 0; b < MOUSE_BUTTONS; ++b)
        if (s.mouse.Down(static_cast<size_t>(b))) return true;
    return false;
}

void Input::SetKey(Key key, bool down) {
    if (key != Key::None) S().keys.Set(static_cast<size_t>(key), down);
}

// ---- Mouse --------------------------------------------------------------

bool Input::GetMouseButton(int button) {
    // A negative number must be refused before the cast; one too large is caught by the bounds
    // test in Get.
    return button >= 0 && S().mouse.Get(static_cast<size_t>(button));
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && S().mouse.Down(static_cast<size_t>(button));
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && S().mouse.Up(static_cast<size_t>(button));
}
Vec2 Input::MousePosition() {
    return S().mousePosition;
}
Vec2 Input::MouseDelta() {
    return S().motion;
}
Vec2 Input::MouseScrollDelta() {
    return S().scroll;
}

void Input::SetMouseButton(int button, bool down) {
    if (button < 0 || button >= MOUSE_BUTTONS) return;
    State& s = S();
    bool was = s.mouse.held[static_cast<size_t>(button)] != 0;
    s.mouse.Set(static_cast<size_t>(button), down);
    if (button == 0 && MouseIsFinger() && was != down) {
        if (down)
            TouchDown(kMouseFinger, s.mousePosition);
        else
            TouchUp(kMouseFinger, s.mousePosition);
    }
}

void Input::SetMousePosition(Vec2 position) {
    State& s = S();
    s.mousePosition = position;
    // The mouse moves a finger only while its button has one down; plain hovering makes no touch.
    if (FindFinger(kMouseFinger)) TouchMove(kMouseFinger, position);
}

void Input::AddMouseMotion(Vec2 delta) {
    // Adds up, since several events can arrive in one frame: (3,0) and (2,1) are read as (5,1).
    S().pendingMotion += delta;
}
void Input::AddScroll(Vec2 notches) {
    S().pendingScroll += notches;
}

// ---- Touches ------------------------------------------------------------

int Input::TouchCount() {
    return static_cast<int>(S().touches.size());
}
const Touch& Input::GetTouch(int index) {
    // Throws std::out_of_range for a bad index, negative ones included, as the cast makes them
    // huge. The reference is good until the next BeginFrame rebuilds the list.
    return S().touches.at(static_cast<size_t>(index));
}
const std::vector<Touch>& Input::Touches() {
    return S().touches;
}
bool Input::TouchDevicePresent() {
    return S().touchDevice;
}
void Input::SetTouchDevicePresent(bool present) {
    S().touchDevice = present;
}

void Input::TouchDown(int64_t deviceFinger, Vec2 position) {
    State& s = S();
    if (Finger* f = FindFinger(deviceFinger)) {  // a down without an up: treat as a move
        f->position = position;
        return;
    }
    Finger f;
    f.device = deviceFinger;
    f.id = FreeFingerId(s.fingers);
    // Both positions start equal, so the finger has not moved yet as far as the game is concerned.
    f.position = f.reported = position;
    f.fromMouse = deviceFinger == kMouseFinger;
    s.fingers.push_back(f);
}

void Input::TouchMove(int64_t deviceFinger, Vec2 position) {
    if (Finger* f = FindFinger(deviceFinger)) f->position = position;
}

void Input::TouchUp(int64_t deviceFinger, Vec2 position) {
    if (Finger* f = FindFinger(deviceFinger)) {
        f->position = position;
        f->up = true;
    }
}

// For devices that give no position on release; the finger ends where it was last seen.
void Input::TouchUp(int64_t deviceFinger) {
    if (Finger* f = FindFinger(deviceFinger)) f->up = true;
}

void Input::TouchCancel(int64_t deviceFinger) {
    if (Finger* f = FindFinger(deviceFinger)) {
        // Both flags are needed: BeginFrame looks at canceled only once up is set.
        f->up = true;
        f->canceled = true;
    }
}

// ---- Named axes and buttons ---------------------------------------------

float Input::GetAxis(std::string_view name) {
    return ::Bindings().Axis(name);
}
float Input::GetAxisRaw(std::string_view name) {
    return ::Bindings().AxisRaw(name);
}
bool Input::GetButton(std::string_view name) {
    return ::Bindings().Held(name);
}
bool Input::GetButtonDown(std::string_view name) {
    return ::Bindings().Down(name);
}
bool Input::GetButtonUp(std::string_view name) {
    return ::Bindings().Up(name);
}
bool Input::HasBinding(std::string_view name) {
    return ::Bindings().Has(name);
}
const InputBindings& Input::Bindings() {
    // The leading :: reaches the file's own function. Without it this would call itself without
    // end.
    return ::Bindings();
}
void Input::SetVirtualAxis(std::string_view name, float value) {
    ::Bindings().SetVirtual(name, value);
}

void Input::SetBindings(const InputBindings& bindings) {
    State& s = S();
    s.bindings = bindings;
    // Stops the first query from loading input.json over the bindings just given.
    s.bindingsLoaded = true;
}

// ---- Gamepad, text, cursor -----------------------------------------------

bool Input::GetGamepadButton(GamepadButton button) {
    return S().pad.Get(static_cast<size_t>(button));
}

float Input::GetGamepadAxis(GamepadAxis axis) {
    size_t i = static_cast<size_t>(axis);
    return i < kPadAxes ? S().padAxes[i] : 0.0f;
}

void Input::SetGamepadButton(GamepadButton button, bool down) {
    if (button != GamepadButton::Count) S().pad.Set(static_cast<size_t>(button), down);
}

void Input::SetGamepadAxis(GamepadAxis axis, float value) {
    size_t i = static_cast<size_t>(axis);
    if (i < kPadAxes) S().padAxes[i] = math::Clamp(value, -1.0f, 1.0f);
}

void Input::Rumble(float strength, float seconds) {
    State& s = S();
    strength = math::Clamp01(strength);
    // The strongest waiting request wins: with 0.8 pending, 0.5 is dropped, while another 0.8
    // replaces it and brings its own duration.
    if (strength < s.rumbleStrength || seconds <= 0) return;
    s.rumbleStrength = strength;
    s.rumbleSeconds = seconds;
}
// Hands each request out once by clearing it. When nothing waits, the arguments are left
// untouched.
bool Input::TakeRumble(float& strength, float& seconds) {
    State& s = S();
    if (s.rumbleStrength <= 0) return false;
    strength = s.rumbleStrength;
    seconds = s.rumbleSeconds;
    s.rumbleStrength = s.rumbleSeconds = 0;
    return true;
}

const std::string& Input::TypedText() {
    return S().text;
}
void Input::AddText(std::string_view utf8) {
    S().pendingText += utf8;
}

void Input::SetCursorLocked(bool locked) {
    S().cursorLocked = locked;
}
bool Input::CursorLocked() {
    return S().cursorLocked;
}
void Input::SetCursorVisible(bool visible) {
    S().cursorVisible = visible;
}
bool Input::CursorVisible() {
    return S().cursorVisible;
}
bool Input::HasPlayer() {
    return S().hasPlayer;
}
void Input::SetHasPlayer(bool hasPlayer) {
    S().hasPlayer = hasPlayer;
}

void Input::SetMuted(bool on) {
    // Only switches between the two states and clears neither, so the live state is still there
    // when muting ends.
    muted = on;
}
bool Input::Muted() {
    return muted;
}

// ---- Frames -------------------------------------------------------------

void Input::BeginFrame(float frameSeconds) {
    // The buttons, motion, text and touches are all brought up to date before the bindings are
    // updated at the end, so bindings that read them see this frame and not the last.
    State& s = S();
    s.keys.Begin();
    s.mouse.Begin();
    s.pad.Begin();
    s.motion = s.pendingMotion;
    s.pendingMotion = {0, 0};
    s.scroll = s.pendingScroll;
    s.pendingScroll = {0, 0};
    // The swap hands over the text and keeps both buffers for reuse; the clear then drops last
    // frame's text, which would otherwise come back.
    s.text.swap(s.pendingText);
    s.pendingText.clear();

    // Fingers whose end was reported last frame are gone; the rest report a phase.
    std::erase_if(s.fingers, [](const Finger& f) { return f.gone; });
    s.touches.clear();
    for (Finger& f : s.fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.deltaPosition = f.position - f.reported;
        t.fromMouse = f.fromMouse;
        if (!f.reportedBegan) {
            // A finger that lifted within its first frame still begins now and ends next frame.
            t.phase = TouchPhase::Began;
            // Movement before the first report is not a delta. A finger down at (10,10) and moved
            // to (14,10) before the frame begins at (14,10) with no movement.
            t.deltaPosition = {0, 0};
            f.reportedBegan = true;
        } else if (f.up) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            // The end must be visible for a whole frame, so the finger is only marked here. A
            // quick tap gives Began, then Ended, and is gone in the third frame.
            f.gone = true;
        } else {
            t.phase = t.deltaPosition == Vec2(0, 0) ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        f.reported = f.position;
        s.touches.push_back(t);
    }

    ::Bindings().Update(frameSeconds);
}

void Input::ReleaseAll() {
    State& s = S();
    // Only held is cleared. What the game sees stays until the next BeginFrame, where a button
    // that was down gives a normal Up.
    for (size_t i = 0; i < kKeys; ++i) s.keys.held[i] = 0;
    for (size_t i = 0; i < kPadButtons; ++i) s.pad.held[i] = 0;
    for (int b = 0; b < MOUSE_BUTTONS; ++b) s.mouse.held[static_cast<size_t>(b)] = 0;
    // A finger already lifted still ends as Ended; the others end as Canceled.
    for (Finger& f : s.fingers)
        if (!f.up) f.up = f.canceled = true;
}

void Input::Reset() {
    State& s = S();
    // As a new process finds the devices, but with the bindings already read.
    State fresh;
    // Moved out before s is overwritten, so bindings installed through SetBindings survive and the
    // file is not read again. The muted flag lives outside State and is not changed.
    fresh.bindings = std::move(s.bindings);
    fresh.bindingsLoaded = s.bindingsLoaded;
    fresh.bindings.ResetState();
    s = std::move(fresh);
}
