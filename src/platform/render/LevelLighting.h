#pragma once
#include "platform/core/Component.h"
#include "platform/render/RenderSettings.h"

// Authors a level's RenderSettings: copies its record into the scene's when created.
class LevelLighting : public Component {
    FRONTLINE_COMPONENT(LevelLighting, Component)
public:
    RenderSettings settings;

    static void DeclareFields(FieldTable<LevelLighting>& f);

protected:
    void Awake() override;
};
