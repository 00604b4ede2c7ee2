/*
 * Builds the map panel, puts a button on it for each spawn point and turns taps into either a
 * spawn choice or a squad order. Awake lays out the panel and makes sure an overhead camera
 * exists; Start then takes that camera's picture and projects the spawn points through it. Update
 * slides the panel towards the state held in mapCanShow and refreshes the buttons from current
 * ownership. The map image is one object moved between the loadout screen and the sliding panel,
 * and the blips and buttons are its children, so they travel with it.
 */
#include "ui/MinimapUi.h"

#include <algorithm>

#include "actors/Actor.h"
#include "actors/ColorScheme.h"
#include "match/ActorManager.h"
#include "match/SpawnPoint.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/PublisherServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "player/FpsActorController.h"
#include "player/SquadCommand.h"
#include "ui/ActorBlip.h"
#include "ui/IngameMenuUi.h"
#include "ui/LoadoutUi.h"
#include "ui/MinimapCamera.h"
#include "ui/UiBuilder.h"

void MinimapUi::DeclareFields(FieldTable<MinimapUi>& f) {
    f.Operation("ToggleMap", &MinimapUi::ToggleMap);
}

// ---- the spawn choice ---------------------------------------------------------------

SpawnPoint* MinimapUi::SelectedSpawnPoint() {
    // 1.
    if (LoadoutUi::IsOpen()) return nullptr;
    // 2.
    SpawnPoint* chosen = instance ? instance->selectedSpawnPoint.Get() : nullptr;
    // Drawn anew on each call, so two calls without a choice can give different points.
    if (!chosen) return ActorManager::RandomFrontlineSpawnPointForTeam(FpsActorController::playerTeam);
    // 3. Lost to the enemy: the player chooses again, and this spawn is still asked for there.
    if (chosen->owner != FpsActorController::playerTeam) LoadoutUi::Show();
    return chosen;
}

// Null clears the choice. The old button is shrunk before the field is overwritten, because the
// lookup goes by the field; tapping the same point twice sets it to 1 and then back to 1.35.
void MinimapUi::SelectSpawnPoint(SpawnPoint* spawnPoint) {
    if (Button* old = SpawnButtonOf(selectedSpawnPoint.Get())) old->transform().SetLocalScale(Vec3(1.0f));
    selectedSpawnPoint = Ref<SpawnPoint>(spawnPoint);
    if (spawnPoint) EventLog::Write("spawn_choice", {{"point", spawnPoint->object().name}});
    if (Button* now = SpawnButtonOf(spawnPoint)) now->transform().SetLocalScale(Vec3(SELECTED_SCALE));
    UpdateSpawnButtons();
}

// A linear search of the button list; null comes back for a null point, and for any point before
// Start has made the buttons.
Button* MinimapUi::SpawnButtonOf(const SpawnPoint* spawnPoint) const {
    if (!spawnPoint) return nullptr;
    for (const auto& [point, button] : minimapSpawnPointButton)
        if (point.Get() == spawnPoint) return button.Get();
    return nullptr;
}

void MinimapUi::UpdateSpawnPointButtons() {}

// ---- the map's two places -------------------------------------------------------------

void MinimapUi::Pin(Object* parent) {
    Image* m = minimap.Get();
    if (!m || !parent) return;
    m->transform().SetParent(&parent->transform(), false);
}

void MinimapUi::PinToLoadoutScreen() {
    if (!instance) return;
    // Looked up on first need and then kept, since the loadout screen may not exist when this
    // object wakes. If there is still no parent, Pin leaves the map where it is.
    if (!instance->loadoutParent && LoadoutUi::instance)
        instance->loadoutParent = LoadoutUi::instance->minimapParent;
    instance->Pin(instance->loadoutParent.Get());
    // The map has left the panel: it slides shut behind the loadout screen.
    instance->mapCanShow = false;
}

void MinimapUi::PinToIngameScreen() {
    if (!instance || !instance->ingameParent) return;
    // The map sits in the sliding panel's frame.
    Transform* slot = instance->ingameParent->transform().FindDescendant("IngameMinimapParent");
    // With no such slot the map fills the sliding panel itself.
    instance->Pin(slot ? &slot->object() : instance->ingameParent.Get());
}

void MinimapUi::ToggleMap() {
    PublisherServices::ShowInterstitial();
    mapCanShow = !mapCanShow;
}

bool MinimapUi::MapOpen() {
    return instance && instance->mapCanShow;
}

// ---- blips ----------------------------------------------------------------------------

void MinimapUi::AddActorBlip(Actor* actor) {
    MinimapUi* ui = instance;
    if (!ui || !ui->minimap || !actor) return;
    UiBuilder b(*ui->GetScene());
    Object& o = b.Node(ui->minimap->object(), "Blip", UiBox::At({0.5f, 0.5f}, {0, 0}, {12, 12}));
    auto* image = o.AddComponent<Image>();
    // A blip can lie over a spawn button, so it must not catch the tap.
    image->raycastTarget = false;
    Image& nose = b.MakeImage(o, "Nose", UiBox::At({0.5f, 1}, {0, 3}, {5, 7}), {1, 1, 1, 1});
    auto* blip = o.AddComponent<ActorBlip>();
    blip->SetActor(actor, actor->IsPlayer());
    nose.color = image->color;
}

// ---- frames ---------------------------------------------------------------------------

void MinimapUi::Awake() {
    instance = this;
    Build();
    if (Button* b = Ui::Find<Button>("MapButton")) {
        mapButton = b;
        b->onClick().Subscribe([this] { ToggleMap(); });
    }
    // A level with no overhead camera of its own gets one framing its bounds.
    if (!GetScene()->FindObjectOfType<MinimapCamera>())
        GetScene()->CreateObject("MinimapCamera").AddComponent<MinimapCamera>();
}

void MinimapUi::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void MinimapUi::Start() {
    // 1.
    MinimapCamera* camera = GetScene()->FindObjectOfType<MinimapCamera>();
    if (!camera) {
        Log::Warning("No minimap camera found!");
        return;
    }
    // 2.
    if (Image* m = minimap.Get()) {
        m->sprite = camera->Minimap().TextureName();
        m->color = {0.85f, 0.88f, 0.84f, 1};  // the sunlit picture a little darker, so blips stand out
    }
    // 3. - 4.
    MakeSpawnButtons();
}

void MinimapUi::MakeSpawnButtons() {
    minimapSpawnPointButton.clear();
    ActorManager* registry = ActorManager::instance;
    const MinimapCamera* camera = MinimapCamera::instance;
    // Project needs the camera and the buttons need the map as parent, so without either, or
    // without the registry, no buttons are made and the other methods find nothing to update.
    if (!registry || !camera || !minimap) return;
    UiBuilder b(*GetScene());
    for (const Ref<SpawnPoint>& p : registry->spawnPoints) {
        SpawnPoint* point = p.Get();
        if (!point) continue;
        // Viewport coordinates serve directly as anchors: a point in the middle of the picture
        // gets {0.5, 0.5} whatever size the map has. They are taken once, so a button does not
        // follow a spawn point that moves later.
        const Vec2 at = camera->Project(point->transform().Position());
        const float s = SPAWN_BUTTON_SIZE;
        Button& button = b.MakeButton(minimap->object(), "Spawn_" + point->object().name, "",
                                      UiBox::At(at, {0, 0}, {s, s}), {1, 1, 1, 1});
        button.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
        // A ring with the point's name under it.
        b.Panel(button.object(), "Inner", UiBox::Fill({5, 5}, {-5, -5}), {0, 0, 0, 0.55f})
            .GetComponent<Image>()
            ->raycastTarget = false;
        b.Label(button.object(), "Name", point->object().name,
                UiBox::Span({0.5f, 0}, {0.5f, 0}, {-80, -26}, {80, -2}), 18, TextAnchor::MiddleCenter);
        b.Label(button.object(), "Order", "", UiBox::Span({0.5f, 1}, {0.5f, 1}, {-80, 2}, {80, 26}), 18,
                TextAnchor::MiddleCenter, Rgba{1, 0.9f, 0.4f, 1});
        // In the battle a tap sends the nearest friendly squad there; waiting to
        // spawn, it picks where the player comes in.
        button.onClick().Subscribe([this, p] {
            // The handler holds a Ref and resolves it at the tap, as the spawn point may be gone
            // by then; Commanding is likewise asked at the tap, so one button serves both uses.
            SpawnPoint* sp = p.Get();
            if (!sp) return;
            if (Commanding())
                SquadCommand::Order(sp, FpsActorController::playerTeam);
            else
                SelectSpawnPoint(sp);
        });
        minimapSpawnPointButton.emplace_back(p, &button);
    }
    UpdateSpawnButtons();
}

bool MinimapUi::Commanding() {
    const FpsActorController* player = FpsActorController::instance;
    const Actor* body = player ? player->actor.Get() : nullptr;
    return body && !body->dead && !LoadoutUi::IsOpen();
}

void MinimapUi::UpdateSpawnButtons() {
    // Only the player's team's points can be chosen; they take its colour.
    const int team = FpsActorController::playerTeam;
    const bool commanding = Commanding();
    for (const auto& [p, b] : minimapSpawnPointButton) {
        SpawnPoint* point = p.Get();
        Button* button = b.Get();
        if (!button) continue;
        // A vanished point is nobody's, which makes shown false and hides its button.
        const bool ours = point && point->owner == team;
        // Every point takes an order; only the team's own can be a spawn.
        const bool shown = point && (ours || commanding);
        if (button->object().ActiveSelf() != shown) button->object().SetActive(shown);
        if (Transform* order = button->transform().Find("Order"))
            if (Text* t = order->object().GetComponent<Text>()) t->text = SquadCommand::ShownFor(point);
        if (!shown) continue;
        const bool selected = point == selectedSpawnPoint.Get();
        Rgba c = ColorScheme::TeamColor(point->owner);
        // The choice keeps its yellow over any team colour; while commanding, enemy points are
        // shown too, in a paler form of their owner's colour.
        button->GetComponent<Image>()->color =
            selected ? Rgba{1, 0.85f, 0.2f, 1} : ActorBlip::Whiten(c, 0.35f);
    }
}

void MinimapUi::Update() {
    // The key slides the panel as the button does, but not over the loadout
    // screen (the map sits there then) nor under the pause menu.
    if (Input::GetButtonDown("Map") && !LoadoutUi::IsOpen() && !IngameMenuUi::IsOpen()) ToggleMap();
    // Unscaled time lets the panel move while the game is paused or slowed. At 60 frames a second
    // a step is about 0.33, so a full slide takes some three frames.
    const float step = SLIDE_SPEED * Time::unscaledDeltaTime;
    minimapOpenness =
        mapCanShow ? std::min(minimapOpenness + step, 1.0f) : std::max(minimapOpenness - step, 0.0f);
    if (Object* p = ingameParent.Get()) {
        const float o = math::Clamp01(minimapOpenness);
        RectTransform* rt = p->GetComponent<RectTransform>();
        // The panel stays one screen high and only its anchors move: at 0 it spans -1 to 0, just
        // below the screen, at 0.5 it spans -0.5 to 0.5, and at 1 it covers 0 to 1.
        rt->anchorMin = {0, o - 1};
        rt->anchorMax = {1, o};
    }
    UpdateSpawnButtons();
}

// ---- layout -----------------------------------------------------------------------------

void MinimapUi::Build() {
    UiBuilder b(*GetScene());
    // The in-game panel: below the screen while shut, over it while open.
    Object& panel = b.Node(object(), "MinimapPanel", UiBox::Span({0, -1}, {1, 0}));
    b.Panel(panel, "Dim", UiBox::Fill(), {0, 0, 0, 0.6f});
    Object& frame = b.Panel(panel, "Frame", UiBox::At({0.5f, 0.5f}, {0, 0}, {620, 620}), {0, 0, 0, 0.7f});
    Object& parent = b.Node(frame, "IngameMinimapParent", UiBox::Fill({4, 4}, {-4, -4}));
    // The outer panel is kept, not the frame, because Update slides it whole; PinToIngameScreen
    // finds the inner node again by its name, so the two strings must match.
    ingameParent = &panel;
    Object& map = b.Node(parent, "Minimap", UiBox::Fill());
    auto* image = map.AddComponent<Image>();
    image->color = {0.12f, 0.2f, 0.28f, 1};
    image->raycastTarget = false;
    minimap = image;
}
