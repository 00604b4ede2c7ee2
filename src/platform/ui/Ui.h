#pragma once
// The widget system's entry points. The program's loop calls, every frame:
//
//   InputEvents::Pump();        (windowed) device events into Input
//   Input::BeginFrame(dt);
//   Ui::ProcessInput();         touches and mouse reach widgets; handlers run
//   engine.Step(dt);
//   Ui::BuildFrame();           (windowed) draw lists for the renderer
//
// Widget trees live under Canvas objects in the scene; game code finds
// widgets by object name and subscribes to or polls them. ImGui stays inside
// this module (the renderer reaches the draw data through UiRenderBridge.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Rect.h"

class Dropdown;

class Ui {
public:
    static inline float dragThreshold = 10;  // px a press must move before it becomes a drag

    // Lays out every visible canvas, hit-tests this frame's touches and mouse
    // and runs the widgets' handlers (clicks, drags, scrolls). Also clears the
    // last frame's overlay commands, so call it every frame, headless too.
    static void ProcessInput();
    // Lays out again and builds the draw lists: canvases by sorting order, an
    // open drop-down list, then the overlay on top. Builds the font atlas on
    // first use. Windowed runs only; headless runs never need it.
    static void BuildFrame();
    // Frees the ImGui context and font atlas (after the renderer let go of them).
    static void Shutdown();

    // The first object of the active scene with this name (inactive ones too), or null.
    static Object* FindObject(std::string_view name);
    // Its component T, or null when the object or the component is missing.
    template <class T>
    static T* Find(std::string_view name) {
        Object* o = FindObject(name);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // The top-most touch target under a screen point (px, y up), or null.
    static Object* Raycast(Vec2 screenPoint);
    // The object a pointer's press went to (see PointerHandler.h), or null.
    static Object* PressedObject(int pointerId);

    // The widget that takes typed text (an InputField), or null.
    static Object* Focused();
    static void SetFocus(Object* object);

    // The drop-down whose list is open, if any (one at a time).
    static Dropdown* OpenDropdown();
    static void SetOpenDropdown(Dropdown* dropdown);

    // Counts ProcessInput calls; widgets stamp events with it ("clicked this frame").
    static uint64_t InputSerial();
    // Runs at the start of every ProcessInput (timed services hook in here).
    static Event<>& FrameStarted();
    // The characters of `utf8` the interface font has no glyph for (empty when
    // it can show them all). Builds the font atlas on first use.
    static std::string MissingGlyphs(std::string_view utf8);
    // Objects placed by the last layout (tests and benchmarks).
    static size_t LastLayoutSize();

    // A widget a pointer can press right now: shown, interactable, and the
    // top-most touch target at its rectangle's visible centre.
    struct ClickTarget {
        std::string path;  // object names from the scene's root, "/" between
        std::string text;  // its first text (a button's label), or ""
        Rect rect;         // screen px, y up, cut to the screen and to what its scroll view shows
    };
    // For tools that drive the window from outside (scripts/play_menus).
    static std::vector<ClickTarget> ClickTargets();
};
