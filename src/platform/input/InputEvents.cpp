/*
 * Carries SDL's events into Input and Screen, and the game's cursor and rumble requests back to
 * SDL. Each Pump empties the event queue through Handle, which converts codes and coordinates to
 * the game's own and passes them to Input's device-side calls; only quit and resize go into the
 * result. Cursor and rumble follow once the queue is empty. The open gamepads and the last applied
 * cursor state are kept between pumps.
 */
#include "platform/input/InputEvents.h"

#include <SDL.h>

#include <array>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/Screen.h"

namespace {
// Scancodes name physical key positions, so bindings keep their place on the keyboard whatever the
// layout. The three ranges are mapped by offset and need Key to list A to Z, Alpha1 to Alpha9 and
// F1 to F12 consecutively: D is 3 past A in both. SDL puts 0 after 9, so it is handled in the
// switch.
Key KeyFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_0:
            return Key::Alpha0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Return;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_INSERT:
            return Key::Insert;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        case SDL_SCANCODE_UP:
            return Key::UpArrow;
        case SDL_SCANCODE_DOWN:
            return Key::DownArrow;
        case SDL_SCANCODE_LEFT:
            return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return Key::RightArrow;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightControl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_MINUS:
            return Key::Minus;
        case SDL_SCANCODE_EQUALS:
            return Key::Equals;
        case SDL_SCANCODE_LEFTBRACKET:
            return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return Key::RightBracket;
        case SDL_SCANCODE_SEMICOLON:
            return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return Key::Quote;
        case SDL_SCANCODE_COMMA:
            return Key::Comma;
        case SDL_SCANCODE_PERIOD:
            return Key::Period;
        case SDL_SCANCODE_SLASH:
            return Key::Slash;
        case SDL_SCANCODE_BACKSLASH:
            return Key::Backslash;
        case SDL_SCANCODE_GRAVE:
            return Key::BackQuote;
        default:
            return Key::None;
    }
}

int MouseButtonIndex(uint8_t sdlButton) {
    // SDL counts left, middle, right while the game counts left, right, middle, so subtracting one
    // would swap two buttons. Extra side buttons give -1.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// SDL's window coordinates run down from the top; the game's run up from the bottom.
Vec2 FromWindow(int x, int y) {
    return {static_cast<float>(x), static_cast<float>(Screen::Height() - y)};
}

// SDL gives fingers as fractions of the window, with y down. In a 1280 by 720 window, (0.25, 0.25)
// becomes (320, 540).
Vec2 FromTouch(float nx, float ny) {
    return {nx * static_cast<float>(Screen::Width()), (1.0f - ny) * static_cast<float>(Screen::Height())};
}

// Finger ids may repeat between touch devices, so the device id is mixed in. Down, move and up
// must all build the key this way, or Input could not match them to one finger.
int64_t FingerKey(SDL_TouchID touch, SDL_FingerID finger) {
    return static_cast<int64_t>(finger) ^ (static_cast<int64_t>(touch) * 0x9E3779B97F4A7C15LL);
}

float AxisValue(SDL_GameControllerAxis axis, int16_t raw) {
    // Sticks land in about -1..1 and triggers, which SDL reports from 0 up, in 0..1; triggers are
    // not flipped below.
    float v = raw / 32767.0f;
    // Sticks read y up like the rest of the game.
    if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
    return v;
}

// The open game controllers, to shake.
std::vector<SDL_GameController*>& Pads() {
    static std::vector<SDL_GameController*> pads;
    return pads;
}

void SendRumble() {
    float strength = 0, seconds = 0;
    // Taking the request clears it, so it is sent once, and it is lost if no pad is open. Strength
    // 0.5 for 0.25 s gives motor 32767 and 250 ms, with the heavy motor at 24575; the product
    // 98301 on the way is computed as int and does not wrap at 16 bits.
    if (!Input::TakeRumble(strength, seconds)) return;
    const auto motor = static_cast<Uint16>(strength * 0xFFFF);
    const auto ms = static_cast<Uint32>(seconds * 1000.0f);
    // The heavy motor a little softer: a hit is a jolt, not a drone.
    for (SDL_GameController* pad : Pads()) SDL_GameControllerRumble(pad, motor * 3 / 4, motor, ms);
}

struct CursorState {
    // False until the first ApplyCursor, which makes that call reach SDL even when the wanted
    // state equals the defaults here.
    bool applied = false;
    bool locked = false;
    bool visible = true;
};

void ApplyCursor(CursorState& c) {
    bool locked = Input::CursorLocked();
    bool visible = Input::CursorVisible() && !locked;
    if (c.applied && c.locked == locked && c.visible == visible) return;
    // Relative mode keeps motion coming when the cursor could go no further, which is what
    // MouseDelta needs while locked.
    SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    c = {true, locked, visible};
}

void Handle(const SDL_Event& e, PumpResult& result) {
    switch (e.type) {
        case SDL_QUIT:
            result.quit = true;
            break;
        case SDL_WINDOWEVENT:
            // Sent for size changes made by the program as well as by the user, unlike
            // SDL_WINDOWEVENT_RESIZED.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                Screen::SetSize(e.window.data1, e.window.data2);
                result.resized = true;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A release that happens while another window has the focus may not arrive here,
                // and the input would stay held.
                Input::ReleaseAll();
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat sends more key-down events for a key that is already held; they carry no
            // change of state.
            if (!e.key.repeat) Input::SetKey(KeyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            Input::AddText(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers come as finger events
            Input::SetMousePosition(FromWindow(e.motion.x, e.motion.y));
            // Motion is passed on separately because a locked cursor's position need not change.
            // SDL's y runs down, so 5 px upward arrives as -5 and is fed as 5.
            Input::AddMouseMotion({static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // The position goes first so the click belongs to where it happened, even without a
            // motion event before it.
            Input::SetMousePosition(FromWindow(e.button.x, e.button.y));
            Input::SetMouseButton(MouseButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // A flipped wheel reports both axes reversed; this turns them back so y > 0 still
            // means away from the user.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::AddScroll({e.wheel.x * flip, e.wheel.y * flip});
            break;
        }
        case SDL_FINGERDOWN:
            Input::SetTouchDevicePresent(true);
            Input::TouchDown(FingerKey(e.tfinger.touchId, e.tfinger.fingerId),
                             FromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            Input::TouchMove(FingerKey(e.tfinger.touchId, e.tfinger.fingerId),
                             FromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            Input::TouchUp(FingerKey(e.tfinger.touchId, e.tfinger.fingerId),
                           FromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index, but in the removal event it is an instance id, hence
            // the different lookup there. A pad that fails to open is skipped.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) Pads().push_back(pad);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
                // Erased before closing, so SendRumble cannot use a closed pad.
                std::erase(Pads(), pad);
                SDL_GameControllerClose(pad);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // The cast relies on GamepadButton having SDL's numbering, and GamepadAxis below
            // likewise; numbers from Count up are dropped.
            if (e.cbutton.button < static_cast<int>(GamepadButton::Count))
                Input::SetGamepadButton(static_cast<GamepadButton>(e.cbutton.button),
                                        e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            auto axis = static_cast<SDL_GameControllerAxis>(e.caxis.axis);
            if (e.caxis.axis < static_cast<int>(GamepadAxis::Count))
                Input::SetGamepadAxis(static_cast<GamepadAxis>(e.caxis.axis), AxisValue(axis, e.caxis.value));
            break;
        }
        default:
            break;
    }
}
}  // namespace

PumpResult InputEvents::Pump() {
    PumpResult result;
    // Without a video subsystem nothing is touched, so a headless run is not marked as having a
    // player.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return result;
    static bool started = false;
    static CursorState cursor;
    if (!started) {
        // Set before the attempt, so a failed gamepad start is not retried at every pump.
        started = true;
        // Gamepads are optional: a failure here only means none will be read.
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // Said at every pump: each run in the process starts with nobody at the controls.
    Input::SetHasPlayer(true);
    // Some platforms list a touch device only once it is used, so the finger-down event sets this
    // too.
    if (SDL_GetNumTouchDevices() > 0) Input::SetTouchDevicePresent(true);
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e, result);
    ApplyCursor(cursor);
    SendRumble();
    // Read after the queue is empty, so a resize from this pump is included.
    result.width = Screen::Width();
    result.height = Screen::Height();
    return result;
}
