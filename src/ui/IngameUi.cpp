/*
 * Builds the HUD's widgets in code and shows the values other code hands it. The Set, Show and
 * Hide methods write to widgets at once, while hits, damage, healing and resupply start timers.
 * Update and LateUpdate turn those timers' ratios into position, colour and opacity each frame.
 * Update also fetches some things itself: the vehicle's health, the weapon's picture and whether a
 * touch screen is present. Awake must run first, since it makes the canvas and the widgets that
 * the other methods reach through references.
 */
#include "ui/IngameUi.h"

#include <cmath>

#include "actors/ColorScheme.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/FpsActorController.h"
#include "player/RotationBtn.h"
#include "ui/OptionsUi.h"
#include "ui/UiBuilder.h"
#include "vehicles/Seat.h"
#include "vehicles/Vehicle.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponManager.h"

namespace {
constexpr const char* HEAL_SOUNDS[] = {"heal"};
constexpr const char* RESUPPLY_SOUNDS[] = {"resupply", "reload"};

// N is deduced from the array, so a list can grow without changes here. This relies on Range
// leaving out its upper end: with two names the index is 0 or 1.
template <size_t N>
const AudioClip* AnyOf(const char* const (&names)[N]) {
    return AudioClip::Find(names[Random::Range(0, static_cast<int>(N))]);
}

constexpr const char* VIGNETTE_TEXTURE = "ui/damage-vignette";
constexpr const char* ARROW_TEXTURE = "ui/damage-arrow";
// The same numbers as W and H in MakeArrowTexture, so one texel covers one canvas unit.
constexpr float ARROW_WIDTH = 180, ARROW_HEIGHT = 44;  // canvas units

// Rises from 0 at lo to 1 at hi, level at both ends, and gives 0.5 half way. lo and hi must
// differ, as their difference is a divisor.
float SmoothStep(float lo, float hi, float x) {
    const float t = math::Clamp01((x - lo) / (hi - lo));
    return t * t * (3 - 2 * t);
}

// A red glow that thickens towards the screen's edges and corners, clear in the
// middle; the vignette's colour tints it and its opacity runs the curve.
void MakeVignetteTexture() {
    // A second HUD finds the name registered and skips the pixel loop.
    if (TextureLibrary::Find(VIGNETTE_TEXTURE)) return;
    constexpr int N = 128;
    std::vector<uint8_t> rgba(N * N * 4);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Pixel centres become distances from the middle, near 0 there and almost 1 at the
            // border: x = 0 gives |0.5 / 128 * 2 - 1| = 0.992.
            const float u = std::abs((x + 0.5f) / N * 2 - 1), v = std::abs((y + 0.5f) / N * 2 - 1);
            // A rounded rectangle's distance: the glow follows the screen's edges.
            const float e = std::pow(std::pow(u, 4.0f) + std::pow(v, 4.0f), 0.25f);
            uint8_t* p = &rgba[static_cast<size_t>(y * N + x) * 4];
            // The colour is the same everywhere and only alpha varies. Half way along an edge e is
            // about 0.99 and alpha about 195; in a corner e is about 1.18, past the upper limit,
            // so alpha is the full 230.
            p[0] = 255, p[1] = 38, p[2] = 28;
            // Strong only near the edges, so the middle of the view stays clear.
            p[3] = static_cast<uint8_t>(std::lround(230 * SmoothStep(0.6f, 1.12f, e)));
        }
    TextureLibrary::Register(VIGNETTE_TEXTURE, N, N, std::move(rgba), false, true);
}

// A white band along the circle round the screen's centre, thick in its middle
// and tapering to points: it lies on the circle whichever way it is turned.
void MakeArrowTexture() {
    if (TextureLibrary::Find(ARROW_TEXTURE)) return;
    constexpr int W = 180, H = 44;
    constexpr float R = IngameUi::DAMAGE_INDICATOR_RADIUS, HALF = ARROW_WIDTH / 2;
    std::vector<uint8_t> rgba(W * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Canvas units from the screen's centre (rows run from the top down).
            const float cx = ((x + 0.5f) / W - 0.5f) * ARROW_WIDTH;
            // With R = 150 the first row lies at 171.5 and the last at 128.5, so the circle passes
            // through the texture's middle.
            const float cy = R + (0.5f - (y + 0.5f) / H) * ARROW_HEIGHT;
            const float along = cx / HALF;
            // Half the band's thickness: 11 in the middle, 11 * (1 - 0.25) = 8.25 at cx = 45, and
            // nearly 0 at the ends. The max guards against a negative thickness.
            const float half = 11 * std::max(0.0f, 1 - along * along);
            const float off = std::abs(std::hypot(cx, cy) - R);
            uint8_t* p = &rgba[static_cast<size_t>(y * W + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // Adding 0.5 gives an edge one unit wide: a texel exactly on the band's border gets
            // half opacity, one 0.5 further out gets none.
            p[3] = static_cast<uint8_t>(std::lround(255 * math::Clamp01(half - off + 0.5f)));
        }
    TextureLibrary::Register(ARROW_TEXTURE, W, H, std::move(rgba), false, true);
}
}  // namespace

// Only the curve is a declared field; Awake supplies a default if it has no keys.
void IngameUi::DeclareFields(FieldTable<IngameUi>& f) {
    f.Add("vignetteIntensityCurve", &IngameUi::vignetteIntensityCurve);
}

// ---- what others push in ----------------------------------------------------------

void IngameUi::Hit() {
    // Static, so the caller needs no HUD: without an instance the hit is dropped.
    if (instance && OptionsUi::GetOptions().hitmarkers) instance->ShowHitmarker();
}

void IngameUi::ShowHitmarker() {
    if (!hitmarkerAction.TrueDone()) return;  // at most one sound per 0.15 s
    hitmarkerAction.Start();
    // This runs 0.3 s against the gate's 0.15 s, so under steady hits the cross fades to about
    // half and jumps back to full.
    hitmarkerPictureAction.Start();
    ++hitSounds;
    if (AudioSource* a = hitmarkerSound.Get()) a->Play();
}

void IngameUi::SetAmmoText(int current, int spare) {
    shownAmmo = current;
    // -1 blanks the counter, while 0 still reads "0".
    if (Text* t = currentAmmo.Get()) t->text = current == -1 ? std::string() : std::to_string(current);
    // Keeps the record in step with the text below: SetAmmoText(30, -3) changes the current count
    // and leaves both the spare text and this value alone.
    if (spare >= 0 || spare == -1 || spare == -2) shownSpareAmmo = spare;
    Text* s = spareAmmo.Get();
    if (!s) return;
    if (spare >= 0)
        s->text = "/" + std::to_string(spare);
    else if (spare == -2)
        s->text = "/∞";  // unlimited
    else if (spare == -1)
        s->text.clear();
    // Any other negative value leaves the text as it was.
}

void IngameUi::SetHealth(float value) {
    shownHealth = value;
    // Rounded up, so 0.2 health reads 1 and not 0.
    if (Text* t = health.Get()) t->text = std::to_string(static_cast<int>(std::ceil(value)));
}

void IngameUi::SetWeapon(const std::string& picture) {
    if (Image* w = weapon.Get()) {
        w->sprite = picture;
        // An empty name hides the picture through its opacity; the object stays active.
        w->color = picture.empty() ? Rgba{1, 1, 1, 0} : Rgba{1, 1, 1, 0.9f};
    }
}

// visible follows Show and Hide only. The End key in Update flips the canvas without touching it,
// and the next Show turns the canvas on again.
void IngameUi::Show() {
    visible = true;
    if (Canvas* c = canvas.Get()) c->SetEnabled(true);
}

void IngameUi::Hide() {
    visible = false;
    if (Canvas* c = canvas.Get()) c->SetEnabled(false);
}

void IngameUi::ShowVignette(float intensity, float duration) {
    // A new call replaces a running vignette: the intensity is overwritten, not added, and the run
    // starts over.
    vignetteIntensity = intensity;
    vignetteAction.StartLifetime(duration);
}

void IngameUi::ShowDamageIndicator(float angle, bool onlyBalanceDamage) {
    damageIndicatorAngle = angle;
    damageIndicatorBalanceOnly = onlyBalanceDamage;
    ++damageIndicators;
    damageIndicatorAction.Start();
    // The arrow object has no size and sits at the screen's centre, so turning it carries its
    // child, the visible head, round the circle.
    if (Image* d = damageIndicator.Get()) d->transform().SetLocalEulerAngles({0, 0, angle});
    // Only stored here; LateUpdate sets the alpha from the timer and paints the parts.
    damageIndicatorColor = onlyBalanceDamage ? BALANCE_ONLY_COLOR : Rgba{1, 0, 0, 1};
}

void IngameUi::Heal() {
    if (AudioSource* a = effectSound.Get()) a->PlayOneShot(AnyOf(HEAL_SOUNDS));
    // Starting the timer is enough: Update sees it running and switches the marker on, then off
    // when it is done.
    resupplyHealthAction.Start();
}

void IngameUi::Resupply() {
    if (AudioSource* a = effectSound.Get()) a->PlayOneShot(AnyOf(RESUPPLY_SOUNDS));
    resupplyAmmoAction.Start();
}

void IngameUi::ShowVehicleBar(float amount, bool cancelFlash) {
    // A stopped routine never reaches its own last lines, so flash_ and flashing are reset here.
    // FlashRoutine itself passes false, or it would stop itself.
    if (cancelFlash && flash_) {
        StopRoutine(flash_);
        flash_ = {};
        flashing = false;
    }
    vehicleBarVisible = true;
    if (Image* b = vehicleHealthBackground.Get()) b->object().SetActive(true);
    if (Image* b = vehicleHealth.Get()) b->object().SetActive(true);
    SetVehicleBarAmount(amount);
}

void IngameUi::HideVehicleBar(bool cancelFlash) {
    // With cancelFlash false a running flash goes on, and hides the bar again when its wait ends.
    if (cancelFlash && flash_) {
        StopRoutine(flash_);
        flash_ = {};
        flashing = false;
    }
    vehicleBarVisible = false;
    if (Image* b = vehicleHealthBackground.Get()) b->object().SetActive(false);
    if (Image* b = vehicleHealth.Get()) b->object().SetActive(false);
}

void IngameUi::FlashVehicleBar(float amount) {
    // A repair during a flash drops the old wait, so the bar stays for the full FLASH_SECONDS
    // after the latest call.
    if (flash_) StopRoutine(flash_);
    flash_ = StartRoutine(FlashRoutine(amount));
}

Routine IngameUi::FlashRoutine(float amount) {
    flashing = true;
    ShowVehicleBar(amount, false);
    co_await Wait::Seconds(FLASH_SECONDS);
    HideVehicleBar(false);
    flashing = false;
    flash_ = {};
}

void IngameUi::SetVehicleBarAmount(float amount) {
    vehicleHealthRatio = amount;
    Image* bar = vehicleHealth.Get();
    if (!bar) return;
    // It fills from the left; its texture repeats instead of stretching.
    RectTransform* rt = bar->GetComponent<RectTransform>();
    // An amount of 0.5 puts the right anchor half way and shows 3 of the 6 texture repeats, so the
    // pattern keeps its width. The amount is not clamped here.
    rt->anchorMax = {amount, 1};
    bar->uvRect = {0, 0, VEHICLE_BAR_REPEAT * amount, 1};
}

void IngameUi::ShowFlagIndicator() {
    flagIndicatorVisible = true;
    if (Object* p = flagIndicatorParent.Get()) p->SetActive(true);
}

void IngameUi::HideFlagIndicator() {
    flagIndicatorVisible = false;
    if (Object* p = flagIndicatorParent.Get()) p->SetActive(false);
}

void IngameUi::SetFlagIndicator(float amount, int owner) {
    Object* group = flagIndicatorParent.Get();
    // While the group is hidden the values are dropped as well, so ShowFlagIndicator has to come
    // before this call.
    if (group && !group->ActiveSelf()) return;
    flagAmount = amount;
    flagOwner = owner;
    const Rgba c = ColorScheme::TeamColor(owner);
    // It fills from the bottom.
    if (Image* fill = flagIndicator.Get()) {
        RectTransform* rt = fill->GetComponent<RectTransform>();
        // An amount of 0.25 raises the top anchor to a quarter and cuts the texture to the same
        // quarter, which uncovers the picture instead of squeezing it.
        rt->anchorMax = {1, amount};
        fill->uvRect = {0, 0, 1, amount};
        fill->color = c;
    }
    if (Image* icon = flagIcon.Get()) icon->color = c;
}

// ---- frames -----------------------------------------------------------------------

Rgba IngameUi::VignetteColor(float r) const {
    if (vignetteAction.TrueDone()) return {1, 1, 1, 0};
    // From pink to white over the first tenth of the run.
    const float g = 0.5f + 0.5f * math::Clamp01(10 * r);
    // Green and blue go from 0.5 to 1 by r = 0.1, so r = 0.05 gives 0.75. The curve's value is
    // clamped before the intensity scales it, so the intensity is the highest opacity reached.
    return {1, g, g, vignetteIntensity * math::Clamp01(vignetteIntensityCurve.Evaluate(r))};
}

float IngameUi::DamageIndicatorOpacity(float r) {
    // 3 - 3r stays at 1 or more until r = 2/3, which is 1 s of the 1.5 s run; r = 5/6 gives 0.5.
    return math::Clamp01(3 - 3 * r);
}

void IngameUi::Awake() {
    instance = this;
    // The HUD's own widgets group under a canvas of their own inside the HUD's,
    // so hiding them leaves the score panel and the victory banner in view.
    Object& own = GetScene()->CreateObject("IngameHud", &object());
    own.AddComponent<RectTransform>()->Stretch();
    // Set before Build, which puts the widgets under this canvas and would fall back to the HUD's
    // own object without it.
    canvas = own.AddComponent<Canvas>();
    // Used only when the declared field brought no keys. Over a 6 s run the default falls to 0.85
    // at 0.9 s, to 0.35 at 3.6 s and to 0 at the end.
    if (vignetteIntensityCurve.Keys().empty())
        vignetteIntensityCurve = AnimationCurve({{0, 1}, {0.15f, 0.85f}, {0.6f, 0.35f}, {1, 0}});
    Build();
    if (Image* v = damageVignette.Get()) v->color = {0, 0, 0, 0};
    Hide();
}

void IngameUi::OnDestroy() {
    // Another HUD that has taken over the pointer keeps it.
    if (instance == this) instance = nullptr;
}

void IngameUi::UpdateResupplyMarker(Image* marker, _Action& action, Vec2 home) {
    if (!marker) return;
    const bool running = !action.TrueDone();
    // Compared first, so SetActive is called on a change and not every frame.
    if (marker->object().ActiveSelf() != running) marker->object().SetActive(running);
    if (!running) return;
    const float ratio = action.Ratio();
    // Computed from home each frame, so no error adds up and a restart begins at home: ratio 0.5
    // stands 15 units above it.
    marker->GetComponent<RectTransform>()->anchoredPosition = home + Vec2(0, RESUPPLY_RISE * ratio);
    // Full for the first half, then down to 0: ratio 0.75 gives 0.5.
    const float alpha = math::Clamp01(2 - 2 * ratio);
    marker->color = {1, 1, 1, alpha};
    // Only the labels' alpha is written, so each keeps the colour Build gave it.
    for (Text* t : marker->object().GetComponentsInChildren<Text>()) t->color.a = alpha;
}

void IngameUi::Update() {
    // 1.
    UpdateResupplyMarker(resupplyHealthIndicator.Get(), resupplyHealthAction, healthMarkerHome_);
    UpdateResupplyMarker(resupplyAmmoIndicator.Get(), resupplyAmmoAction, ammoMarkerHome_);
    // 2. End shows and hides the whole HUD (for clean pictures).
    if (Input::GetKeyDown(Key::End))
        if (Canvas* c = canvas.Get()) c->SetEnabled(!c->Enabled());
    // 3.
    const FpsActorController* player = FpsActorController::instance;
    // A missing player, actor, seat, vehicle or weapon just skips the step that needs it.
    const Actor* a = player ? player->actor.Get() : nullptr;
    if (a && a->seat)
        if (const Vehicle* v = a->seat->vehicle.Get()) SetVehicleBarAmount(v->GetHealthRatio());
    // The weapon's picture is its catalogue entry's.
    if (a && a->activeWeapon)
        if (auto entry = WeaponManager::EntryNamed(a->activeWeapon->object().name))
            if (Image* w = weapon.Get(); w && w->sprite != entry->image) SetWeapon(entry->image);
    // The touch controls show while a touch screen is in use.
    if (Object* t = touchControls.Get(); t && t->ActiveSelf() != Input::TouchDevicePresent())
        t->SetActive(Input::TouchDevicePresent());
}

void IngameUi::LateUpdate() {
    // 1.
    if (Image* v = damageVignette.Get()) {
        // Written every frame, so the picture turns clear by itself once the run is over.
        v->color = VignetteColor(vignetteAction.Ratio());
    }
    // 2.
    if (Image* d = damageIndicator.Get()) {
        Rgba c = damageIndicatorColor;
        // The test on end keeps the arrow clear while the timer has no end set.
        c.a = damageIndicatorAction.end > 0 ? DamageIndicatorOpacity(damageIndicatorAction.Ratio()) : 0;
        for (Image* part : d->object().GetComponentsInChildren<Image>()) part->color = c;
        // After the loop, so the turning parent stays clear whatever the loop painted and only its
        // head is seen.
        d->color.a = 0;
    }
    // The hit marker's cross: shown at each hit sound, fading out.
    if (Image* h = hitmarker.Get()) {
        const _Action& shown = hitmarkerPictureAction;
        // Falls evenly with time: 0.15 s into the 0.3 s run gives 0.5.
        const float alpha = shown.end > 0 && !shown.TrueDone() ? 1.0f - shown.Ratio() : 0;
        for (Image* part : h->object().GetComponentsInChildren<Image>()) part->color = {1, 1, 1, alpha};
        // Hides the cross's own image again, as for the arrow, and leaves its bars visible.
        h->color.a = 0;
    }
}

// ---- layout -------------------------------------------------------------------------

void IngameUi::Build() {
    UiBuilder b(*GetScene());
    Object& root = canvas ? canvas->object() : object();
    // Drawn first: the vignette, under everything else.
    MakeVignetteTexture();
    Image& vignette = b.MakeImage(root, "DamageVignette", UiBox::Fill(), {0, 0, 0, 0});
    vignette.sprite = VIGNETTE_TEXTURE;
    vignette.transform().SetSiblingIndex(0);
    if (&root != &object()) root.transform().SetSiblingIndex(0);  // under the score panel
    damageVignette = &vignette;

    // Bottom left: health.
    Object& healthPanel =
        b.Panel(root, "HealthPanel", UiBox::At({0, 0}, {24, 24}, {230, 78}), {0.05f, 0.06f, 0.05f, 0.55f});
    b.Label(healthPanel, "Cross", "+", UiBox::Span({0, 0}, {0, 1}, {8, 0}, {64, 0}), 40,
            TextAnchor::MiddleCenter, {0.95f, 0.35f, 0.3f, 1});
    health =
        &b.Label(healthPanel, "Health", "100", UiBox::Fill({70, 0}, {-10, 0}), 48, TextAnchor::MiddleLeft);
    // The middle of the health panel, 24 + 230 / 2, and 20 above its top edge at 24 + 78.
    // UpdateResupplyMarker starts the rise from here.
    healthMarkerHome_ = {24 + 115, 24 + 78 + 20};
    Image& healMarker = b.MakeImage(root, "ResupplyHealthIndicator",
                                    UiBox::At({0, 0}, healthMarkerHome_, {160, 36}), {1, 1, 1, 0});
    // The anchored position places the pivot, so a centred one makes the home position the
    // marker's middle.
    healMarker.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    b.Label(healMarker.object(), "Label", "+ 生命", UiBox::Fill(), 28, TextAnchor::MiddleCenter,
            {0.5f, 1, 0.5f, 1});
    healMarker.object().SetActive(false);
    resupplyHealthIndicator = &healMarker;

    // Bottom right: the weapon's picture and the ammunition.
    Object& ammoPanel =
        b.Panel(root, "AmmoPanel", UiBox::At({1, 0}, {-24, 24}, {300, 78}), {0.05f, 0.06f, 0.05f, 0.55f});
    currentAmmo = &b.Label(ammoPanel, "CurrentAmmo", "", UiBox::Span({0, 0}, {0.55f, 1}, {0, 0}, {0, 0}), 52,
                           TextAnchor::MiddleRight);
    spareAmmo = &b.Label(ammoPanel, "SpareAmmo", "", UiBox::Span({0.55f, 0}, {1, 1}, {4, 0}, {-10, -14}), 30,
                         TextAnchor::MiddleLeft, UiBuilder::TEXT_DIM);
    weapon = &b.MakeImage(root, "Weapon", UiBox::At({1, 0}, {-24, 110}, {200, 100}), {1, 1, 1, 0});
    // Measured from the right edge, hence negative: 24 in, then half of the ammunition panel's
    // 300.
    ammoMarkerHome_ = {-24 - 150, 24 + 78 + 20};
    Image& ammoMarker = b.MakeImage(root, "ResupplyAmmoIndicator",
                                    UiBox::At({1, 0}, ammoMarkerHome_, {160, 36}), {1, 1, 1, 0});
    ammoMarker.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    b.Label(ammoMarker.object(), "Label", "+ 弹药", UiBox::Fill(), 28, TextAnchor::MiddleCenter,
            {1, 0.9f, 0.4f, 1});
    ammoMarker.object().SetActive(false);
    resupplyAmmoIndicator = &ammoMarker;

    // Bottom centre: the vehicle's health.
    Image& barBack = b.MakeImage(root, "VehicleHealthBackground", UiBox::At({0.5f, 0}, {0, 30}, {420, 22}),
                                 {0, 0, 0, 0.6f});
    Image& bar = b.MakeImage(barBack.object(), "VehicleHealth", UiBox::Span({0, 0}, {1, 1}, {3, 3}, {-3, -3}),
                             {0.35f, 0.85f, 0.35f, 1});
    // The bar is a child of its background, yet each has its own active flag; ShowVehicleBar must
    // set both for the bar to be seen.
    barBack.object().SetActive(false);
    bar.object().SetActive(false);
    vehicleHealthBackground = &barBack;
    vehicleHealth = &bar;

    // Under the score: the capture bar of the zone the player stands in.
    Object& flag = b.Node(root, "FlagIndicator", UiBox::At({0.5f, 1}, {0, -66}, {150, 96}));
    Image& flagBack = b.MakeImage(flag, "FlagIndicatorBackground",
                                  UiBox::Span({1, 0}, {1, 1}, {-34, 0}, {0, 0}), {0, 0, 0, 0.55f});
    Image& flagFill =
        b.MakeImage(flagBack.object(), "Fill", UiBox::Span({0, 0}, {1, 1}, {4, 4}, {-4, -4}), {1, 1, 1, 1});
    // Starts empty; SetFlagIndicator raises this same anchor.
    flagFill.GetComponent<RectTransform>()->anchorMax = {1, 0};
    Image& icon =
        b.MakeImage(flag, "FlagIcon", UiBox::Span({0, 0.5f}, {0, 1}, {0, 0}, {50, 0}), {1, 1, 1, 1});
    b.MakeImage(icon.object(), "Pole", UiBox::Span({0, -1}, {0, 1}, {0, 0}, {5, 0}), {0.9f, 0.9f, 0.85f, 1});
    b.Label(flag, "Caption", "据点", UiBox::Span({0, 0}, {1, 0.5f}, {12, 0}, {-40, 0}), 22,
            TextAnchor::MiddleLeft);
    flagIndicatorParent = &flag;
    flagIndicatorBackground = &flagBack;
    flagIndicator = &flagFill;
    flagIcon = &icon;
    flag.SetActive(false);

    // Centre: the damage arrow (turned about the centre) and the hit marker.
    Image& arrow =
        b.MakeImage(root, "DamageIndicator", UiBox::At({0.5f, 0.5f}, {0, 0}, {0, 0}), {1, 0, 0, 0});
    MakeArrowTexture();
    // Offset and size come from the constants the texture was drawn with, so the band's bend fits
    // the circle it travels on.
    Image& head = b.MakeImage(
        arrow.object(), "Head",
        UiBox::At({0.5f, 0.5f}, {0, DAMAGE_INDICATOR_RADIUS}, {ARROW_WIDTH, ARROW_HEIGHT}), {1, 0, 0, 0});
    head.sprite = ARROW_TEXTURE;
    damageIndicator = &arrow;
    Object& cross = b.Cross(root, "Hitmarker", UiBox::At({0.5f, 0.5f}, {0, 0}, {44, 44}), {1, 1, 1, 0});
    // Gives LateUpdate one image through which it finds the cross's parts; it is itself kept
    // clear.
    hitmarker = cross.AddComponent<Image>();
    hitmarker->color = {0, 0, 0, 0};
    // Otherwise this image could catch presses meant for what lies beneath it.
    hitmarker->raycastTarget = false;
    auto* hitAudio = cross.AddComponent<AudioSource>();
    hitAudio->clip = AudioClip::Find("hitmarker");
    // The clip should sound at a hit, not when the object is created.
    hitAudio->playOnAwake = false;
    hitAudio->outputAudioMixerGroup = AudioMixerGroup::Find("Interface");
    hitmarkerSound = hitAudio;
    auto* effects = root.AddComponent<AudioSource>();
    effects->playOnAwake = false;
    effects->outputAudioMixerGroup = AudioMixerGroup::Find("Interface");
    effectSound = effects;

    // Top right: the map button (M on the keyboard).
    Button& map = b.MakeButton(root, "MapButton", "地图", UiBox::At({1, 1}, {-24, -16}, {110, 52}),
                               UiBuilder::PANEL_LIGHT, 24);
    map.GetComponent<Image>()->color.a = 0.8f;
    BuildTouchControls(root);
}

void IngameUi::BuildTouchControls(Object& root) {
    UiBuilder b(*GetScene());
    Object& touch = b.Node(root, "TouchControls", UiBox::Fill());
    touchControls = &touch;
    constexpr Rgba PAD{1, 1, 1, 0.18f};
    // The right half turns the view; the buttons sit over it.
    Object& look =
        b.Panel(touch, "RotationBg", UiBox::Span({0.5f, 0}, {1, 1}, {0, 0}, {0, -80}), {0, 0, 0, 0});
    // The panel has alpha 0: it is there to be touched, not seen.
    look.AddComponent<RotationBtn>();
    // Makes a plain labelled panel, not a Button, so no click event comes with it. The object is
    // returned so that components can be added, as for the fire button.
    auto pad = [&](const char* name, const char* label, const UiBox& box) {
        Object& o = b.Panel(touch, name, box, PAD);
        b.Label(o, "Label", label, UiBox::Fill(), 24, TextAnchor::MiddleCenter);
        return &o;
    };
    Object* fire = pad("FireButton", "开火", UiBox::At({1, 0}, {-40, 150}, {130, 130}));
    fire->AddComponent<RotationBtn>();  // firing and turning with one finger
    pad("AimButton", "瞄准", UiBox::At({1, 0}, {-190, 170}, {96, 96}));
    pad("SprintButton", "冲刺", UiBox::At({1, 0}, {-60, 300}, {96, 80}));
    pad("CrouchButton", "蹲下", UiBox::At({1, 0}, {-190, 290}, {96, 80}));
    pad("C1Button", "左倾", UiBox::At({1, 0.5f}, {-250, 60}, {80, 70}));
    pad("C2Button", "右倾", UiBox::At({1, 0.5f}, {-150, 60}, {80, 70}));
    Button& reload =
        b.MakeButton(touch, "ReloadButton", "换弹", UiBox::At({1, 0}, {-330, 120}, {96, 80}), PAD, 24);
    (void)reload;
    b.MakeButton(touch, "AddAmmoButton", "补给弹药", UiBox::At({1, 0.5f}, {-40, 160}, {150, 56}), PAD, 22);
    // Names run from WeaponButton1 to WeaponButton5, 75 apart from x = -150 to 150, so the third
    // sits on the screen's centre line.
    for (int i = 0; i < 5; ++i)
        b.MakeButton(touch, "WeaponButton" + std::to_string(i + 1), std::to_string(i + 1),
                     UiBox::At({0.5f, 0}, {-150 + 75 * static_cast<float>(i), 70}, {64, 52}), PAD, 26);
    // IngameMenuUi::Start finds this button by its name, so renaming it here alone would cut the
    // touch way into the pause menu.
    Button& pause =
        b.MakeButton(touch, "PauseButton", "暂停", UiBox::At({0, 1}, {24, -16}, {110, 52}), PAD, 24);
    (void)pause;
    // The movement stick, bottom left.
    Object& ring = b.Panel(touch, "Joystick", UiBox::At({0, 0}, {60, 130}, {220, 220}), PAD);
    Object& knob = b.Panel(ring, "Knob", UiBox::At({0.5f, 0.5f}, {0, 0}, {90, 90}), {1, 1, 1, 0.4f});
    // Touches on the knob pass to the ring, which carries the Joystick.
    knob.GetComponent<Image>()->raycastTarget = false;
    auto* stick = ring.AddComponent<Joystick>();
    stick->handle = knob.GetComponent<RectTransform>();
    stick->horizontalAxis = "Horizontal";
    stick->verticalAxis = "Vertical";
    // Only the starting state; Update follows the touch screen from then on.
    touch.SetActive(Input::TouchDevicePresent());
}
