#pragma once
// Scrolls its renderer's texture at a steady speed (water, conveyor belts, clouds).
#include "environment/UvOffset.h"

class UvAutoScroll : public UvOffset {
    FRONTLINE_COMPONENT(UvAutoScroll, UvOffset)
public:
    Vec2 speed{0, 0};  // texture units per second

    static void DeclareFields(FieldTable<UvAutoScroll>& f) { f.Add("speed", &UvAutoScroll::speed); }

protected:
    void Update() override;
};
