/*
 * Fills the level list afresh from the scene's miniatures, dropping whatever it held before.
 */
#include "ui/CommandMapData.h"

#include "environment/LevelMiniature.h"
#include "platform/core/Scene.h"

void CommandMapData::Awake() {
    levels.clear();
    for (LevelMiniature* miniature : GetScene()->FindObjectsOfType<LevelMiniature>(true))
        levels.emplace_back(miniature);
}
