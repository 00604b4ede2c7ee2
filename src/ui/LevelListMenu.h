#pragma once
// A plain list of the playable levels: one button per build-list entry from
// index 2, labelled with the scene's name, stacked from the top of this
// widget; a click loads that level.
#include <vector>

#include "platform/core/Component.h"

class Button;

class LevelListMenu : public Component {
    FRONTLINE_COMPONENT(LevelListMenu, Component)
public:
    static constexpr int FIRST_LEVEL_INDEX = 2;

    float buttonHeight = 64;  // canvas units
    float spacing = 14;       // canvas units between buttons
    float fontSize = 30;
    Rgba buttonColor{0.2f, 0.3f, 0.22f, 0.95f};
    Rgba textColor{1, 1, 1, 1};

    // The buttons made, in build order.
    const std::vector<Ref<Button>>& Buttons() const { return buttons_; }

    static void DeclareFields(FieldTable<LevelListMenu>& f);

protected:
    void Start() override;

private:
    std::vector<Ref<Button>> buttons_;
};
