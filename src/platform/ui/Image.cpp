/*
 * Binds the image's own fields to their content names; colour and raycastTarget are bound in
 * Graphic.
 */
#include "platform/ui/Image.h"

void Image::DeclareFields(FieldTable<Image>& f) {
    f.Add("sprite", &Image::sprite)
        .Add("type", &Image::type)
        .Add("fillMethod", &Image::fillMethod)
        .Add("fillOrigin", &Image::fillOrigin)
        .Add("fillAmount", &Image::fillAmount)
        .Add("fillClockwise", &Image::fillClockwise)
        .Add("uvRect", &Image::uvRect);
}
