#pragma once
class Object;

// Plays or stops the particle effect on `root` (and, with children, every one
// below it). A null or effect-less object is fine: optional effects are skipped.
void PlayEffect(Object* root, bool withChildren = true);
void StopEffect(Object* root, bool withChildren = true);
