/*
 * Lists the label's fields under the names content uses to set its wording, layout and shadow.
 */
#include "platform/ui/Text.h"

void Text::DeclareFields(FieldTable<Text>& f) {
    f.Add("text", &Text::text)
        .Add("fontSize", &Text::fontSize)
        .Add("alignment", &Text::alignment)
        .Add("wrap", &Text::wrap)
        .Add("lineSpacing", &Text::lineSpacing)
        .Add("shadowColor", &Text::shadowColor)
        .Add("shadowOffset", &Text::shadowOffset);
}
