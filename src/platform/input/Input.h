#pragma once
// What the player pressed, as the game reads it. Devices (the window's event
// pump, an input script, a test) feed it through the device-side calls;
// BeginFrame turns everything that happened since the last frame into this
// frame's answers, so every reader in a frame sees the same state.
//
// Positions are screen pixels with the origin at the bottom-left corner and
// y up (the same space as widget rectangles and the overlay).
//
// Named axes and buttons ("Horizontal", "Fire2", ...) come from the bindings
// in assets/input.json (see InputBindings.h), loaded on first use.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Key.h"
#include "platform/input/Touch.h"

class InputBindings;

class Input {
public:
    static constexpr int MOUSE_BUTTONS = 3;               // 0 primary, 1 secondary, 2 middle
    static constexpr float DEFAULT_FRAME = 1.0f / 60.0f;  // s, for BeginFrame without a length

    // ---- Keys ------------------------------------------------------------
    static bool GetKey(Key key);      // held now
    static bool GetKeyDown(Key key);  // went down this frame
    static bool GetKeyUp(Key key);    // went up this frame
    // Any key or mouse button went down this frame.
    static bool AnyKeyDown();

    // ---- Mouse -----------------------------------------------------------
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 MousePosition();     // px
    static Vec2 MouseDelta();        // px moved this frame (relative motion, also while the cursor is locked)
    static Vec2 MouseScrollDelta();  // wheel notches this frame; y > 0 scrolls away from the user

    // ---- Touches ---------------------------------------------------------
    // Fingers this frame, in the order they touched down. With no touch device
    // the primary mouse button acts as one finger (Touch::fromMouse).
    static int TouchCount();
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& Touches();
    static bool TouchDevicePresent();

    // ---- Named axes and buttons ------------------------------------------
    // Smoothed value of the named axis: keys ease toward -1..1 by the binding's
    // sensitivity and fall back by its gravity; mouse axes are this frame's
    // motion times the sensitivity; sticks are dead-zoned. With several
    // bindings of one name the largest magnitude wins. Unknown names read 0.
    static float GetAxis(std::string_view name);
    // The same without smoothing: -1, 0 or 1 for keys.
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static bool HasBinding(std::string_view name);
    // Replaces the bindings (tests, tools); the file is otherwise read on first use.
    static void SetBindings(const InputBindings& bindings);
    static const InputBindings& Bindings();
    // A value that on-screen controls add to an axis (the movement joystick);
    // it counts like one more binding until set back to 0.
    static void SetVirtualAxis(std::string_view name, float value);

    // ---- Gamepad ---------------------------------------------------------
    static bool GetGamepadButton(GamepadButton button);
    static float GetGamepadAxis(GamepadAxis axis);

    // Asks every gamepad to shake for `seconds` at `strength` (0..1); a stronger
    // request replaces a weaker one still waiting. Pads that cannot shake ignore it.
    static void Rumble(float strength, float seconds);
    // The waiting request, taken (the window's event pump sends it to the pads).
    static bool TakeRumble(float& strength, float& seconds);

    // ---- Text typed this frame (UTF-8), for text fields -------------------
    static const std::string& TypedText();

    // ---- Cursor ----------------------------------------------------------
    // A locked cursor is hidden and held in the window; the mouse still moves
    // the view through MouseDelta. The window applies these each frame.
    static void SetCursorLocked(bool locked);
    static bool CursorLocked();
    static void SetCursorVisible(bool visible);
    static bool CursorVisible();

    // A person (a window's devices or an input script) drives this run; false
    // in plain headless runs, where nobody plays the player's soldier.
    static bool HasPlayer();
    static void SetHasPlayer(bool hasPlayer);

    // While muted every reader sees idle devices and no player (the file's
    // bindings, nothing held, no fingers), and device-side calls and BeginFrame
    // go to that idle set; the real devices wait untouched. A replay's
    // simulation runs muted so what the viewer presses cannot change it.
    static void SetMuted(bool muted);
    static bool Muted();

    // ---- Device side -----------------------------------------------------
    static void SetKey(Key key, bool down);
    static void SetMouseButton(int button, bool down);
    static void SetMousePosition(Vec2 position);
    static void AddMouseMotion(Vec2 delta);
    static void AddScroll(Vec2 notches);
    // Fingers by the device's own id (any 64-bit value); positions in px.
    static void TouchDown(int64_t deviceFinger, Vec2 position);
    static void TouchMove(int64_t deviceFinger, Vec2 position);
    static void TouchUp(int64_t deviceFinger, Vec2 position);
    static void TouchUp(int64_t deviceFinger);  // where it last was
    static void TouchCancel(int64_t deviceFinger);
    static void SetTouchDevicePresent(bool present);
    static void SetGamepadButton(GamepadButton button, bool down);
    static void SetGamepadAxis(GamepadAxis axis, float value);
    static void AddText(std::string_view utf8);
    // Every key and button up, every finger canceled (the window lost focus).
    static void ReleaseAll();

    // Starts a new frame of `frameSeconds` (real time, for axis smoothing):
    // changes since the last call become this frame's downs, ups and motion.
    static void BeginFrame(float frameSeconds = DEFAULT_FRAME);
    // Everything up, nothing pressed, no fingers, no player, the cursor free, the
    // mouse at the origin (a new run, tests). Keeps the bindings.
    static void Reset();
};
