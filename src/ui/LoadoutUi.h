#pragma once
// The loadout screen: the weapons and gear the player spawns with, shown as
// five slot buttons beside the minimap (where the spawn point is picked), and
// per slot a scrolling list of the catalogue's choices (the arsenal) with a
// preview. Every choice is written to the settings store under "primary",
// "secondary", "gear1", "gear2" and "gear3" (catalogue indices, -1 for
// nothing) and read back when the next level starts.
//
// A large entry (large gear) takes gear 2 and gear 3 together: chosen from any
// gear slot it ends up in gear 2 and empties gear 3.
//
// The screen is its own canvas (a root object it makes when created, drawn
// over the HUD); the player's controller opens and closes it.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "weapons/LoadoutSet.h"
#include "weapons/WeaponEntry.h"

class Button;
class Canvas;
class Image;
class RectTransform;
class ScrollView;
class Text;

class LoadoutUi : public Component {
    FRONTLINE_COMPONENT(LoadoutUi, Component)
public:
    static constexpr float LOADOUT_ITEM_PADDING = 10;   // canvas units between arsenal buttons
    static constexpr float ARSENAL_BUTTON_HEIGHT = 84;  // canvas units
    static constexpr int SORTING_ORDER = 100;           // over the HUD, under the pause menu
    static constexpr const char* SLOT_KEYS[5] = {"primary", "secondary", "gear1", "gear2", "gear3"};
    static constexpr const char* NOTHING_TEXT = "没有选择";

    static inline LoadoutUi* instance = nullptr;

    LoadoutSet loadout;
    bool hasBeenOpen = false;
    std::string targetSlot;  // key of the slot whose arsenal is open; empty when none
    std::optional<WeaponEntry> selectedWeaponEntry;
    int timesShown = 0;  // since created, for tests and debug views

    // The screen's parts (made when created).
    Ref<Canvas> uiCanvas;
    Ref<Object> minimapContainer, loadoutContainer, inspectorContainer;
    Ref<RectTransform> primaryContainer, secondaryContainer, gearContainer;
    Ref<Object> scrollIndicator;
    Ref<Image> inspectorImage;
    Ref<Text> inspectorText;
    Ref<Button> primaryButton, secondaryButton, gear1Button, gear2Button, gear3Button, largeGear2Button;
    Ref<Object> minimapParent;  // where the minimap sits while the screen is open

    static void Show();
    static void Hide();
    static bool IsOpen();
    static bool HasBeenOpen();

    // Large: the LargeGear and Primary slots; every other entry is small.
    static bool IsLarge(const std::optional<WeaponEntry>& entry);
    // Index in the catalogue's full list, -1 for nothing (or an entry it does not hold).
    static int CatalogueIndex(const std::optional<WeaponEntry>& entry);

    // The stored loadout: an absent "primary" is the catalogue's first entry,
    // any other absent key nothing; an index outside the catalogue is nothing.
    void LoadDefaultLoadout();
    // Refreshes the slot buttons from the loadout.
    void UpdateLoadout();
    void OpenArsenal(const std::string& slot);
    void SelectWeaponEntry(const std::optional<WeaponEntry>& entry);
    void SelectWeaponEntryNothing() { SelectWeaponEntry(std::nullopt); }
    // Commits the highlighted entry to the open slot and stores it.
    void FinalizeSelection();
    void OnScrolled(Vec2 value);
    // The deploy button: the player's controller closes the screen.
    void OnDeployClick();
    // Writes `key` = the entry's catalogue index and flushes the store (and
    // "gear3" = -1 after a large entry in gear 2).
    static void SaveDefaultSlotEntry(const std::string& key, const std::optional<WeaponEntry>& entry);

    static void DeclareFields(FieldTable<LoadoutUi>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Build();
    void SetupLoadout();
    void AddArsenalButtons(RectTransform& container, WeaponSlot slot, float& y);
    void ShowCanvas();
    void HideCanvas();
    void ShowOverview(bool show);
    RectTransform* ListFor(const std::string& slot) const;
    void ShowSlot(Button* button, const std::optional<WeaponEntry>& entry);
    void LogChoice(const std::string& key, const std::optional<WeaponEntry>& entry) const;

    Ref<Object> root_;  // the screen's own canvas object
};
