#pragma once
// Registers the animation module's component classes for content files.
void RegisterAnimationTypes();
