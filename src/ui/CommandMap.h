#pragma once
// Draws the joins of the command room's level map: before its first frame it
// builds one flat strip per connection of the scene's `CommandMapData` into a
// single mesh and gives it to the MeshRenderer on its own object.
//
// A strip runs from the edge of one node to the edge of the other (it stops
// `nodeRadius` short of each centre) and is 2 × `connectionWidth` wide, lying
// flat (its width is across the join and level). Strips never share vertices:
// four per connection, in the connections' order.
#include <string>

#include "platform/core/Component.h"

class CommandMapData;
struct MeshData;

class CommandMap : public Component {
    FRONTLINE_COMPONENT(CommandMap, Component)
public:
    Ref<CommandMapData> data;  // the scene's, found when created

    // The strips of `data`'s connections, in this object's space.
    MeshData BuildMesh(const CommandMapData& data) const;
    // Name of the mesh the renderer draws (empty before the first frame).
    const std::string& MeshName() const { return meshName_; }

    static void DeclareFields(FieldTable<CommandMap>&) {}

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::string meshName_;
};
