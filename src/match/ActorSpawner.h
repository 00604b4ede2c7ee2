#pragma once
// A level component that feeds extra bots into the battle outside the spawn
// waves: a second after the level starts, and then after every group, it makes
// a group of soldiers from its template around itself (one group of 5, then
// five groups of 3, and again), puts them in one squad and, when `digIn`, has
// the squad dig in facing the spawner's forward direction. The soldiers are
// created dead, like every new soldier, and come into the battle with the next
// spawn wave.
#include "platform/core/Component.h"

class ActorSpawner : public Component {
    FRONTLINE_COMPONENT(ActorSpawner, Component)
public:
    static constexpr float FIRST_WAIT = 1.0f;   // s
    static constexpr float DIG_IN_WAIT = 2.0f;  // s from a group's creation to its order
    static constexpr int LARGE_GROUP = 5, SMALL_GROUP = 3;
    static constexpr int SMALL_GROUPS_PER_LARGE = 5;
    static constexpr float SCATTER = 2.0f;  // m around the spawner

    TemplateRef actorTemplate;
    float time_ = 5.0f;  // s after a group's order before the next group
    bool digIn = false;
    int superSpawn = 0;  // countdown of small groups before the next large one
    int created = 0;     // soldiers made so far

    static void DeclareFields(FieldTable<ActorSpawner>& f);

protected:
    void Start() override;

private:
    Routine SpawnGroups();
};
