#pragma once
// Stands in for the intro: moves on to the main menu (build index 1) at its first frame.
#include "platform/core/Component.h"

class IntroSkip : public Component {
    FRONTLINE_COMPONENT(IntroSkip, Component)
public:
    static constexpr int MENU_BUILD_INDEX = 1;
    int nextBuildIndex = MENU_BUILD_INDEX;

    static void DeclareFields(FieldTable<IntroSkip>& f) {
        f.Add("nextBuildIndex", &IntroSkip::nextBuildIndex);
    }

protected:
    void Start() override;
};
