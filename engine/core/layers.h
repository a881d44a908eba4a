#pragma once
// Named layers (0..31) and masks. The table is a project setting shared by every world.
#include <initializer_list>
#include <string>
#include <string_view>

namespace rd {

namespace LayerMask {

constexpr int kLayerCount = 32;
constexpr unsigned kEverything = 0xffffffffu;

// The index of a named layer, or -1 when no layer has that name.
int NameToLayer(std::string_view name);
// The name of a layer, or "" when the index is unnamed or out of range.
std::string LayerToName(int layer);
// A mask holding every named layer in `names`; unknown names add nothing.
unsigned GetMask(std::initializer_list<std::string_view> names);
// Names a layer. Layers 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI"
// are named from the start. Returns false for an index outside 0..31.
bool SetLayerName(int layer, std::string_view name);
constexpr unsigned Bit(int layer) {
    return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u;
}

}  // namespace LayerMask
}  // namespace rd
