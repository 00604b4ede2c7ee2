#pragma once
// Internal: the recipes of the game's sounds. Deterministic (each clip seeds
// its own noise from its name), and never touches the gameplay random stream.
#include <cstdint>
#include <string_view>
#include <vector>

namespace synth {
// Names of every recipe.
const std::vector<std::string_view>& Names();
// Samples of the named recipe; empty when unknown.
std::vector<int16_t> Make(std::string_view name);
}  // namespace synth
