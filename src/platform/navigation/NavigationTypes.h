#pragma once
// Registers the navigation module's component classes.
void RegisterNavigationTypes();
