#pragma once
// The loadout screen: the player's loadout for the next spawn, read from the
// stored "primary", "secondary", "gear1", "gear2" and "gear3" keys (catalogue
// indices, -1 for nothing) when the level starts, and whether the player has
// asked for the screen since then. The spawn-point choice counts only once it
// has been opened.
//
// The screen has no widgets yet: opening it deploys at once with the loadout
// it holds, so it is never seen open and never holds the player back.
#include "platform/core/Component.h"
#include "weapons/LoadoutSet.h"

class LoadoutUi : public Component {
    FRONTLINE_COMPONENT(LoadoutUi, Component)
public:
    static inline LoadoutUi* instance = nullptr;
    static constexpr const char* SLOT_KEYS[5] = {"primary", "secondary", "gear1", "gear2", "gear3"};

    LoadoutSet loadout;
    bool hasBeenOpen = false;
    int timesShown = 0;  // since created, for tests and debug views

    static void Show();
    static void Hide();
    static bool IsOpen();
    static bool HasBeenOpen();
    // The stored loadout: an absent "primary" is the catalogue's first entry,
    // any other absent key nothing; an index outside the catalogue is nothing.
    void LoadDefaultLoadout();
    // The deploy button: the player's controller closes the screen.
    void OnDeployClick();

protected:
    void Awake() override { instance = this; }
    void Start() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    bool open_ = false;
};
