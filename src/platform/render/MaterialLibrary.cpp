/*
 * Keeps one table of materials for the whole program; Get adds missing names, while Find leaves
 * the table unchanged and returns null.
 */
#include "platform/render/MaterialLibrary.h"

#include <map>
#include <memory>

namespace {
// The transparent std::less<> lets find take a string_view without building a std::string.
std::map<std::string, std::unique_ptr<Material>, std::less<>>& Materials() {
    static std::map<std::string, std::unique_ptr<Material>, std::less<>> materials;
    return materials;
}
}  // namespace

Material& MaterialLibrary::Get(std::string_view name) {
    auto& m = Materials();
    auto it = m.find(name);
    if (it == m.end()) it = m.emplace(std::string(name), std::make_unique<Material>()).first;
    return *it->second;
}

const Material* MaterialLibrary::Find(std::string_view name) {
    auto& m = Materials();
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second.get();
}
