#pragma once
// Registers the render module's component classes for content files.
void RegisterRenderTypes();
