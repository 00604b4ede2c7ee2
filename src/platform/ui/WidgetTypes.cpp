/*
 * Hands the widget classes to TypeRegistry one by one. Nothing here discovers classes by itself,
 * so a new widget needs its own include and its own line.
 */
#include "platform/ui/WidgetTypes.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RatioFitter.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

void RegisterWidgetTypes() {
    TypeRegistry::Register<Canvas>();
    TypeRegistry::Register<RectTransform>();
    TypeRegistry::Register<RectMask>();
    TypeRegistry::Register<RatioFitter>();
    // Graphic and Selectable have no include of their own above; their declarations arrive through
    // the other widget headers.
    TypeRegistry::Register<Graphic>();
    TypeRegistry::Register<Image>();
    TypeRegistry::Register<Text>();
    TypeRegistry::Register<Selectable>();
    TypeRegistry::Register<Button>();
    TypeRegistry::Register<Toggle>();
    TypeRegistry::Register<Slider>();
    TypeRegistry::Register<Dropdown>();
    TypeRegistry::Register<InputField>();
    TypeRegistry::Register<ScrollView>();
    TypeRegistry::Register<Joystick>();
}
