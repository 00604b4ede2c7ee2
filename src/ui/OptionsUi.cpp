/*
 * Keeps the player's options in one cached struct and runs the settings screen that edits it. One
 * table of keys, defaults and limits drives both reading from and writing to the settings store,
 * and a second pair of tables ties sliders and toggles to the struct's fields. A widget change
 * goes through Preview, which reads the widgets into the cache and applies it at once without
 * storing; Save writes the widgets to the store, while Cancel reloads what was stored. The
 * vegetation density key depends on the current quality level, so the level has to be set before
 * options are loaded or saved.
 */
#include "ui/OptionsUi.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "environment/DetailObjectQuality.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/QualitySettings.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "player/PlayerFpParent.h"
#include "ui/DropdownExplanation.h"
#include "ui/UiBuilder.h"

namespace {
// Empty until first asked for. While the screen is edited it holds the previewed, unsaved values,
// so readers of GetOptions see them at once.
std::optional<OptionsUi::Options> cached;

// A static inside a function is built on first use, so AddPage may be called from another file's
// static initialiser without depending on the order in which files are initialised.
std::vector<OptionsUi::Page>& ExtraPages() {
    static std::vector<OptionsUi::Page> pages;
    return pages;
}

// Quality level names as the player reads them, fastest first.
const std::vector<std::string> QUALITY_NAMES{"最快", "快速", "简单", "良好", "优秀", "极佳"};
}  // namespace

// ---- the stored settings ------------------------------------------------------

std::vector<OptionsUi::Setting> OptionsUi::Settings() {
    using O = Options;
    // Each row gives key, field, default and, where needed, a limit; a row here is enough to have
    // an option loaded and saved. The list is built afresh on every call because the density row
    // changes with the quality level.
    return {
        {"mouse sensitivity", &O::mouseSensitivity, 0.5f, Clamp::AtLeast, 0.05f},
        {"sniper multiplier", &O::sniperMultiplier, 0.3f, Clamp::AtLeast, 0.05f},
        {"mouse invert", &O::mouseInvert, 0},
        {"helicopter type 2", &O::helicopterType, 1},
        {"helicopter sensitivity 2", &O::helicopterSensitivity, 0.5f},
        {"helicopter invert pitch 2", &O::heliInvertPitch, 0},
        {"helicopter invert yaw", &O::heliInvertYaw, 0},
        {"helicopter invert roll", &O::heliInvertRoll, 0},
        {"helicopter invert throttle", &O::heliInvertThrottle, 1},
        {"hitmarkers2", &O::hitmarkers, 1},
        {"auto reload", &O::autoReload, 0},
        {"difficulty", &O::difficulty, 1},
        DensitySetting(),
        {"vegetation distance", &O::vegetationDistance, 0.7f, Clamp::Range01},
        {"master volume", &O::masterVolume, 1.0f, Clamp::Range01},
        {"toggle aim", &O::toggleAim, 0},
        {"toggle crouch", &O::toggleCrouch, 0},
        {"field of view", &O::fieldOfView, 90.0f},
    };
}

OptionsUi::Setting OptionsUi::DensitySetting() {
    // The two quality classes keep separate densities: fast machines start with none.
    if (IsFastQuality())
        return {"fast vegetation density", &Options::vegetationDensity, 0.0f, Clamp::Range01};
    // Example: a density of 0.3 saved at level 1 goes under the fast key, and a switch to level 3
    // still finds that class's own value, or 0.5 if none was stored.
    return {"vegetation density", &Options::vegetationDensity, 0.5f, Clamp::Range01};
}

// The minimum counts only for AtLeast: with 0.05, a stored 0.01 becomes 0.05 while 3 stays 3.
// Range01 ignores it.
float OptionsUi::ClampValue(const Setting& s, float value) {
    switch (s.clamp) {
        case Clamp::AtLeast:
            return std::max(value, s.minimum);
        case Clamp::Range01:
            return std::clamp(value, 0.0f, 1.0f);
        case Clamp::None:
            break;
    }
    return value;
}

OptionsUi::Options OptionsUi::Options::Load() {
    const SettingsStore& store = SettingsStore::Current();
    Options o;
    for (const Setting& s : Settings()) {
        // The field is a variant of member pointers, so the visitor is compiled once for each
        // option type and the type picks the store call. A bool is kept as an integer, and only
        // exactly 1 reads as true.
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(o.*member)>;
                if constexpr (std::is_same_v<T, float>)
                    o.*member = ClampValue(s, store.GetFloat(s.key, s.defaultValue));
                else if constexpr (std::is_same_v<T, bool>)
                    o.*member = store.GetInt(s.key, static_cast<int>(s.defaultValue)) == 1;
                else
                    o.*member = store.GetInt(s.key, static_cast<int>(s.defaultValue));
            },
            s.field);
    }
    return o;
}

void OptionsUi::Options::Save() const {
    SettingsStore& store = SettingsStore::Current();
    for (const Setting& s : Settings()) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(this->*member)>;
                // Only AtLeast values are limited on the way out; Range01 values are written as
                // they are and limited when Load reads them.
                if constexpr (std::is_same_v<T, float>)
                    store.SetFloat(s.key,
                                   s.clamp == Clamp::AtLeast ? ClampValue(s, this->*member) : this->*member);
                else if constexpr (std::is_same_v<T, bool>)
                    store.SetInt(s.key, this->*member ? 1 : 0);
                else
                    store.SetInt(s.key, this->*member);
            },
            s.field);
    }
    store.Save();
}

// The reference points into the cache: its contents change with every preview or load, and it dies
// with Invalidate, so callers should fetch it anew instead of keeping it.
const OptionsUi::Options& OptionsUi::GetOptions() {
    if (!cached) cached = Options::Load();
    return *cached;
}

void OptionsUi::Invalidate() {
    cached.reset();
}

bool OptionsUi::IsFastQuality() {
    return QualitySettings::GetQualityLevel() < 2;
}

// Falls off steeply near silence: 1 gives 80^0 - 1 = 0, so 0 dB; 0.5 gives about -7.9 dB; 0 gives
// -79 dB. The argument is expected within 0 to 1, since above 1 the result turns positive.
float OptionsUi::VolumeDecibels(float masterVolume) {
    return -(std::pow(80.0f, 1.0f - masterVolume) - 1.0f);
}

// ---- the screen -----------------------------------------------------------------

void OptionsUi::DeclareFields(FieldTable<OptionsUi>& f) {
    f.Operation("Save", &OptionsUi::Save)
        .Operation("Cancel", &OptionsUi::Cancel)
        .Operation("ToggleHitmarker", &OptionsUi::ToggleHitmarker)
        .Operation("UpdateFieldOfView", &OptionsUi::UpdateFieldOfView);
}

// Pages are read when the screen is built, so one added after that shows up only in a screen built
// later.
void OptionsUi::AddPage(Page page) {
    ExtraPages().push_back(std::move(page));
}

OptionsUi& OptionsUi::Ensure() {
    if (instance) return *instance;
    Scene* scene = Scene::Active();
    Object& o = scene->CreateObject("Options");
    return *o.AddComponent<OptionsUi>();
}

void OptionsUi::Awake() {
    // A newcomer replaces the earlier screen. OnDestroy clears instance only if it still points at
    // the dying object, so the old screen's end cannot wipe the new one's pointer, whenever the
    // destruction happens.
    if (instance && instance != this) {
        Object& older = instance->object();
        if (Scene* s = older.GetScene()) s->Destroy(older);
    }
    instance = this;
    // Only a root object is marked to survive scene loads; a screen placed under a parent lives
    // and dies with that parent.
    if (Scene* s = GetScene(); s && !transform().Parent()) s->DontDestroyOnLoad(object());
    Build();
    // Build must come first, as Load fills the widgets; Load also leaves the canvas shown, hence
    // the Hide after it.
    Load();
    Hide();
}

void OptionsUi::Start() {
    // Awake has applied the options through Load already, but that pass skips vegetation while
    // DetailObjectQuality has no instance; by now it may have one.
    ApplyOptions();
}

void OptionsUi::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void OptionsUi::Show() {
    // Only the canvas is switched, so the object stays active and Update can still end a
    // hit-marker preview on a hidden screen.
    if (instance && instance->canvas) instance->canvas->SetEnabled(true);
}

void OptionsUi::Hide() {
    if (instance && instance->canvas) instance->canvas->SetEnabled(false);
}

bool OptionsUi::IsOpen() {
    return instance && instance->canvas && instance->canvas->Enabled();
}

void OptionsUi::SaveAndClose() {
    if (instance) instance->Save();
}

void OptionsUi::Save() {
    // Preview has already set the chosen quality level, so the density goes under the key of the
    // new class. The level itself is stored apart, as it is not one of the table's options.
    FromWidgets().Save();
    if (Dropdown* q = quality.Get()) {
        SettingsStore::Current().SetInt(QUALITY_KEY, q->Value());
        SettingsStore::Current().Save();
    }
    Load();
    Hide();
}

void OptionsUi::Cancel() {
    const int stored = SettingsStore::Current().GetInt(QUALITY_KEY, -1);
    // This comes before Load, because the level decides which density key Load reads.
    if (stored >= 0) QualitySettings::SetQualityLevel(stored);
    Load();
    Hide();
}

void OptionsUi::Load() {
    Show();
    // Reading past the cache throws away whatever Preview put there, which is what Cancel relies
    // on to drop unsaved values.
    cached = Options::Load();
    SetWidgets(*cached);
    ApplyOptions();
}

void OptionsUi::ApplyOptions() {
    const Options& o = GetOptions();
    if (DetailObjectQuality* detail = DetailObjectQuality::instance)
        detail->Apply(o.vegetationDensity, o.vegetationDistance);
    AudioMixer::Main().SetFloat("volume", VolumeDecibels(o.masterVolume));
}

void OptionsUi::ToggleHitmarker() {
    if (!hitmarkers || !hitmarkers->IsOn()) return;
    CancelInvoke();
    if (Image* effect = hitmarkerEffect.Get()) {
        effect->object().SetActive(true);
        if (AudioSource* a = effect->GetComponent<AudioSource>()) a->Play();
    }
    previewEnds_ = Time::unscaledTimeD + PREVIEW_SECONDS;  // real time: it runs while paused too
}

void OptionsUi::HideHitmarkerPreview() {
    // Zero means no preview is running, which stops Update from calling this again each frame.
    previewEnds_ = 0;
    if (Image* effect = hitmarkerEffect.Get()) effect->object().SetActive(false);
}

void OptionsUi::UpdateFieldOfView() {
    if (!fieldOfView) return;
    const float h = fieldOfView->Value();
    if (Text* label = fieldOfViewLabel.Get())
        label->text = std::to_string(static_cast<int>(std::nearbyint(h)));
    if (PlayerFpParent* rig = PlayerFpParent::instance) rig->SetupVerticalFov(h);
}

void OptionsUi::Update() {
    // The distance means nothing while no vegetation is drawn.
    if (vegetationDistance && vegetationDensity)
        vegetationDistance->interactable = vegetationDensity->Value() >= DetailObjectQuality::MIN_DENSITY;
    if (previewEnds_ > 0 && Time::unscaledTimeD >= previewEnds_) HideHitmarkerPreview();
}

namespace {

// The widgets that stand for one stored option each, read and set the same way.
struct SliderField {
    Ref<Slider> OptionsUi::*widget;
    float OptionsUi::Options::*value;
};
struct ToggleField {
    Ref<Toggle> OptionsUi::*widget;
    bool OptionsUi::Options::*value;
};
// Both FromWidgets and SetWidgets walk this list. A slider left out would never be filled from the
// store, and its option would keep the cached value whatever the player drags.
constexpr SliderField SLIDER_FIELDS[] = {
    {&OptionsUi::mouseSensitivity, &OptionsUi::Options::mouseSensitivity},
    {&OptionsUi::sniperMultiplier, &OptionsUi::Options::sniperMultiplier},
    {&OptionsUi::helicopterSensitivity, &OptionsUi::Options::helicopterSensitivity},
    {&OptionsUi::vegetationDensity, &OptionsUi::Options::vegetationDensity},
    {&OptionsUi::vegetationDistance, &OptionsUi::Options::vegetationDistance},
    {&OptionsUi::masterVolume, &OptionsUi::Options::masterVolume},
    {&OptionsUi::fieldOfView, &OptionsUi::Options::fieldOfView},
};
constexpr ToggleField TOGGLE_FIELDS[] = {
    {&OptionsUi::mouseInvert, &OptionsUi::Options::mouseInvert},
    {&OptionsUi::heliInvertPitch, &OptionsUi::Options::heliInvertPitch},
    {&OptionsUi::heliInvertYaw, &OptionsUi::Options::heliInvertYaw},
    {&OptionsUi::heliInvertRoll, &OptionsUi::Options::heliInvertRoll},
    {&OptionsUi::heliInvertThrottle, &OptionsUi::Options::heliInvertThrottle},
    {&OptionsUi::hitmarkers, &OptionsUi::Options::hitmarkers},
    {&OptionsUi::autoReload, &OptionsUi::Options::autoReload},
    {&OptionsUi::toggleAim, &OptionsUi::Options::toggleAim},
    {&OptionsUi::toggleCrouch, &OptionsUi::Options::toggleCrouch},
};

}  // namespace

OptionsUi::Options OptionsUi::FromWidgets() const {
    // Starting from the cache keeps the current value of any option whose widget is missing.
    Options o = cached ? *cached : Options{};
    for (const SliderField& f : SLIDER_FIELDS)
        if (const Slider* w = (this->*f.widget).Get()) o.*f.value = w->Value();
    for (const ToggleField& f : TOGGLE_FIELDS)
        if (const Toggle* w = (this->*f.widget).Get()) o.*f.value = w->IsOn();
    if (helicopterType) o.helicopterType = helicopterType->Value();
    if (difficulty) o.difficulty = difficulty->Value();
    return o;
}

void OptionsUi::SetWidgets(const Options& o) {
    // Raised while the widgets are being filled, so that a change event arriving from one of them
    // returns at once from Preview instead of reading back a half-filled screen.
    settingWidgets_ = true;
    for (const SliderField& f : SLIDER_FIELDS)
        if (Slider* w = (this->*f.widget).Get()) w->SetValue(o.*f.value, false);
    for (const ToggleField& f : TOGGLE_FIELDS)
        if (Toggle* w = (this->*f.widget).Get()) w->SetIsOn(o.*f.value, false);
    if (helicopterType) {
        helicopterType->SetValue(o.helicopterType, false);
        DropdownExplanation::Refresh(*helicopterType);
    }
    if (difficulty) difficulty->SetValue(o.difficulty, false);
    if (quality) quality->SetValue(QualitySettings::GetQualityLevel(), false);
    if (Text* label = fieldOfViewLabel.Get())
        label->text = std::to_string(static_cast<int>(std::nearbyint(o.fieldOfView)));
    settingWidgets_ = false;
}

void OptionsUi::Preview() {
    if (settingWidgets_) return;
    if (Dropdown* q = quality.Get(); q && q->Value() != QualitySettings::GetQualityLevel()) {
        // The density key follows the quality class: show the new class's stored density.
        QualitySettings::SetQualityLevel(q->Value());
        // Edits are read into the cache first, since SetWidgets below refills the widgets from it.
        // DensitySetting then answers for the new level: going from level 3 to 1, the density
        // slider may jump from 0.8 to the fast class's stored value, or to 0 if there is none.
        cached = FromWidgets();
        const Setting density = DensitySetting();
        cached->vegetationDensity =
            ClampValue(density, SettingsStore::Current().GetFloat(density.key, density.defaultValue));
        SetWidgets(*cached);
    }
    cached = FromWidgets();
    ApplyOptions();
    UpdateFieldOfView();
}

// ---- layout ---------------------------------------------------------------------

UiBuilder OptionsUi::Builder() {
    return UiBuilder(*GetScene());
}

Object& OptionsUi::AddRow(Object& page, const std::string& label) {
    UiBuilder b = Builder();
    // Rows count down from the page's top: row 2 starts two ROW_HEIGHTs below it. The 4 units
    // taken off above and below leave 8 between neighbours.
    const float top = -static_cast<float>(rows_) * ROW_HEIGHT;
    ++rows_;
    Object& row = b.Node(page, "Row", UiBox::Span({0, 1}, {1, 1}, {0, top - ROW_HEIGHT + 4}, {0, top - 4}));
    b.Label(row, "Label", label, UiBox::Span({0, 0}, {0.45f, 1}, {16, 0}, {0, 0}), 24,
            TextAnchor::MiddleLeft);
    return b.Node(row, "Value", UiBox::Span({0.45f, 0}, {1, 1}, {0, 0}, {-16, 0}));
}

void OptionsUi::Build() {
    UiBuilder b = Builder();
    Object& root = object();
    auto* c = root.AddComponent<Canvas>();
    c->referenceResolution = {1280, 720};
    c->screenMatchMode = ScreenMatchMode::Expand;  // the 1040-unit window fits a 4:3 screen too
    c->sortingOrder = SORTING_ORDER;
    canvas = c;
    b.Panel(root, "Dim", UiBox::Fill(), {0, 0, 0, 0.55f});
    Object& window = b.Panel(root, "Window", UiBox::Span({0.5f, 0}, {0.5f, 1}, {-520, 24}, {520, -24}));
    b.Label(window, "Title", "设置", UiBox::Span({0, 1}, {1, 1}, {24, -64}, {-24, -10}), 36,
            TextAnchor::MiddleLeft);

    std::vector<Page> pages{
        {"画面与声音", [](OptionsUi& s, Object& p) { s.BuildGraphicsPage(p); }},
        {"操作", [](OptionsUi& s, Object& p) { s.BuildControlsPage(p); }},
        {"直升机", [](OptionsUi& s, Object& p) { s.BuildHelicopterPage(p); }},
    };
    for (const Page& extra : ExtraPages()) pages.push_back(extra);

    // The tabs share the window's width inside its 24-unit margins, 8 units apart.
    const float tabWidth = (1040.0f - 2 * 24 + 8) / static_cast<float>(std::max<size_t>(pages.size(), 4));
    for (size_t i = 0; i < pages.size(); ++i) {
        // With three or four pages the step is (1040 - 48 + 8) / 4 = 250, so tabs are 242 wide and
        // a fourth ends at 24 + 750 + 242 = 1016, right at the margin. Five pages give a step of
        // 200.
        const float x = 24 + static_cast<float>(i) * tabWidth;
        Button& tab = b.MakeButton(window, "Tab" + std::to_string(i), pages[i].title,
                                   UiBox::Span({0, 1}, {0, 1}, {x, -120}, {x + tabWidth - 8, -72}),
                                   UiBuilder::PANEL_LIGHT, 24);
        const int index = static_cast<int>(i);
        tab.onClick().Subscribe([this, index] { ShowPage(index); });
        tabs_.emplace_back(tab.GetComponent<Image>());
        Object& page = b.Node(window, "Page" + std::to_string(i), UiBox::Fill({24, 90}, {-24, -132}));
        // AddRow counts on from rows_, so without the reset a page's rows would begin below the
        // previous page's count.
        rows_ = 0;
        pages[i].build(*this, page);
        pages_.emplace_back(&page);
    }

    Button& cancel = b.MakeButton(window, "CancelButton", "取消",
                                  UiBox::Span({1, 0}, {1, 0}, {-400, 20}, {-220, 74}), UiBuilder::BUTTON);
    cancel.onClick().Subscribe([this] { Cancel(); });
    Button& save = b.MakeButton(window, "SaveButton", "保存",
                                UiBox::Span({1, 0}, {1, 0}, {-204, 20}, {-24, 74}), UiBuilder::ACCENT);
    save.onClick().Subscribe([this] { Save(); });

    // The hit-marker preview: a cross in the middle of the screen with its sound.
    Image& effect =
        b.MakeImage(root, "HitmarkerPreview", UiBox::At({0.5f, 0.5f}, {0, 0}, {40, 40}), {0, 0, 0, 0});
    b.Cross(effect.object(), "Cross", UiBox::At({0.5f, 0.5f}, {0, 0}, {40, 40}), {1, 1, 1, 0.95f});
    auto* audio = effect.object().AddComponent<AudioSource>();
    audio->clip = AudioClip::Find("hitmarker");
    audio->playOnAwake = false;
    audio->outputAudioMixerGroup = AudioMixerGroup::Find("Interface");
    effect.object().SetActive(false);
    hitmarkerEffect = &effect;
    ShowPage(0);
}

void OptionsUi::ShowPage(int index) {
    // The three built-in pages keep the list from being empty, which the clamp needs: its upper
    // bound would otherwise be -1, below the lower one.
    page_ = std::clamp(index, 0, static_cast<int>(pages_.size()) - 1);
    for (size_t i = 0; i < pages_.size(); ++i) {
        const bool on = static_cast<int>(i) == page_;
        if (Object* p = pages_[i].Get()) p->SetActive(on);
        if (Image* t = tabs_[i].Get()) t->color = on ? UiBuilder::ACCENT : UiBuilder::PANEL_LIGHT;
    }
}

void OptionsUi::BuildGraphicsPage(Object& page) {
    UiBuilder b = Builder();
    auto slider = [&](const char* label, const char* name, float lo, float hi, bool whole = false) {
        Slider& s = b.MakeSlider(AddRow(page, label), name, UiBox::Fill({0, 8}, {-80, -8}), lo, hi, whole);
        s.onValueChanged().Subscribe([this](float) { Preview(); });
        return Ref<Slider>(&s);
    };
    // The chosen index is passed on as the quality level, so the names have to stay in level
    // order.
    Dropdown& q =
        b.MakeDropdown(AddRow(page, "画质"), "quality", UiBox::Fill({0, 4}, {-80, -4}), QUALITY_NAMES);
    q.onValueChanged().Subscribe([this](int) { Preview(); });
    quality = &q;
    fieldOfView = slider("视野", "fieldOfView", 60, 110, true);
    // The slider leaves 80 units free on its right; the number goes into that gap, in the same
    // row, hence the step up to the slider's parent.
    fieldOfViewLabel =
        &b.Label(fieldOfView->object().transform().Parent()->object(), "FieldOfViewLabel", "90",
                 UiBox::Span({1, 0}, {1, 1}, {-70, 0}, {0, 0}), 24, TextAnchor::MiddleRight);
    vegetationDensity = slider("植被密度", "vegetationDensity", 0, 1);
    vegetationDistance = slider("植被距离", "vegetationDistance", 0, 1);
    masterVolume = slider("主音量", "masterVolume", 0, 1);
    Toggle& hits =
        b.MakeToggle(AddRow(page, "命中提示音"), "hitmarkers", UiBox::At({0, 0.5f}, {0, 0}, {40, 40}));
    hits.onValueChanged().Subscribe([this](bool) {
        Preview();
        ToggleHitmarker();
    });
    hitmarkers = &hits;
}

void OptionsUi::BuildControlsPage(Object& page) {
    UiBuilder b = Builder();
    auto slider = [&](const char* label, const char* name, float lo, float hi) {
        Slider& s = b.MakeSlider(AddRow(page, label), name, UiBox::Fill({0, 8}, {-80, -8}), lo, hi);
        s.onValueChanged().Subscribe([this](float) { Preview(); });
        return Ref<Slider>(&s);
    };
    auto toggle = [&](const char* label, const char* name) {
        Toggle& t = b.MakeToggle(AddRow(page, label), name, UiBox::At({0, 0.5f}, {0, 0}, {40, 40}));
        t.onValueChanged().Subscribe([this](bool) { Preview(); });
        return Ref<Toggle>(&t);
    };
    mouseSensitivity = slider("视角灵敏度", "mouseSensitivity", 0.05f, 2.0f);
    sniperMultiplier = slider("开镜灵敏度倍数", "sniperMultiplier", 0.05f, 1.0f);
    mouseInvert = toggle("反转上下视角", "mouseInvert");
    toggleAim = toggle("点按切换瞄准", "toggleAim");
    toggleCrouch = toggle("点按切换蹲下", "toggleCrouch");
    autoReload = toggle("自动换弹", "autoReload");
    Dropdown& d = b.MakeDropdown(AddRow(page, "电脑难度"), "difficulty", UiBox::Fill({0, 4}, {-80, -4}),
                                 {"简单", "普通", "困难"});
    d.onValueChanged().Subscribe([this](int) { Preview(); });
    difficulty = &d;
}

void OptionsUi::BuildHelicopterPage(Object& page) {
    UiBuilder b = Builder();
    auto toggle = [&](const char* label, const char* name) {
        Toggle& t = b.MakeToggle(AddRow(page, label), name, UiBox::At({0, 0.5f}, {0, 0}, {40, 40}));
        t.onValueChanged().Subscribe([this](bool) { Preview(); });
        return Ref<Toggle>(&t);
    };
    Dropdown& type = b.MakeDropdown(AddRow(page, "操控方式"), "helicopterType",
                                    UiBox::Fill({0, 4}, {-80, -4}), {"按键转向", "鼠标转向", "自定义"});
    type.onValueChanged().Subscribe([this](int) { Preview(); });
    helicopterType = &type;
    // What each scheme puts on which control, in the row under the choice.
    AddRow(page, "");
    const char* schemes[] = {"A/D 转向，W/S 升降，鼠标左右横滚、前后俯仰",
                             "鼠标左右转向、前后俯仰，W/S 升降，A/D 横滚",
                             "按键设置中的直升机俯仰、偏航、横滚和油门"};
    for (int i = 0; i < 3; ++i) {
        // All three texts share the place under the dropdown: they hang from its bottom edge into
        // the empty row and run 80 units past its right side to the row's full width. That row
        // must stay directly below, or the text would cover another control.
        Text& t = b.Label(type.object(), "Explanation" + std::to_string(i), schemes[i],
                          UiBox::Span({0, 0}, {1, 0}, {0, -ROW_HEIGHT + 4}, {80, -4}), 20,
                          TextAnchor::MiddleLeft, UiBuilder::TEXT_DIM);
        auto* e = t.object().AddComponent<DropdownExplanation>();
        // Ties the text to the dropdown entry of the same index, so the schemes and entries must
        // stay in the same order.
        e->item = i;
        e->Apply();  // it woke showing item 0's rule
    }
    Slider& s = b.MakeSlider(AddRow(page, "直升机灵敏度"), "helicopterSensitivity",
                             UiBox::Fill({0, 8}, {-80, -8}), 0.05f, 1.5f);
    s.onValueChanged().Subscribe([this](float) { Preview(); });
    helicopterSensitivity = &s;
    heliInvertPitch = toggle("反转俯仰", "heliInvertPitch");
    heliInvertYaw = toggle("反转偏航", "heliInvertYaw");
    heliInvertRoll = toggle("反转横滚", "heliInvertRoll");
    heliInvertThrottle = toggle("反转油门", "heliInvertThrottle");
}
