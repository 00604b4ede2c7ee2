/*
 * Multiplies colour by tint per channel; the fade scales alpha alone, leaving the hue unchanged.
 */
#include "platform/ui/Graphic.h"

Rgba Graphic::DrawColor() const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * fade_};
}

void Graphic::DeclareFields(FieldTable<Graphic>& f) {
    f.Add("color", &Graphic::color).Add("raycastTarget", &Graphic::raycastTarget);
}
