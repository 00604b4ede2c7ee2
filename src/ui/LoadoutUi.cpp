/*
 * Runs the screen where the player fills five equipment slots. Awake builds the whole widget tree
 * in code, and Start fills the lists from the weapon catalogue and the slots from the settings
 * store, leaving the canvas disabled until Show. A slot button calls OpenArsenal, which sets
 * targetSlot; clicking an entry changes only selectedWeaponEntry, and FinalizeSelection copies it
 * into the loadout, stores it and goes back to the overview. A non-empty targetSlot therefore
 * means a choice is still pending, and HideCanvas commits it before closing.
 */
#include "ui/LoadoutUi.h"

#include <cmath>

#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/PublisherServices.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "player/FpsActorController.h"
#include "ui/MinimapUi.h"
#include "ui/UiBuilder.h"
#include "weapons/WeaponManager.h"

namespace {
// What each slot is called on its button.
constexpr const char* SLOT_TITLES[5] = {"主武器", "副武器", "装备 1", "装备 2", "装备 3"};
constexpr Rgba ICON_TINT{1, 1, 1, 1};
// An empty slot keeps its icon widget and draws it at 12% opacity instead of hiding it.
constexpr Rgba NOTHING_TINT{1, 1, 1, 0.12f};

// Null while there is no WeaponManager; both callers treat that as a catalogue without entries.
// The pointer refers to the manager's own vector, so use it at once rather than keeping it.
const std::vector<WeaponEntry>* Catalogue() {
    return WeaponManager::instance ? &WeaponManager::instance->weapons : nullptr;
}
}  // namespace

void LoadoutUi::DeclareFields(FieldTable<LoadoutUi>& f) {
    f.Operation("FinalizeSelection", &LoadoutUi::FinalizeSelection)
        .Operation("OnDeployClick", &LoadoutUi::OnDeployClick)
        .Operation("SelectWeaponEntryNothing", &LoadoutUi::SelectWeaponEntryNothing);
}

// ---- rules ----------------------------------------------------------------------

bool LoadoutUi::IsLarge(const std::optional<WeaponEntry>& entry) {
    // An empty optional is not large, so clearing gear 2 brings the separate gear 3 button back in
    // UpdateLoadout. Counting Primary as large is also what gives the primary list its wide icons
    // in AddArsenalButtons.
    return entry && (entry->slot == WeaponSlot::LargeGear || entry->slot == WeaponSlot::Primary);
}

// Entries are matched by name, so a copy held in the loadout still finds its place. If two entries
// share a name, the index of the first is returned for both.
int LoadoutUi::CatalogueIndex(const std::optional<WeaponEntry>& entry) {
    const std::vector<WeaponEntry>* catalogue = Catalogue();
    if (!entry || !catalogue) return -1;
    for (size_t i = 0; i < catalogue->size(); ++i)
        if ((*catalogue)[i].name == entry->name) return static_cast<int>(i);
    return -1;
}

void LoadoutUi::LoadDefaultLoadout() {
    const SettingsStore& store = SettingsStore::Current();
    const std::vector<WeaponEntry>* catalogue = Catalogue();
    // An index the catalogue does not hold (an older version's list) is nothing.
    auto entry = [catalogue](int index) -> std::optional<WeaponEntry> {
        // The lambda also covers the stored -1 and a missing catalogue, so whatever number is in
        // the store ends as a valid entry or an empty slot.
        if (!catalogue || index < 0 || index >= static_cast<int>(catalogue->size())) return std::nullopt;
        return (*catalogue)[static_cast<size_t>(index)];
    };
    loadout = LoadoutSet{};
    // The order must match SLOT_KEYS, because the same i picks both the key and the slot.
    std::optional<WeaponEntry>* slots[5] = {&loadout.primary, &loadout.secondary, &loadout.gear1,
                                            &loadout.gear2, &loadout.gear3};
    for (int i = 0; i < 5; ++i) {
        // HasKey separates "never chosen" from "chose nothing". With no keys stored, primary
        // becomes entry 0 and the other four stay empty; with "primary" stored as -1, primary
        // stays empty as well.
        const std::string key = SLOT_KEYS[i];
        *slots[i] = store.HasKey(key) ? entry(store.GetInt(key, -1)) : (i == 0 ? entry(0) : std::nullopt);
    }
}

// What is stored is a position in the catalogue, not a name, so reordering the catalogue changes
// what the numbers already stored refer to.
void LoadoutUi::SaveDefaultSlotEntry(const std::string& key, const std::optional<WeaponEntry>& entry) {
    SettingsStore& store = SettingsStore::Current();
    store.SetInt(key, CatalogueIndex(entry));
    store.Save();
    // Without this a small item stored earlier for gear 3 would come back beside the large one at
    // the next load.
    if (key == "gear2" && IsLarge(entry)) {
        store.SetInt("gear3", -1);
        store.Save();
    }
}

// Works on a copy of targetSlot, because a large entry picked for gear 1 or gear 3 is redirected
// to gear 2 and must be stored under that key. With no slot open, no slot changes and nothing is
// stored, but the overview is still shown and refreshed.
void LoadoutUi::FinalizeSelection() {
    // 1.
    PublisherServices::ShowInterstitial();
    if (Object* s = scrollIndicator.Get()) s->SetActive(false);
    // 2.
    const std::optional<WeaponEntry> e = selectedWeaponEntry;
    std::string key = targetSlot;
    if (key == "primary") {
        loadout.primary = e;
    } else if (key == "secondary") {
        loadout.secondary = e;
    } else if (key == "gear1") {
        // Example: gear 2 holds small A, gear 3 holds small B, and large L is picked for gear 1.
        // Gear 1 becomes A, gear 2 becomes L, gear 3 is emptied and B is dropped. If gear 2
        // already held a large entry and gear 3 was empty, gear 1 ends up empty.
        if (!IsLarge(e)) {
            loadout.gear1 = e;
        } else {
            // The small gear that was in gear 2 or 3 moves to gear 1.
            loadout.gear1 = loadout.gear2 && !IsLarge(loadout.gear2)   ? loadout.gear2
                            : loadout.gear3 && !IsLarge(loadout.gear3) ? loadout.gear3
                                                                       : std::nullopt;
            // Must come after the move above, which still reads the old contents of gear 2 and
            // gear 3.
            loadout.gear2 = e;
            loadout.gear3 = std::nullopt;
            key = "gear2";
        }
    } else if (key == "gear2") {
        loadout.gear2 = e;
        // A small entry leaves gear 3 as it was; a large one needs its room.
        if (IsLarge(e)) loadout.gear3 = std::nullopt;
    } else if (key == "gear3") {
        if (!IsLarge(e)) {
            loadout.gear3 = e;
        } else {
            // The large entry replaces whatever gear 2 held, and gear 1 is left alone.
            loadout.gear2 = e;
            loadout.gear3 = std::nullopt;
            key = "gear2";
        }
    }
    // 3. Only the key chosen for is stored: gear moved into gear 1 keeps gear 1's stored value.
    if (!key.empty()) {
        // The key has been redirected by now, so a large entry picked for gear 1 is both stored
        // and logged under "gear2".
        SaveDefaultSlotEntry(key, e);
        LogChoice(key, e);
    }
    // 4.
    if (RectTransform* l = primaryContainer.Get()) l->transform().Parent()->object().SetActive(false);
    // The containers are the scrolled contents; the parent is the view with the backdrop, so that
    // is what gets hidden. All three are put away without asking which one was open.
    if (RectTransform* l = secondaryContainer.Get()) l->transform().Parent()->object().SetActive(false);
    if (RectTransform* l = gearContainer.Get()) l->transform().Parent()->object().SetActive(false);
    if (Object* i = inspectorContainer.Get()) i->SetActive(false);
    ShowOverview(true);
    // Needed after each commit, as a change in gear 2 can swap the two small gear buttons for the
    // tall one or back.
    UpdateLoadout();
    // Cleared last, once nothing is pending. Left set, it would make HideCanvas commit the same
    // choice a second time.
    targetSlot.clear();
}

void LoadoutUi::LogChoice(const std::string& key, const std::optional<WeaponEntry>& entry) const {
    // An emptied slot is logged with index -1 and an empty name.
    EventLog::Write(
        "loadout_choice",
        {{"slot", key}, {"index", CatalogueIndex(entry)}, {"name", entry ? entry->name : std::string()}});
}

void LoadoutUi::OpenArsenal(const std::string& slot) {
    // 1.
    PublisherServices::ShowInterstitial();
    // 2.
    targetSlot = slot;
    // The list takes the area of the slot buttons and the inspector that of the minimap, so the
    // overview has to make way first.
    ShowOverview(false);
    if (Object* i = inspectorContainer.Get()) i->SetActive(true);
    // 3.
    RectTransform* list = ListFor(slot);
    if (!list) return;
    // 4.
    list->transform().Parent()->object().SetActive(true);
    if (Object* s = scrollIndicator.Get()) {
        // The hint appears only when there is something to scroll to: sizeDelta.y is the full
        // content height set by AddArsenalButtons, compared with the height of the visible view.
        const Rect view = list->transform().Parent()->object().GetComponent<RectTransform>()->GetRect();
        s->SetActive(list->sizeDelta.y > view.height);
    }
    // 5.
    const std::optional<WeaponEntry>* current[5] = {&loadout.primary, &loadout.secondary, &loadout.gear1,
                                                    &loadout.gear2, &loadout.gear3};
    // Starts from what the slot holds now, so confirming or closing without a click puts the same
    // entry back instead of one left from an earlier arsenal.
    for (int i = 0; i < 5; ++i)
        if (slot == SLOT_KEYS[i]) SelectWeaponEntry(*current[i]);
}

RectTransform* LoadoutUi::ListFor(const std::string& slot) const {
    if (slot == "primary") return primaryContainer.Get();
    if (slot == "secondary") return secondaryContainer.Get();
    // The three gear slots share one list, so only targetSlot tells which of them a pick is meant
    // for.
    if (slot == "gear1" || slot == "gear2" || slot == "gear3") return gearContainer.Get();
    return nullptr;
}

// Changes the preview and the pending choice only; the loadout stays as it is until
// FinalizeSelection.
void LoadoutUi::SelectWeaponEntry(const std::optional<WeaponEntry>& entry) {
    if (Image* i = inspectorImage.Get()) {
        i->sprite = entry ? entry->image : std::string();
        i->color = entry ? ICON_TINT : NOTHING_TINT;
    }
    if (Text* t = inspectorText.Get()) t->text = entry ? entry->name : NOTHING_TEXT;
    selectedWeaponEntry = entry;
}

// Once hidden, the hint stays hidden when the player scrolls back, until OpenArsenal decides on it
// again. A value of 0.97 leaves it up, 0.9 takes it away.
void LoadoutUi::OnScrolled(Vec2 value) {
    if (value.y < 0.95f)
        if (Object* s = scrollIndicator.Get()) s->SetActive(false);
}

// With a player in the scene the closing goes through its controller; without one the screen
// closes itself.
void LoadoutUi::OnDeployClick() {
    if (FpsActorController* player = FpsActorController::instance)
        player->CloseLoadout();
    else
        Hide();
}

// ---- open and closed --------------------------------------------------------------

void LoadoutUi::Show() {
    if (instance) instance->ShowCanvas();
}

void LoadoutUi::Hide() {
    if (instance) instance->HideCanvas();
}

bool LoadoutUi::IsOpen() {
    // The canvas's enabled flag is the only record of open or closed, so there is no second flag
    // to keep in step.
    return instance && instance->uiCanvas && instance->uiCanvas->Enabled();
}

bool LoadoutUi::HasBeenOpen() {
    return instance && instance->hasBeenOpen;
}

void LoadoutUi::ShowCanvas() {
    // 1. - 2.
    hasBeenOpen = true;
    // Counted ahead of the guard below, so a call while the screen is already open adds to it too.
    ++timesShown;
    Canvas* c = uiCanvas.Get();
    // A repeated Show must not go further, or it would put away an arsenal the player has open and
    // log a second opening.
    if (!c || c->Enabled()) return;
    // 3.
    MinimapUi::PinToLoadoutScreen();
    c->SetEnabled(true);
    PublisherServices::ShowInterstitial();
    // Someone at the controls sees it open (a script driving the window waits for it).
    if (Input::HasPlayer()) EventLog::Write("loadout_open");
    // 4.
    ShowOverview(true);
    // A fresh opening begins on the overview, with the lists and the inspector put away.
    for (RectTransform* l : {primaryContainer.Get(), secondaryContainer.Get(), gearContainer.Get()})
        if (l) l->transform().Parent()->object().SetActive(false);
    if (Object* i = inspectorContainer.Get()) i->SetActive(false);
}

void LoadoutUi::HideCanvas() {
    Canvas* c = uiCanvas.Get();
    if (!c || !c->Enabled()) return;
    // 1. Closing with an arsenal open commits what is highlighted.
    if (!targetSlot.empty()) FinalizeSelection();
    // 2.
    MinimapUi::PinToIngameScreen();
    c->SetEnabled(false);
    PublisherServices::ShowInterstitial();
    // Reported after the commit above, so the log has the final loadout. An empty slot adds -1 and
    // an empty name, which keeps both lists five long and in slot order.
    std::vector<int64_t> indices;
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) {
        indices.push_back(CatalogueIndex(loadout.Slot(i)));
        names.push_back(loadout.Slot(i) ? loadout.Slot(i)->name : std::string());
    }
    EventLog::Write("loadout", {{"slots", indices}, {"names", names}});
}

void LoadoutUi::ShowOverview(bool show) {
    if (Object* l = loadoutContainer.Get()) l->SetActive(show);
    if (Object* m = minimapContainer.Get()) m->SetActive(show);
}

// ---- frames -----------------------------------------------------------------------

void LoadoutUi::Awake() {
    // A screen created later takes over the static pointer, which is why OnDestroy compares before
    // clearing it.
    instance = this;
    Build();
}

void LoadoutUi::Start() {
    // 1. - 4.
    if (Canvas* c = uiCanvas.Get()) c->SetEnabled(true);
    // The order matters: the loadout must be read from the store before UpdateLoadout can paint
    // the buttons. The lists are made from the catalogue once, here, so entries added to it later
    // get no button.
    SetupLoadout();
    LoadDefaultLoadout();
    UpdateLoadout();
    if (Canvas* c = uiCanvas.Get()) c->SetEnabled(false);
    // An opening before this point does not count; the canvas has just been disabled as well.
    hasBeenOpen = false;
}

void LoadoutUi::OnDestroy() {
    if (instance == this) instance = nullptr;
    // The canvas is a root object of its own and would outlive this component if it were not
    // destroyed here.
    if (Object* r = root_.Get())
        if (Scene* s = r->GetScene()) s->Destroy(*r);
}

void LoadoutUi::Update() {
    // The scroll hint bobs between 0 and 20 units up.
    if (Object* s = scrollIndicator.Get(); s && s->ActiveSelf())
        s->GetComponent<RectTransform>()->anchoredPosition = {10, (std::sin(3 * Time::time) + 1) * 10};
}

// ---- slot buttons and lists ---------------------------------------------------------

void LoadoutUi::ShowSlot(Button* button, const std::optional<WeaponEntry>& entry) {
    if (!button) return;
    // The children are found by the names slotButton gives them in Build; if a name changes on one
    // side only, that part of the button silently stops updating.
    if (Transform* t = button->transform().Find("Image")) {
        Image* image = t->object().GetComponent<Image>();
        image->sprite = entry ? entry->image : std::string();
        image->color = entry ? ICON_TINT : NOTHING_TINT;
    }
    if (Transform* t = button->transform().Find("Label"))
        t->object().GetComponent<Text>()->text = entry ? entry->name : NOTHING_TEXT;
}

void LoadoutUi::UpdateLoadout() {
    ShowSlot(primaryButton.Get(), loadout.primary);
    ShowSlot(secondaryButton.Get(), loadout.secondary);
    ShowSlot(gear1Button.Get(), loadout.gear1);
    // A large entry swaps the two small gear buttons for one tall button over the same area, so
    // gear 3 is not drawn at all in that case.
    const bool large = IsLarge(loadout.gear2);
    if (Button* b = largeGear2Button.Get()) b->object().SetActive(large);
    if (Button* b = gear2Button.Get()) b->object().SetActive(!large);
    if (Button* b = gear3Button.Get()) b->object().SetActive(!large);
    if (large)
        ShowSlot(largeGear2Button.Get(), loadout.gear2);
    else {
        ShowSlot(gear2Button.Get(), loadout.gear2);
        ShowSlot(gear3Button.Get(), loadout.gear3);
    }
}

void LoadoutUi::SetupLoadout() {
    float y = 0;
    // The argument y = 0 resets the running offset and passes y itself, since an assignment yields
    // its left operand in C++.
    if (RectTransform* c = primaryContainer.Get()) AddArsenalButtons(*c, WeaponSlot::Primary, y = 0);
    if (RectTransform* c = secondaryContainer.Get()) AddArsenalButtons(*c, WeaponSlot::Secondary, y = 0);
    if (RectTransform* c = gearContainer.Get()) {
        y = 0;
        AddArsenalButtons(*c, WeaponSlot::Gear, y);
        AddArsenalButtons(*c, WeaponSlot::LargeGear, y);  // continuing below the small gear
    }
    if (Object* s = scrollIndicator.Get()) s->SetActive(false);
}

// y is the distance already used from the top, counted as positive, and is handed back so a second
// call can go on below. One step is 84 + 10 = 94: the first button spans -94 to -10, the second
// -188 to -104.
void LoadoutUi::AddArsenalButtons(RectTransform& container, WeaponSlot slot, float& y) {
    UiBuilder b(*GetScene());
    const float step = ARSENAL_BUTTON_HEIGHT + LOADOUT_ITEM_PADDING;
    for (const WeaponEntry& entry : WeaponManager::GetWeaponEntriesOfSlot(slot)) {
        // Skipped before y advances, so a hidden entry leaves no gap.
        if (entry.hidden) continue;
        const bool large = IsLarge(entry);
        Button& button =
            b.MakeButton(container.object(), "Arsenal_" + entry.name, "",
                         UiBox::Span({0, 1}, {1, 1}, {0, -y - LOADOUT_ITEM_PADDING - ARSENAL_BUTTON_HEIGHT},
                                     {-12, -y - LOADOUT_ITEM_PADDING}),
                         large ? UiBuilder::PANEL_LIGHT : UiBuilder::BUTTON);
        // The label starts 24 units past this width, which leaves 16 units between icon and name
        // in both sizes.
        const float iconWidth = large ? 220 : 160;
        b.MakeImage(button.object(), "Image", UiBox::Span({0, 0}, {0, 1}, {8, 4}, {8 + iconWidth, -4}),
                    ICON_TINT, entry.image);
        b.Label(button.object(), "Label", entry.name, UiBox::Fill({iconWidth + 24, 0}, {-12, 0}), 28,
                TextAnchor::MiddleLeft);
        // The handler runs long after the loop, so it keeps its own copy of the entry.
        const WeaponEntry chosen = entry;
        button.onClick().Subscribe([this, chosen] { SelectWeaponEntry(chosen); });
        y += step;
    }
    // Three buttons give y = 282 and a height of 292, the padding below the last one included. For
    // the gear list the second call overwrites the first height with the total.
    container.sizeDelta.y = y + LOADOUT_ITEM_PADDING;
}

// ---- layout -----------------------------------------------------------------------

void LoadoutUi::Build() {
    UiBuilder b(*GetScene());
    Object& root = b.MakeCanvas("LoadoutCanvas", SORTING_ORDER);
    root_ = &root;
    uiCanvas = root.GetComponent<Canvas>();
    b.Panel(root, "Background", UiBox::Fill(), {0.04f, 0.05f, 0.04f, 0.9f});
    b.Label(root, "Title", "装备与出生点", UiBox::Span({0, 1}, {0.5f, 1}, {40, -84}, {0, -20}), 40,
            TextAnchor::MiddleLeft);
    Button& deploy = b.MakeButton(root, "DeployButton", "部署",
                                  UiBox::Span({1, 0}, {1, 0}, {-300, 28}, {-40, 100}), UiBuilder::ACCENT, 34);
    deploy.onClick().Subscribe([this] { OnDeployClick(); });

    // The overview: five slot buttons on the left.
    const UiBox leftArea = UiBox::Span({0, 0}, {0, 1}, {40, 120}, {560, -100});
    Object& slots = b.Node(root, "LoadoutContainer", leftArea);
    loadoutContainer = &slots;
    // Tops count downwards as negative numbers from the top of the left area. The child names
    // "Slot", "Image" and "Label" are looked up again later, so they belong to the contract with
    // ShowSlot.
    auto slotButton = [&](int slot, const char* name, float top, float height) {
        Button& button =
            b.MakeButton(slots, name, "", UiBox::Span({0, 1}, {1, 1}, {0, top - height}, {0, top}));
        b.Label(button.object(), "Slot", SLOT_TITLES[slot], UiBox::Span({0, 1}, {1, 1}, {12, -28}, {-12, -4}),
                18, TextAnchor::UpperLeft, UiBuilder::TEXT_DIM);
        // Twice as wide as high, up to 200: the 92-unit button gets a 116 by 58 icon, while the
        // tall 194-unit one would reach 320 and is held at 200 by 160.
        const float iconHeight = height - 34, iconWidth = std::min(iconHeight * 2, 200.0f);
        b.MakeImage(button.object(), "Image",
                    UiBox::Span({0, 0}, {0, 0}, {12, 6}, {12 + iconWidth, 6 + iconHeight}), ICON_TINT);
        b.Label(button.object(), "Label", NOTHING_TEXT, UiBox::Fill({iconWidth + 28, 0}, {-12, -10}), 28,
                TextAnchor::MiddleLeft);
        const std::string key = SLOT_KEYS[slot];
        button.onClick().Subscribe([this, key] { OpenArsenal(key); });
        return Ref<Button>(&button);
    };
    constexpr float H = 92, GAP = 10;
    primaryButton = slotButton(0, "PrimaryButton", 0, H);
    secondaryButton = slotButton(1, "SecondaryButton", -(H + GAP), H);
    gear1Button = slotButton(2, "Gear1Button", -2 * (H + GAP), H);
    gear2Button = slotButton(3, "Gear2Button", -3 * (H + GAP), H);
    gear3Button = slotButton(4, "Gear3Button", -4 * (H + GAP), H);
    // Covers rows four and five exactly: it starts at -306 and is 194 high, ending at -500 like
    // the gear 3 button. It passes slot 3, so a click opens the arsenal for "gear2".
    largeGear2Button = slotButton(3, "LargeGear2Button", -3 * (H + GAP), 2 * H + GAP);
    if (Transform* t = largeGear2Button->transform().Find("Slot"))
        t->object().GetComponent<Text>()->text = "装备 2 + 3（大型）";

    // The minimap on the right, where the spawn point is picked.
    const UiBox rightArea = UiBox::Span({1, 0}, {1, 1}, {-660, 120}, {-40, -100});
    Object& map = b.Node(root, "MinimapContainer", rightArea);
    minimapContainer = &map;
    b.Label(map, "Caption", "点击地图上的据点选择出生点", UiBox::Span({0, 1}, {1, 1}, {0, -30}, {0, 0}), 22,
            TextAnchor::MiddleCenter, UiBuilder::TEXT_DIM);
    Object& frame =
        b.Panel(map, "MapFrame", UiBox::Span({0.5f, 0}, {0.5f, 1}, {-235, 0}, {235, -36}), {0, 0, 0, 0.6f});
    minimapParent = &b.Node(frame, "LoadoutMinimapParent", UiBox::Fill({4, 4}, {-4, -4}));

    // The arsenals: one scrolling list per kind of slot, where the slot buttons were.
    auto list = [&](const char* name) {
        Object& view = b.Panel(root, name, leftArea, {0, 0, 0, 0.35f});
        Object& content = b.Node(view, "Content", UiBox::Span({0, 1}, {1, 1}, {0, -100}, {0, 0}));
        // With the pivot at the top edge the content grows downwards when AddArsenalButtons
        // replaces the height of 100 given above.
        content.GetComponent<RectTransform>()->pivot = {0.5f, 1};
        content.GetComponent<RectTransform>()->anchoredPosition = {0, 0};
        auto* scroll = view.AddComponent<ScrollView>();
        scroll->content = content.GetComponent<RectTransform>();
        scroll->onValueChanged().Subscribe([this](Vec2 v) { OnScrolled(v); });
        view.SetActive(false);
        // Returns the content rather than the view, hence the Parent() calls wherever a list is
        // shown or hidden.
        return Ref<RectTransform>(content.GetComponent<RectTransform>());
    };
    primaryContainer = list("PrimaryList");
    secondaryContainer = list("SecondaryList");
    gearContainer = list("GearList");
    Object& hint = b.Node(root, "ScrollIndicatorAnchor", UiBox::Span({0, 0}, {0, 0}, {500, 120}, {540, 160}));
    Text& arrow = b.Label(hint, "ScrollIndicator", "↓", UiBox::At({0, 0}, {10, 0}, {40, 40}), 36,
                          TextAnchor::MiddleCenter, UiBuilder::ACCENT);
    arrow.GetComponent<RectTransform>()->pivot = {0, 0};
    // Refers to the arrow, not its anchor: Update moves the arrow relative to the anchor, which
    // stays put.
    scrollIndicator = &arrow.object();

    // The inspector: the highlighted entry, and the empty-choice and confirm buttons.
    Object& inspector = b.Panel(root, "InspectorContainer", rightArea, UiBuilder::PANEL);
    inspectorContainer = &inspector;
    inspectorImage = &b.MakeImage(inspector, "InspectorImage",
                                  UiBox::Span({0.5f, 1}, {0.5f, 1}, {-250, -300}, {250, -50}), ICON_TINT);
    inspectorText =
        &b.Label(inspector, "InspectorName", "", UiBox::Span({0, 1}, {1, 1}, {20, -370}, {-20, -310}), 40,
                 TextAnchor::MiddleCenter);
    Button& nothing =
        b.MakeButton(inspector, "NothingButton", "不带",
                     UiBox::Span({0.5f, 0}, {0.5f, 0}, {-250, 24}, {-20, 92}), UiBuilder::BUTTON, 28);
    // Empties the preview only; the confirm button still has to commit the empty choice.
    nothing.onClick().Subscribe([this] { SelectWeaponEntryNothing(); });
    Button& confirm =
        b.MakeButton(inspector, "ConfirmButton", "确定",
                     UiBox::Span({0.5f, 0}, {0.5f, 0}, {20, 24}, {250, 92}), UiBuilder::ACCENT, 28);
    confirm.onClick().Subscribe([this] { FinalizeSelection(); });
    inspector.SetActive(false);
    uiCanvas->SetEnabled(false);
}
