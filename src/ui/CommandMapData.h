#pragma once
// The command room's map of the levels: the level miniatures on the map table
// and which of them are joined. `CommandMap` draws the joins.
#include <vector>

#include "platform/core/Component.h"

#include "environment/LevelMiniature.h"

class CommandMapData : public Component {
    FRONTLINE_COMPONENT(CommandMapData, Component)
public:
    // Two level miniatures joined by a strip on the map.
    struct LevelConnection {
        Ref<LevelMiniature> l1, l2;
        static void DeclareFields(FieldTable<LevelConnection>& f) {
            f.Add("l1", &LevelConnection::l1).Add("l2", &LevelConnection::l2);
        }
    };

    std::vector<Ref<LevelMiniature>> levels;        // every level miniature of the scene, found when created
    std::vector<LevelConnection> levelConnections;  // authored, drawn in this order
    float nodeRadius = 0.05f;                       // m; a strip stops this far from a node's centre
    float connectionWidth = 0.01f;                  // m; half the width of a strip

    static void DeclareFields(FieldTable<CommandMapData>& f) {
        f.Add("levelConnections", &CommandMapData::levelConnections)
            .Add("nodeRadius", &CommandMapData::nodeRadius)
            .Add("connectionWidth", &CommandMapData::connectionWidth);
    }

protected:
    void Awake() override;
};
