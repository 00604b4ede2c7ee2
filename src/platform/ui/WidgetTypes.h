#pragma once
// Registers the widget component classes (Canvas, RectTransform, Image, Text,
// Button, ...) so content files can name them.
void RegisterWidgetTypes();
