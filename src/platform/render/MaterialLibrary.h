#pragma once
// Materials shared by name: every MeshRenderer whose `sharedMaterial` names one
// draws it, so one change (a fading marker colour, a gold finish) shows on all
// of them. A name is created with default values on first use.
#include <string>
#include <string_view>

#include "platform/render/MeshRenderer.h"

class MaterialLibrary {
public:
    // The shared material `name`, made on first use; the reference stays valid.
    static Material& Get(std::string_view name);
    static const Material* Find(std::string_view name);
    static void Set(std::string_view name, const Material& material) { Get(name) = material; }
};
