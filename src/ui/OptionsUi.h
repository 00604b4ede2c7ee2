#pragma once
// The player's settings and the screen that edits them.
//
// The settings live in the settings store under fixed keys (SETTINGS, below:
// key, default, how a read is clamped); in memory they are an Options record
// that any part of the game reads through GetOptions(). The screen's widgets
// only edit the stored values: every change is previewed at once (volume,
// field of view, quality, vegetation, look speed), Save writes the widgets to
// the store, Cancel reloads them from it.
//
// The screen is a list of pages (tabs). A page is a title and a function that
// adds its rows; AddPage lets other screens' owners put their own pages in.
// The screen object survives scene loads; the newest one replaces any older.
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Component.h"

class Canvas;
class Dropdown;
class Image;
class Slider;
class Text;
class Toggle;
class UiBuilder;

class OptionsUi : public Component {
    FRONTLINE_COMPONENT(OptionsUi, Component)
public:
    static constexpr int DIFFICULTY_EASY = 0;
    static constexpr int DIFFICULTY_NORMAL = 1;
    static constexpr int DIFFICULTY_HARD = 2;
    static constexpr int HELICOPTER_TYPE_KEY_YAW = 0;
    static constexpr int HELICOPTER_TYPE_MOUSE_YAW = 1;
    static constexpr int HELICOPTER_TYPE_CUSTOM = 2;
    static constexpr int SORTING_ORDER = 500;  // above the HUD, menus and the pause menu
    static constexpr const char* QUALITY_KEY = "quality level";
    static constexpr float PREVIEW_SECONDS = 0.2f;  // s of real time the hit-marker preview shows

    struct Options {
        float mouseSensitivity = 0.5f;
        float sniperMultiplier = 0.3f;
        float helicopterSensitivity = 0.5f;
        float vegetationDensity = 0.5f;
        float vegetationDistance = 0.7f;
        float masterVolume = 1.0f;
        float fieldOfView = 90.0f;
        bool mouseInvert = false;
        bool hitmarkers = true;
        bool heliInvertPitch = false, heliInvertYaw = false, heliInvertRoll = false,
             heliInvertThrottle = true;
        bool autoReload = false;
        bool toggleAim = false;
        bool toggleCrouch = false;
        int helicopterType = HELICOPTER_TYPE_MOUSE_YAW;
        int difficulty = DIFFICULTY_NORMAL;

        // A new record read from the settings store (clamped as SETTINGS says).
        static Options Load();
        // Writes every field to its key, in the table's order, and flushes the store.
        void Save() const;
    };

    // One stored setting. Booleans are stored as 1 and 0 and read as true only for exactly 1.
    enum class Clamp : uint8_t { None, AtLeast, Range01 };
    struct Setting {
        const char* key;
        std::variant<float Options::*, bool Options::*, int Options::*> field;
        float defaultValue;
        Clamp clamp = Clamp::None;
        float minimum = 0;  // for AtLeast
    };
    // Every stored setting, in the order they are saved. The vegetation density
    // row names the key of the current quality class (see DensitySetting).
    static std::vector<Setting> Settings();
    // "vegetation density" (0.5) at quality level 2 and above, "fast vegetation density" (0) below.
    static Setting DensitySetting();
    static float ClampValue(const Setting& s, float value);

    // A page of the screen: its tab title and what builds its rows.
    struct Page {
        std::string title;
        std::function<void(OptionsUi& screen, Object& page)> build;
    };
    // Adds a page after the built-in ones (graphics and sound, controls, helicopter).
    static void AddPage(Page page);
    // A labelled row on a page: rows stack from the top, ROW_HEIGHT apart.
    static constexpr float ROW_HEIGHT = 54;  // canvas units
    Object& AddRow(Object& page, const std::string& label);
    UiBuilder Builder();

    static inline OptionsUi* instance = nullptr;

    // The widgets, one per setting.
    Ref<Slider> mouseSensitivity, sniperMultiplier, helicopterSensitivity, vegetationDensity,
        vegetationDistance, masterVolume, fieldOfView;
    Ref<Toggle> mouseInvert, heliInvertPitch, heliInvertYaw, heliInvertRoll, heliInvertThrottle, hitmarkers,
        autoReload, toggleAim, toggleCrouch;
    Ref<Dropdown> helicopterType, difficulty, quality;
    Ref<Text> fieldOfViewLabel;
    Ref<Image> hitmarkerEffect;
    Ref<Canvas> canvas;

    static const Options& GetOptions();
    // Drops the cached record so the next GetOptions() reads the store again.
    static void Invalidate();
    static bool IsFastQuality();

    static void Show();
    static void Hide();
    static bool IsOpen();
    // Stores what the screen shows and closes it (Escape from the pause menu).
    static void SaveAndClose();
    // The screen, made in the active scene when there is none yet.
    static OptionsUi& Ensure();

    void Save();    // the save button: store, reload, close
    void Cancel();  // the cancel button: back to the stored values, close
    // Shows the canvas, reads the store into the cached record and the widgets, applies.
    void Load();
    // Volume through the mixer and vegetation through the scene's detail quality.
    void ApplyOptions();
    void ToggleHitmarker();
    void UpdateFieldOfView();
    void ShowPage(int index);
    int CurrentPage() const { return page_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // The mixer volume in dB for a master volume of 0..1: 0 at 1, -79 at 0.
    static float VolumeDecibels(float masterVolume);

    static void DeclareFields(FieldTable<OptionsUi>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Build();
    void BuildGraphicsPage(Object& page);
    void BuildControlsPage(Object& page);
    void BuildHelicopterPage(Object& page);
    // The widgets as a record (what Save stores).
    Options FromWidgets() const;
    void SetWidgets(const Options& o);
    // A widget moved: the cached record follows it and takes effect now.
    void Preview();
    void HideHitmarkerPreview();

    std::vector<Ref<Object>> pages_;
    std::vector<Ref<Image>> tabs_;
    int page_ = 0;
    int rows_ = 0;  // on the page being built
    bool settingWidgets_ = false;
    double previewEnds_ = 0;  // unscaled time the hit-marker preview hides
};
