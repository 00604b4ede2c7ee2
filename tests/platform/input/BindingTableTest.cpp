// The rebinding table: defaults read from the bindings file, choices stored
// with the settings, conflicts found, and the game's named inputs following
// what the player chose on keys, mouse and pad.
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "platform/content/AssetPaths.h"
#include "platform/input/BindingTable.h"
#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/settings/SettingsStore.h"

namespace {
// Returns a value, so it cannot use ASSERT, which returns void. A failed load is reported and
// empty bindings are handed back, so the fixture can still be constructed.
InputBindings FileBindings() {
    std::string error;
    auto b = InputBindings::Load(AssetPaths::Resolve("input.json"), error);
    EXPECT_TRUE(b) << error;
    return b ? *b : InputBindings{};
}

// The second argument of FromName selects the device: false reads keyboard and mouse names, true
// reads pad names. A name that does not parse fails the test and gives a default BoundInput
// instead of reading an empty optional.
BoundInput Key_(const char* name) {
    std::optional<BoundInput> i = BoundInput::FromName(name, false);
    EXPECT_TRUE(i) << name;
    return i.value_or(BoundInput{});
}
BoundInput Pad(const char* name) {
    std::optional<BoundInput> i = BoundInput::FromName(name, true);
    EXPECT_TRUE(i) << name;
    return i.value_or(BoundInput{});
}

// Input's state is static and outlives each test, so the fixture resets it on both sides and puts
// the file's bindings back afterwards. Otherwise one test's rebinding would leak into the next.
class BindingTableTest : public ::testing::Test {
protected:
    BindingTableTest() : file(FileBindings()), table(BindingTable::FromBindings(file)) { Input::Reset(); }
    ~BindingTableTest() override {
        Input::SetBindings(file);
        Input::Reset();
    }
    // Tests set the raw device state first, then call this before they read the named inputs.
    void Frame() { Input::BeginFrame(1.0f / 60.0f); }
    // Must stay declared before the table, because members are initialised in this order and the
    // table is built from it.
    InputBindings file;
    BindingTable table;
};
}  // namespace

TEST_F(BindingTableTest, DefaultsComeFromTheFileAndDoNotConflict) {
    // An empty name stands for a slot with nothing bound: "Move Forward" has no pad button and
    // "Weapon Next" no key.
    struct Case {
        const char* action;
        const char* key;
        const char* pad;
    } cases[] = {
        {"Move Forward", "w", ""},
        {"Move Left", "a", ""},
        {"Fire", "mouse 0", "right trigger"},
        {"Aim", "mouse 1", "left trigger"},
        {"Jump", "space", "a"},
        {"Lean Left", "q", "left shoulder"},
        {"Lean Right", "e", "right shoulder"},
        {"Weapon Next", "", "dpad right"},
        {"Pause", "escape", "start"},
        {"Map", "m", "dpad down"},
        {"Sprint", "left shift", "left stick"},
    };
    for (const Case& c : cases) {
        const BindingTable::Action* a = table.Find(c.action);
        ASSERT_NE(a, nullptr) << c.action;
        EXPECT_EQ(a->key.Name(), c.key) << c.action;
        EXPECT_EQ(a->pad.Name(), c.pad) << c.action;
    }
    // The defaults must have no conflicts, so each one found is a failure that names both actions
    // and the input they share.
    for (const BindingTable::Conflict& c : table.Conflicts())
        ADD_FAILURE() << c.first << " and " << c.second << " share " << c.input.Name();
    EXPECT_FLOAT_EQ(table.deadZone, 0.19f);
}

TEST_F(BindingTableTest, InputNamesReadBackAndSticksAreNotBindable) {
    for (const char* name : {"w", "left shift", "f5", "mouse 2", "x"}) EXPECT_EQ(Key_(name).Name(), name);
    for (const char* name : {"x", "left shoulder", "dpad up", "right trigger"})
        EXPECT_EQ(Pad(name).Name(), name);
    // "x" is both a key and a pad button, so the name alone does not settle the kind; the device
    // asked for does.
    EXPECT_EQ(Key_("mouse 1").kind, BoundInput::Kind::Mouse);
    EXPECT_EQ(Key_("x").kind, BoundInput::Kind::Key);
    EXPECT_EQ(Pad("x").kind, BoundInput::Kind::PadButton);
    for (const char* bad : {"", "banana", "mouse 3", "mouse", "left trigger", "dpad up"})
        EXPECT_FALSE(BoundInput::FromName(bad, false)) << bad;
    // Triggers can be bound like buttons, but stick axes are refused even when the pad is asked
    // for.
    for (const char* bad : {"", "w", "mouse 0", "left x", "right y"})
        EXPECT_FALSE(BoundInput::FromName(bad, true)) << bad;
}

TEST_F(BindingTableTest, ChoicesSurviveTheSettingsStoreAndConflictsAreReported) {
    TempFolder folder("bindings");
    // Bind is not told which slot to fill: the input's kind decides, so a key or mouse button
    // replaces the key slot and a pad input the pad slot.
    ASSERT_TRUE(table.Bind("Jump", Key_("j")));
    // Binding an input that is already taken succeeds and leaves the other action alone. The clash
    // is only reported, by Conflicts.
    ASSERT_TRUE(table.Bind("Fire", Pad("a")));  // Jump has it too
    ASSERT_TRUE(table.Bind("Reload", Key_("mouse 2")));
    EXPECT_FALSE(table.Bind("Dance", Key_("k")));
    table.deadZone = 0.3f;
    table.lookSensitivity = 2.5f;
    {
        // This store is gone before another opens the same folder, so the values read below must
        // have come from disk.
        SettingsStore store(folder.path().string());
        table.Save(store);
        ASSERT_TRUE(store.Save());
    }
    SettingsStore reopened(folder.path().string());
    // Loading lays the stored choices over the defaults, so the table starts from the file's
    // bindings.
    BindingTable loaded = BindingTable::FromBindings(file);
    loaded.Load(reopened);
    EXPECT_EQ(loaded.Find("Jump")->key.Name(), "j");
    EXPECT_EQ(loaded.Find("Fire")->pad.Name(), "a");
    EXPECT_EQ(loaded.Find("Fire")->key.Name(), "mouse 0") << "the keyboard slot stays";
    EXPECT_EQ(loaded.Find("Reload")->key.Name(), "mouse 2");
    EXPECT_FLOAT_EQ(loaded.deadZone, 0.3f);
    EXPECT_FLOAT_EQ(loaded.lookSensitivity, 2.5f);
    std::vector<BindingTable::Conflict> conflicts = loaded.Conflicts();
    // The shared pad button makes one entry, not one for each of the two actions.
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].first, "Fire");
    EXPECT_EQ(conflicts[0].second, "Jump");
    EXPECT_EQ(conflicts[0].input.Name(), "a");

    // Stored names that are no input, or of the other device, keep the default.
    reopened.SetString("binding Aim key", "banana");
    // "w" is a real input, but a keyboard one, so the pad slot refuses it.
    reopened.SetString("binding Aim pad", "w");
    reopened.SetString("binding Use key", "left trigger");
    // Numbers out of range are treated differently from bad names: they are clamped to the nearest
    // limit, not replaced by the default. 5 becomes the largest dead zone and -1 the lowest
    // sensitivity.
    reopened.SetFloat("stick dead zone", 5.0f);
    reopened.SetFloat("stick look sensitivity", -1.0f);
    BindingTable odd = BindingTable::FromBindings(file);
    odd.Load(reopened);
    EXPECT_EQ(odd.Find("Aim")->key.Name(), "mouse 1");
    EXPECT_EQ(odd.Find("Aim")->pad.Name(), "left trigger");
    EXPECT_EQ(odd.Find("Use")->key.Name(), "f");
    EXPECT_FLOAT_EQ(odd.deadZone, BindingTable::MAX_DEAD_ZONE);
    EXPECT_FLOAT_EQ(odd.lookSensitivity, BindingTable::MIN_LOOK_SENSITIVITY);
}

TEST_F(BindingTableTest, TheGameReadsWhatThePlayerBound) {
    table.Bind("Move Forward", Key_("i"));
    table.Bind("Fire", Pad("x"));             // from the trigger to a button
    // No conflict here, because the line above has already moved Fire's pad slot off the trigger.
    table.Bind("Use", Pad("right trigger"));  // and a button's action onto the trigger
    table.Bind("Lean Left", Key_("mouse 2"));
    table.deadZone = 0.5f;
    table.lookSensitivity = 2.0f;
    // Changes to the table reach the game only through this step, which merges them with the
    // file's bindings and installs the result.
    Input::SetBindings(table.Apply(file));

    Input::SetKey(Key::I, true);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    Input::SetKey(Key::I, false);
    Input::SetKey(Key::W, true);
    // The file binds the arrow to this axis as well, so both old keys are held to show that
    // neither still works.
    Input::SetKey(Key::UpArrow, true);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f) << "w and the arrow went with the rebinding";
    Input::SetKey(Key::S, true);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1.0f) << "moving back keeps its key";
    // Releases what is held, so the next check sees only its own input.
    Input::Reset();

    Input::SetGamepadButton(GamepadButton::X, true);
    Frame();
    EXPECT_TRUE(Input::GetButton("Fire1"));
    // Checked in both directions, here and with the trigger below, so an old binding left in place
    // beside the new one would be caught.
    EXPECT_FALSE(Input::GetButton("Use"));
    Input::SetGamepadButton(GamepadButton::X, false);
    Input::SetGamepadAxis(GamepadAxis::RightTrigger, 1.0f);
    Frame();
    EXPECT_FALSE(Input::GetButton("Fire1"));
    EXPECT_TRUE(Input::GetButton("Use"));
    Input::Reset();
    Input::SetMouseButton(0, true);
    Frame();
    EXPECT_TRUE(Input::GetButton("Fire1")) << "the mouse slot stays";
    Input::Reset();
    Input::SetMouseButton(2, true);
    Frame();
    // Lean is one axis with an action for each side; the left one drives it negative, now from a
    // mouse button.
    EXPECT_EQ(Input::GetAxisRaw("Lean"), -1.0f);
    Input::Reset();

    // Sticks: half the travel is dead, the rest rescaled; the look stick doubled.
    struct Stick {
        GamepadAxis axis;
        float value;
        const char* name;
        // With a dead zone of 0.5, a travel of 0.75 gives (0.75 - 0.5) / (1 - 0.5) = 0.5. The look
        // stick then multiplies by its sensitivity of 2, giving 1.0, while 0.45 and 0.3 lie inside
        // the dead zone and give 0.
        float expected;
    } sticks[] = {
        {GamepadAxis::LeftX, 0.45f, "Horizontal", 0.0f},
        {GamepadAxis::LeftX, 0.75f, "Horizontal", 0.5f},
        {GamepadAxis::RightX, 0.75f, "Mouse X", 1.0f},
        {GamepadAxis::RightX, 0.3f, "Mouse X", 0.0f},
    };
    for (const Stick& s : sticks) {
        Input::SetGamepadAxis(s.axis, s.value);
        Frame();
        EXPECT_NEAR(Input::GetAxisRaw(s.name), s.expected, 1e-4f) << s.name << " at " << s.value;
        Input::Reset();
    }

    // A fresh table over the file gives the file's own look speed back.
    Input::SetBindings(BindingTable::FromBindings(file).Apply(file));
    // Full travel rescales to 1 whatever the dead zone, so this reading depends on the look speed
    // alone.
    Input::SetGamepadAxis(GamepadAxis::RightX, 1.0f);
    Frame();
    EXPECT_NEAR(Input::GetAxisRaw("Mouse X"), 1.0f, 1e-4f);
}
